// The program's own options: --help, --version and the error for an unknown one. Every other
// argument is left for glutInit exactly as given.
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>

#include "shell/input.h"

namespace {

constexpr const char* kProgram = "orvanta";
constexpr const char* kVersion = ORVANTA_VERSION;
constexpr const char* kBuild = ORVANTA_BUILD;
constexpr std::size_t kColumn = 21;  // where the second column of the usage text starts

struct GlutOption {
  const char* usage;
  const char* meaning;
  bool takesValue;  // the next argument is the option's value, never one of ours
};

// What freeglut's glutInit takes from the command line.
constexpr std::array<GlutOption, 7> kGlutOptions = {{
    {"-display NAME", "open the window on the X server NAME (X11 only)", true},
    {"-geometry WxH+X+Y", "read by GLUT; the window still opens 800x600 at 100,150", true},
    {"-direct", "insist on direct rendering (X11 only)", false},
    {"-indirect", "insist on indirect rendering (X11 only)", false},
    {"-iconic", "start with the window iconified", false},
    {"-gldebug", "report OpenGL errors after each frame", false},
    {"-sync", "make X calls synchronous (X11 only)", false},
}};

// Ends a row whose first column took used characters, the two-blank indent included.
void writeAction(std::ostream& out, std::size_t used, const char* action) {
  for (std::size_t n = used; n < kColumn || n == used; ++n) {
    out << ' ';
  }
  out << action << '\n';
}

void writeRow(std::ostream& out, const char* left, const char* action) {
  out << "  " << left;
  writeAction(out, 2 + std::strlen(left), action);
}

bool takesValue(const char* argument) {
  return std::any_of(kGlutOptions.begin(), kGlutOptions.end(), [argument](const GlutOption& o) {
    if (!o.takesValue) {
      return false;
    }
    // The option's name is its usage up to the blank before the value.
    const auto length = static_cast<std::size_t>(std::strchr(o.usage, ' ') - o.usage);
    return std::strlen(argument) == length && std::strncmp(argument, o.usage, length) == 0;
  });
}

}  // namespace

void writeUsage(std::ostream& out) {
  out << "Usage: " << kProgram << " [--help | --version] [--view VIEW] [GLUT OPTION...]\n"
      << "Orvanta, an interactive viewer of the four-dimensional unit hypersphere: it projects\n"
      << "the hypersphere into space along a projection vector that the keys nudge and draws\n"
      << "the wireframe with an orbit camera. Every redraw writes a report to standard output.\n"
      << "\nOptions:\n";
  writeRow(out, "-h, --help", "print this help and exit");
  writeRow(out, "--version", "print the version and the build and exit");
  writeRow(out, "--view VIEW", "open at the view VIEW, the text after a page link's '#'");
  out << "\nEvery other argument goes to GLUT unchanged; GLUT takes:\n";
  for (const GlutOption& option : kGlutOptions) {
    writeRow(out, option.usage, option.meaning);
  }
  out << "\nMouse:\n";
  for (const MouseBinding& binding : kMouseBindings) {
    writeRow(out, binding.drag, binding.action);
  }
  out << "\nKeys (letters act alike in either case; every other key changes nothing and "
         "redraws):\n";
  for (const KeyBinding& binding : kKeyBindings) {
    // "q Q": each key of the binding, one blank between them.
    out << ' ';
    std::size_t used = 1;
    for (const char* k = binding.keys; *k != '\0'; ++k, used += 2) {
      out << ' ' << *k;
    }
    writeAction(out, used, binding.action);
  }
  out << "\nExit status: 0 after --help or --version and when the window is closed, 1 when GLUT\n"
      << "cannot open the display, 2 on an unknown option or a refused view.\n";
}

int handleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      std::optional<ViewState>& view) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      writeUsage(out);
      out.flush();
      return 0;
    }
    if (std::strcmp(argument, "--version") == 0) {
      out << kProgram << ' ' << kVersion << '\n' << kBuild << '\n';
      out.flush();
      return 0;
    }
    if (std::strcmp(argument, "--view") == 0) {
      ViewState read{};
      // The text is not echoed: it may hold anything, a line break too.
      if (i + 1 == argc || !readViewText(argv[i + 1], read)) {
        err << kProgram << ": --view needs a view text of this version (try '" << kProgram
            << " --help')\n";
        err.flush();
        return 2;
      }
      view = read;
      ++i;
      continue;
    }
    if (std::strncmp(argument, "--", 2) == 0) {
      err << kProgram << ": unknown option '" << argument << "' (try '" << kProgram
          << " --help')\n";
      err.flush();
      return 2;
    }
    if (takesValue(argument)) {
      ++i;  // a display name or geometry, whatever it looks like
    }
  }
  return kStartViewer;
}
