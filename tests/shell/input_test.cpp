// The mouse and keyboard handlers: every binding, every drag mode, one frame per event.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/input.h"
#include "shell/viewer_state.h"
#include "support/gl_recorder.h"
#include "support/viewer_reset.h"

namespace {

using Lines = std::vector<std::string>;

// The first group of tests calls onKeyboard, onMouse and onMotion directly and compares the
// viewer's global variables, and the report a frame prints, with what the event should leave. Each
// starts from the load-time state; run then empties the recorder, installs this do-nothing sink
// for the vertices and returns the text the event printed. State snapshots turn "nothing else
// changed" into one comparison. The Bindings tests touch no viewer state: they reduce the binding
// tables, the documents, the help text and the web page to plain strings and compare those in
// order, so the sequence of rows counts as well as their wording.
void discardVertex(void* /*context*/, double /*x*/, double /*y*/, double /*z*/) {}

// A copy of what keys and drags may change in the viewer. The mouse mode and last pointer position
// are left out because a motion event updates the position even when nothing else may move; tests
// that care check those globals themselves.
struct State {
  Vec4 v;
  int stepIndex;
  float global;
  int hypersphere;
  int components;
  int axes;
  int grid;
  Vec3 eye;
  Vec3 center;

  // The braces fill the members by position, so a new member needs its value at the same place
  // here and its own term in operator==, or a change to it would go unnoticed.
  static State now() {
    return {projectionVector, meridianStepIndex, globalStep, showHypersphere, showComponents,
            camera.showAxes,  camera.showGrid,   camera.eye, camera.center};
  }
};

// Exact comparison without a tolerance: the expected values are built with the same
// single-precision steps as the handlers' results, so they must match to the last bit.
bool operator==(const Vec3& a, const Vec3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool operator==(const State& a, const State& b) {
  return a.v.x == b.v.x && a.v.y == b.v.y && a.v.z == b.v.z && a.v.q == b.v.q &&
         a.stepIndex == b.stepIndex && a.global == b.global && a.hypersphere == b.hypersphere &&
         a.components == b.components && a.axes == b.axes && a.grid == b.grid && a.eye == b.eye &&
         a.center == b.center;
}

// A frame prints one banner and one closing line. Unequal numbers of them give -1, so a frame that
// is cut short fails against any expected count. The match is on whole lines, spaces included.
int countFrames(const Lines& lines) {
  const auto banners = std::count(lines.begin(), lines.end(), "           Start Draw           ");
  const auto closings = std::count(lines.begin(), lines.end(), "==============================");
  return banners == closings ? static_cast<int>(banners) : -1;
}

class Input : public ::testing::Test {
 protected:
  // The viewer state is global and outlives a test, so without this reset one test's keys would
  // shift the next one's starting values.
  void SetUp() override { startViewerAfresh(); }

  // Runs one handler call, keeping only its report; vertices are not kept.
  template <typename Event>
  Lines run(Event event) {
    // The reset must come before the sink is set, because it also removes the sink.
    recorder::reset();
    recorder::setVertexSink(&discardVertex, nullptr);
    // The capture lasts until run returns: lines() copies the text out first, then the destructor
    // gives std::cout its own buffer back.
    ConsoleCapture console;
    event();
    return console.lines();
  }

  // The report is indexed by line in the tests: with the axes shown, 1 is the projection vector, 3
  // the eye, 4 the global step and 5 the number of meridians.
  Lines key(unsigned char k) {
    return run([k] { onKeyboard(k, 17, 23); });
  }
};

// One binding: keys holds the characters that must act alike, each tried on its own, and expect
// edits a snapshot of the fresh state into what one press should leave.
struct KeyCase {
  const char* keys;
  void (*expect)(State&);
};

TEST_F(Input, EveryBoundKeyInEitherCaseChangesItsOneThing) {
  const KeyCase cases[] = {
      {"qQ", [](State& s) { s.v.x = 0.5F + 0.1F; }}, {"aA", [](State& s) { s.v.x = 0.5F - 0.1F; }},
      {"wW", [](State& s) { s.v.y = 0.5F + 0.1F; }}, {"sS", [](State& s) { s.v.y = 0.5F - 0.1F; }},
      {"eE", [](State& s) { s.v.z = 0.5F + 0.1F; }}, {"dD", [](State& s) { s.v.z = 0.5F - 0.1F; }},
      {"rR", [](State& s) { s.v.q = 1.0F + 0.1F; }}, {"fF", [](State& s) { s.v.q = 1.0F - 0.1F; }},
      {"oO", [](State& s) { s.stepIndex = 12; }},    {"lL", [](State& s) { s.stepIndex = 10; }},
      {".>", [](State& s) { s.global = 1.0F; }},     {",<", [](State& s) { s.global = -1.0F; }},
      {"vV", [](State& s) { s.hypersphere = 0; }},   {"bB", [](State& s) { s.components = 1; }},
      {"cC", [](State& s) { s.axes = 0; }},          {"xX", [](State& s) { s.grid = 1; }},
  };
  for (const KeyCase& c : cases) {
    for (const char* k = c.keys; *k != '\0'; ++k) {
      // Each character needs its own fresh start. Otherwise Q after q would reach 0.7 instead of
      // 0.6, and the second press of a toggle would undo the first.
      startViewerAfresh();
      State expected = State::now();
      c.expect(expected);
      const Lines report = key(static_cast<unsigned char>(*k));
      EXPECT_TRUE(State::now() == expected) << "key " << *k;
      EXPECT_EQ(countFrames(report), 1) << "key " << *k;
    }
  }
}

TEST_F(Input, EveryOtherKeyChangesNothingAndStillRedraws) {
  const std::string bound = "qQaAwWsSeEdDrRfFoOlL.>,<vVbBcCxX";
  // Guards the literal above: 16 bindings of two characters each. A character missing from it
  // would be tested as unbound.
  ASSERT_EQ(bound.size(), 32U);
  for (int k = 0; k < 256; ++k) {
    // Codes above 127 turn negative where char is signed, but they still match nothing in this
    // ASCII list and so are tested as unbound.
    if (k != 0 && bound.find(static_cast<char>(k)) != std::string::npos) {
      continue;
    }
    const State before = State::now();
    const Lines report = key(static_cast<unsigned char>(k));
    EXPECT_TRUE(State::now() == before) << "key " << k;
    // Eight lines are one whole frame with the axes shown. The assertion ends the loop at the
    // first wrong key instead of reporting up to 224 of them.
    ASSERT_EQ(report.size(), 8U) << "key " << k;
  }
}

// The components are floats, so repeated nudges gather rounding error: 0.5F + 0.1F + 0.1F is about
// 0.70000005, while 0.7F is about 0.69999999. The report still prints 0.7.
TEST_F(Input, NudgesAddInSinglePrecision) {
  key('q');
  key('Q');
  EXPECT_GT(projectionVector.x, 0.7F);  // a hair above 0.7
  // The first press hides the axes, which shortens the report to four lines; the second shows them
  // again, so the later line indexes hold.
  EXPECT_EQ(key('c').size(), 4U);
  EXPECT_EQ(key('C')[1], "Projection Vector (x,y,z,q) (0.7 , 0.5 , 0.5 , 1)");
  for (int n = 0; n < 10; ++n) {
    key('f');
  }
  EXPECT_LT(projectionVector.q, 0.0F);  // about -7e-8, not 0
  EXPECT_GT(projectionVector.q, -1e-6F);
  key(',');
  key('<');
  // Two presses before this one and this one itself make three steps of -1.
  EXPECT_EQ(key(',')[4], "GLOBAL STEP -3");
}

// The index starts at 11, so ten presses land exactly on 21, the last entry, and the eleventh must
// stay there. Larger indexes mean fewer meridians: 360 at index 0, 3 at index 21.
TEST_F(Input, StepIndexIsClampedAtBothEndsOfTheTable) {
  Lines report;
  for (int n = 0; n < 10; ++n) {
    report = key('o');
  }
  EXPECT_EQ(meridianStepIndex, 21);
  EXPECT_EQ(report[5], "Number of meridians 3");
  key('O');
  EXPECT_EQ(meridianStepIndex, 21);

  meridianStepIndex = 0;
  report = key('l');
  EXPECT_EQ(meridianStepIndex, 0);
  EXPECT_EQ(report[5], "Number of meridians 360");

  // Out-of-table values left by anything else are brought back by any key.
  meridianStepIndex = 40;
  // z has no binding, so the clamp has to run for each key and not just for o and l.
  key('z');
  EXPECT_EQ(meridianStepIndex, 21);
  meridianStepIndex = -5;
  // The clamp must hold with the hypersphere switched off too.
  showHypersphere = 0;
  key('z');
  EXPECT_EQ(meridianStepIndex, 0);
}

// A button event stores the button as the drag mode and the pointer position as the start of the
// next movement. It draws and prints nothing; the frames come from the motion events that follow.
TEST_F(Input, MouseButtonsOnlyRecord) {
  const Lines report = run([] { onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 321, 123); });
  EXPECT_TRUE(report.empty());
  EXPECT_TRUE(recorder::calls().empty());
  EXPECT_EQ(mouseMode, GLUT_RIGHT_BUTTON);
  EXPECT_EQ(lastMouseX, 321);
  EXPECT_EQ(lastMouseY, 123);
  // A release records just as a press does.
  run([] { onMouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 5, 6); });
  EXPECT_EQ(mouseMode, GLUT_MIDDLE_BUTTON);
  EXPECT_EQ(lastMouseX, 5);
  EXPECT_EQ(lastMouseY, 6);
}

