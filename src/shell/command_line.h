// The program's own options, decided before GLUT sees the command line, so that none of them
// needs a display.
#pragma once

#include <iosfwd>
#include <optional>

#include "shell/view_text.h"

constexpr int kStartViewer = -1;  // handleCommandLine's answer when the viewer should start

// Answers --help and -h (usage on out, 0), --version (out, 0), a --view without a view text this
// version reads and any other argument that starts with "--" (one line on err, 2); returns
// kStartViewer when every other argument is GLUT's, with view set from the last --view if any.
int handleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      std::optional<ViewState>& view);

// The usage text of --help: the options, GLUT's options, and the mouse and key bindings.
void writeUsage(std::ostream& out);
