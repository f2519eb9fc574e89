// handleCommandLine on the program's name and the arguments given: its answer and all it wrote.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/view_text.h"

struct CommandLineRun {
  int status;
  std::string out;
  std::string err;
  std::optional<ViewState> view;
  std::string shown;  // the first argument, to name the case in a failure
};

inline CommandLineRun runCommandLine(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv{"orvanta"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::ostringstream out;
  std::ostringstream err;
  CommandLineRun run{};
  run.status = handleCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, run.view);
  run.out = out.str();
  run.err = err.str();
  run.shown = arguments.empty() ? "(none)" : arguments.front();
  return run;
}