// The expected centre is absolute, which works because the fresh camera looks at the origin in x
// and y.
struct PanCase {
  int moveX;  // pointer movement in pixels, right and down positive
  int moveY;
  float centerX;
  float centerY;
};

// Each axis moves by 0.1 per ten whole pixels, truncated towards zero, so -19 counts as -1 and 9
// as 0. The centre goes against the pointer in x and with its downward movement in y: (25, -25)
// gives (-0.2, -0.2).
TEST_F(Input, MiddleDragPansByTruncatedTenths) {
  const PanCase cases[] = {{9, 0, 0.0F, 0.0F},     {-9, 9, 0.0F, 0.0F}, {10, 0, -0.1F, 0.0F},
                           {-19, 0, 0.1F, 0.0F},   {0, 15, 0.0F, 0.1F}, {0, -10, 0.0F, -0.1F},
                           {25, -25, -0.2F, -0.2F}};
  for (const PanCase& c : cases) {
    startViewerAfresh();
    onMouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 400, 300);
    const Lines report = run([&c] { onMotion(400 + c.moveX, 300 + c.moveY); });
    EXPECT_EQ(countFrames(report), 1);
    EXPECT_EQ(camera.center.x, c.centerX) << c.moveX << ", " << c.moveY;
    EXPECT_EQ(camera.center.y, c.centerY) << c.moveX << ", " << c.moveY;
    // The eye shifts by the same amount as the centre, so panning keeps the viewing direction.
    EXPECT_EQ(camera.eye.x, kStartEye.x + c.centerX);
    // The position is taken even when the movement truncates to nothing, so the next event
    // measures from here.
    EXPECT_EQ(lastMouseX, 400 + c.moveX);
    EXPECT_EQ(lastMouseY, 300 + c.moveY);
  }
}

