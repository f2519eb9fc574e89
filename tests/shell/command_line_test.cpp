// The program's own options, decided before GLUT: what each command line answers, on which
// stream, with which status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "support/command_line_run.h"

namespace {

struct Case {
  std::vector<const char*> arguments;  // after the program name
  int status;
  const char* outStart;  // what standard output starts with ("" for nothing)
  const char* err;
};

TEST(CommandLine, DecidesEachArgumentListBeforeGlut) {
  const std::string version = "orvanta " ORVANTA_VERSION "\n";
  const Case cases[] = {
      {{}, kStartViewer, "", ""},
      {{"-display", ":3", "-sync", "-iconic"}, kStartViewer, "", ""},
      {{"--help"}, 0, "Usage: orvanta ", ""},
      {{"-h"}, 0, "Usage: orvanta ", ""},
      {{"-sync", "--version", "--foo"}, 0, version.c_str(), ""},
      {{"--help", "--foo"}, 0, "Usage: orvanta ", ""},
      {{"--foo"}, 2, "", "orvanta: unknown option '--foo' (try 'orvanta --help')\n"},
      {{"--", "--help"}, 2, "", "orvanta: unknown option '--' (try 'orvanta --help')\n"},
      {{"--versions"}, 2, "", "orvanta: unknown option '--versions' (try 'orvanta --help')\n"},
      {{"-help"}, kStartViewer, "", ""},  // one dash: GLUT's to ignore, as it always was
      // The value of -display or -geometry is GLUT's, whatever it looks like.
      {{"-display", "--help"}, kStartViewer, "", ""},
      {{"-geometry", "--foo", "-h"}, 0, "Usage: orvanta ", ""},
      // Only GLUT's own names take a value, and each takes one.
      {{"-displayed", "--help"}, 0, "Usage: orvanta ", ""},
      {{"-geometry", "800x600", "--version"}, 0, version.c_str(), ""},
      {{"-display"}, kStartViewer, "", ""},  // its value missing: GLUT's to complain of
  };
  for (const Case& c : cases) {
    const CommandLineRun run = runCommandLine(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.shown;
    EXPECT_EQ(run.out.rfind(c.outStart, 0), 0U) << run.shown << ": " << run.out;
    EXPECT_EQ(run.out.empty(), std::string(c.outStart).empty()) << run.shown;
    EXPECT_EQ(run.err, c.err) << run.shown;
  }
}

TEST(CommandLine, UsageListsTheProgramsOwnOptions) {
  std::ostringstream out;
  writeUsage(out);
  const std::string usage = out.str();
  for (const char* row :
       {"\n  -h, --help         print this help and exit\n",
        "\n  --version          print the version and the build and exit\n",
        "\n  -display NAME      open the window on the X server NAME (X11 only)\n"}) {
    EXPECT_NE(usage.find(row), std::string::npos) << row;
  }
}

TEST(CommandLine, VersionNamesTheBuildsCoordinateOrder) {
  const char* argv[] = {"orvanta", "--version"};
  std::ostringstream out;
  std::ostringstream err;
  std::optional<ViewState> view;
  ASSERT_EQ(handleCommandLine(2, argv, out, err, view), 0);
  EXPECT_EQ(out.str(), "orvanta " ORVANTA_VERSION "\n" ORVANTA_BUILD "\n");
}

}  // namespace