// The distance is scaled by 1 plus 0.01 per pixel downward since the last event: 300 to 290 gives
// 0.9, then 290 to 310 gives 1.2.
TEST_F(Input, RightDragZoomsByOnePercentPerPixelUpward) {
  onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 400, 300);
  const float start = camera.distance();
  run([] { onMotion(400, 290); });
  EXPECT_NEAR(camera.distance(), start * 0.9F, 1e-5);
  run([] { onMotion(400, 310); });
  EXPECT_NEAR(camera.distance(), start * 0.9F * 1.2F, 1e-5);
  // A jump that would reach the centre is refused; the position is still taken.
  const Vec3 eye = camera.eye;
  // From 310 to 200 is 110 pixels up, a factor of -0.1, which would carry the eye through the
  // centre.
  run([] { onMotion(400, 200); });
  EXPECT_TRUE(camera.eye == eye);
  EXPECT_EQ(lastMouseY, 200);
  // The mode stays after the release.
  onMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 400, 200);
  // Ten pixels from the position the refused jump left, hence one more factor of 0.9.
  run([] { onMotion(400, 190); });
  EXPECT_NEAR(camera.distance(), start * 0.9F * 1.2F * 0.9F, 1e-5);
}

TEST_F(Input, LeftDragOf200PixelsTurnsTheAzimuthByOneRadian) {
  onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 600, 300);
  const Lines report = run([] { onMotion(400, 300); });
  // The movement of -200 pixels is added as +1.0 in double precision and then rounded to float;
  // the expected value repeats those steps so that it can be compared exactly.
  EXPECT_EQ(orbitAzimuth, static_cast<float>(-2.2F + 1.0));
  EXPECT_EQ(orbitElevation, -1.1F);
  EXPECT_EQ(countFrames(report), 1);
  // The frame shows the moved eye.
  EXPECT_NE(report[3], "Eye (x,y,z)  -1.6    5     2");
}

TEST_F(Input, OtherButtonsMoveNothingButStillRedraw) {
  // None of these is GLUT's left, middle or right button, which are 0, 1 and 2.
  for (const int button : {3, 4, 7, -1}) {
    startViewerAfresh();
    onMouse(button, GLUT_DOWN, 400, 300);
    const State before = State::now();
    const Lines report = run([] { onMotion(450, 380); });
    EXPECT_TRUE(State::now() == before) << button;
    EXPECT_EQ(countFrames(report), 1);
    EXPECT_EQ(lastMouseX, 450);
  }
}

// One capture spans the whole drag: 25 motions and 25 keys, bound and unbound by turns, make 50
// frames, while the press and the release add none.
TEST_F(Input, EveryMotionEventAndKeyMakesExactlyOneFrame) {
  const Lines report = run([] {
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    for (int n = 1; n <= 25; ++n) {
      onMotion(10 + n, 10 - n);
      onKeyboard(n % 2 == 0 ? 'w' : '#', 0, 0);
    }
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 35, -15);
  });
  EXPECT_EQ(countFrames(report), 50);
  // Eight lines per frame also rules out stray output between frames.
  EXPECT_EQ(report.size(), 50U * 8);
}

// The README, the manual page and --help list the code's mouse and key tables, row for row, each
// row reduced here to "left drag | action" or "q Q | action".
Lines bindingRows() {
  Lines rows;
  // Mouse rows come first, then keys. The readers below must yield the same order, since the
  // vectors are compared element by element.
  for (const MouseBinding& binding : kMouseBindings) {
    rows.push_back(std::string(binding.drag) + " | " + binding.action);
  }
  for (const KeyBinding& binding : kKeyBindings) {
    std::string keys;
    for (const char* k = binding.keys; *k != '\0'; ++k) {
      // Puts a space between keys but none before the first, so "qQ" becomes "q Q".
      keys += (keys.empty() ? "" : " ") + std::string(1, *k);
    }
    rows.push_back(keys + " | " + binding.action);
  }
  return rows;
}

TEST(Bindings, ManualPageListsExactlyTheCodesTables) {
  std::ifstream page(ORVANTA_SOURCE_DIR "/packaging/orvanta.1");
  ASSERT_TRUE(page.is_open());
  Lines rows;
  bool inBindings = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) {
      // Each section heading decides afresh, so bold entries in other sections are passed over.
      inBindings = line == ".SH MOUSE" || line == ".SH KEYS";
    } else if (inBindings && line.rfind(".B ", 0) == 0) {
      std::string action;
      // The action stands on the line after the .B line, so it is read here and the loop never
      // sees it.
      std::getline(page, action);
      rows.push_back(line.substr(3) + " | " + action);
    }
  }
  EXPECT_EQ(rows, bindingRows());
}

// The rows of the README's table whose header row starts so, each split into its cells, the
// backticks removed: "| `q` `Q` | raise ... | `q` (Projection vector) |" is {"q Q", "raise ...",
// "q (Projection vector)"}.
std::vector<Lines> readmeTable(const std::string& header) {
  std::ifstream readme(ORVANTA_SOURCE_DIR "/README.md");
  // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(readme.is_open());
  std::vector<Lines> rows;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind(header, 0) == 0) {
      inTable = true;
      std::getline(readme, line);  // the separator row
      continue;
    }
    if (inTable && (line.empty() || line[0] != '|')) {
      break;
    }
    if (inTable) {
      line.erase(std::remove(line.begin(), line.end(), '`'), line.end());
      Lines cells;
      // Skips the opening "| ". A cell then runs up to the next " |", and the following one begins
      // three characters later: in "| q Q | raise |" the cells start at 2 and 8.
      std::size_t start = 2;
      for (std::size_t end; (end = line.find(" |", start)) != std::string::npos; start = end + 3) {
        cells.push_back(line.substr(start, end - start));
      }
      rows.push_back(cells);
    }
  }
  return rows;
}

TEST(Bindings, ReadmeListsExactlyTheCodesTables) {
  // Only the first two columns: the further ones are the web page's (touch, the on-screen keys).
  Lines rows;
  for (const char* header : {"| Mouse | Action |", "| Keys | Action |"}) {
    for (const Lines& cells : readmeTable(header)) {
      // at() throws when a row has too few cells, which fails the test instead of reading past the
      // end.
      rows.push_back(cells.at(0) + " | " + cells.at(1));
    }
  }
  EXPECT_EQ(rows, bindingRows());
}

// The web page's on-screen keys (platform/web/index.html), each button as "q (Projection
// vector)": its data-key and the legend of its group, in the page's order.
Lines padButtons() {
  std::ifstream file(ORVANTA_SOURCE_DIR "/platform/web/index.html");
  EXPECT_TRUE(file.is_open());
  std::stringstream text;
  text << file.rdbuf();
  const std::string page = text.str();
  const std::size_t pad = page.find("<div id=\"pad\"");
  // The pad ends at the first closing div after its opening tag, so a div nested inside it would
  // cut the search short. If the pad is missing, both positions are npos and the loop does not
  // run.
  const std::size_t end = page.find("</div>", pad);
  EXPECT_NE(pad, std::string::npos);
  Lines buttons;
  std::string legend;
  for (std::size_t at = page.find('<', pad); at < end; at = page.find('<', at + 1)) {
    const std::string tag = page.substr(at, page.find('>', at) - at);
    if (tag.rfind("<fieldset", 0) == 0) {
      // Forgets the previous group's legend, so a fieldset without one cannot borrow it.
      legend.clear();
    } else if (tag == "<legend") {
      // 8 is the length of "<legend>". The tag must be without attributes to be recognised.
      legend = page.substr(at + 8, page.find("</legend>", at) - at - 8);
    } else if (tag.rfind("<button", 0) == 0) {
      // A button without a data-key still adds an entry, with no key before its group, so it shows
      // up as a mismatch.
      const std::size_t key = tag.find(" data-key=\"");
      const std::string value =
          key == std::string::npos ? "" : tag.substr(key + 11, tag.find('"', key + 11) - key - 11);
      buttons.push_back(value + " (" + legend + ")");
    }
  }
  return buttons;
}

TEST(Bindings, PadHasAButtonForEachKeyInTheReadmesGroups) {
  // The README's column of on-screen keys names each binding's first key, and its group; the
  // page's buttons are those keys in those groups, in the table's order.
  Lines onScreen;
  Lines expected;
  const std::vector<Lines> rows = readmeTable("| Keys | Action |");
  // The rows and the bindings are paired by index below, so their numbers must agree first.
  ASSERT_EQ(rows.size(), kKeyBindings.size());
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const std::string& cell = rows[n].at(2);
    onScreen.push_back(cell);
    // The key comes from the code's table and the group from the README cell, from " (" on. This
    // makes the first comparison a check of the README's key and the second a check of the page.
    expected.push_back(std::string(1, kKeyBindings[n].keys[0]) + cell.substr(cell.find(" (")));
  }
  EXPECT_EQ(onScreen, expected);
  EXPECT_EQ(padButtons(), expected);
}

// A cell of the web page's how-to as a reader sees it: its tags dropped, its entities read.
std::string cellText(const std::string& html) {
  std::string text;
  for (std::size_t at = 0; at < html.size(); ++at) {
    if (html[at] == '<') {
      at = html.find('>', at);
    } else if (html[at] == '&') {
      const std::size_t end = html.find(';', at);
      const std::string entity = html.substr(at, end - at + 1);
      text += entity == "&lt;" ? "<" : entity == "&gt;" ? ">" : entity == "&amp;" ? "&" : entity;
      at = end;
    } else {
      text += html[at];
    }
  }
  return text;
}

TEST(Bindings, PagesHowToListsExactlyTheCodesTables) {
  // The rows of the how-to's tables (platform/web/index.html), each "<tr><td>...</td>...</tr>"
  // on a line of its own; the mouse rows' third cell is the touch that makes the drag.
  std::ifstream file(ORVANTA_SOURCE_DIR "/platform/web/index.html");
  ASSERT_TRUE(file.is_open());
  Lines rows;
  bool inHowTo = false;
  for (std::string line; std::getline(file, line);) {
    if (line.find("<details id=\"how-to\"") != std::string::npos) {
      inHowTo = true;
    } else if (line.find("</details>") != std::string::npos) {
      inHowTo = false;
    }
    const std::size_t row = line.find("<tr><td>");
    if (inHowTo && row != std::string::npos) {
      const std::size_t first = row + 8;
      const std::size_t second = line.find("</td><td>", first) + 9;
      rows.push_back(cellText(line.substr(first, second - 9 - first)) + " | " +
                     cellText(line.substr(second, line.find("</td>", second) - second)));
    }
  }
  EXPECT_EQ(rows, bindingRows());
}

TEST(Bindings, HelpListsExactlyTheCodesTables) {
  std::ostringstream help;
  writeUsage(help);
  std::istringstream text(help.str());
  Lines rows;
  bool inBindings = false;
  for (std::string line; std::getline(text, line);) {
    if (line == "Mouse:" || line.rfind("Keys (", 0) == 0) {
      inBindings = true;
    } else if (line.empty()) {
      inBindings = false;
    } else if (inBindings) {
      // "  q Q                raise ...": the bindings in the first column, the action after.
      const std::size_t action = line.find_first_not_of(' ', line.find("  ", 2));
      // The search for the two-space gap starts at 2 to step over the indent. Single spaces, as in
      // "q Q", stay within the first column.
      rows.push_back(line.substr(2, line.find("  ", 2) - 2) + " | " + line.substr(action));
    }
  }
  EXPECT_EQ(rows, bindingRows());
}

}  // namespace
