// The view text: the start state's text, sessions reopened from their text to the same next frame
// and the same next drag, every kind of refused text, and a seeded fuzz of the reader.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/input.h"
#include "shell/view_link.h"
#include "shell/view_text.h"
#include "shell/viewer_state.h"
#include "support/command_line_run.h"
#include "support/gl_recorder.h"
#include "support/viewer_reset.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kStartText =
    "v1-11-10001-3f000000-3f000000-3f000000-3f800000-00000000-bfcccccd-40a00000-40000000-"
    "00000000-00000000-00000000-00000000-3f800000-00000000-c00ccccd-bf8ccccd";

std::uint64_t mixIn(std::uint64_t hash, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (hash ^ bits) * 0x100000001b3ULL;
}

void hashVertex(void* context, double x, double y, double z) {
  auto* hash = static_cast<std::uint64_t*>(context);
  *hash = mixIn(mixIn(mixIn(*hash, x), y), z);
}

// One frame or drag as the report, every GL call but the vertices, and a hash of the vertices'
// bits: the finest wireframe is too large to keep whole.
struct Drawn {
  Lines report;
  std::vector<std::string> calls;
  std::uint64_t vertices = 0xcbf29ce484222325ULL;
  bool operator==(const Drawn& other) const {
    return report == other.report && calls == other.calls && vertices == other.vertices;
  }
};

template <typename Event>
Drawn draw(Event event) {
  Drawn drawn;
  recorder::reset();
  recorder::setVertexSink(&hashVertex, &drawn.vertices);
  {
    ConsoleCapture console;
    event();
    drawn.report = console.lines();
  }
  for (const GlCall& call : recorder::calls()) {
    std::ostringstream text;
    text << call.name;
    for (const double arg : call.args) {
      text << ' ' << std::hexfloat << arg;
    }
    drawn.calls.push_back(text.str());
  }
  return drawn;
}

Drawn nextFrame() {
  return draw([] { onDisplay(); });
}

Drawn nextLeftDrag() {
  return draw([] {
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 200);
    onMotion(263, 241);
  });
}

// A session of keys and all three drags, the same for the same seed.
void playSession(unsigned seed, int events) {
  std::mt19937 random(seed);
  const std::string keys = "qQaAwWsSeEdDrRfFoOlL.><,vVbBcCxX#";
  const int buttons[] = {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON};
  ConsoleCapture quiet;
  for (int n = 0; n < events; ++n) {
    if (random() % 2 == 0) {
      onKeyboard(static_cast<unsigned char>(keys[random() % keys.size()]), 0, 0);
      continue;
    }
    int x = static_cast<int>(random() % 800);
    int y = static_cast<int>(random() % 600);
    onMouse(buttons[random() % 3], GLUT_DOWN, x, y);
    for (int step = static_cast<int>(random() % 6); step > 0; --step) {
      x += static_cast<int>(random() % 61) - 30;
      y += static_cast<int>(random() % 61) - 30;
      onMotion(x, y);
    }
    onMouse(buttons[random() % 3], GLUT_UP, x, y);
  }
}

std::string bitsText(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char text[9];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

// kStartText with its part number part (0: the version, 1: the step index, 2: the flags, then
// the floats in order) replaced.
std::string withPart(int part, const std::string& replacement) {
  std::string text = kStartText;
  std::size_t start = 0;
  for (int n = 0; n < part; ++n) {
    start = text.find('-', start) + 1;
  }
  const std::size_t end = text.find('-', start);
  return text.replace(start, end == std::string::npos ? std::string::npos : end - start,
                      replacement);
}

enum Part {
  kVersion,
  kStep,
  kFlags,
  kProjectionX,
  kGlobal = 7,
  kEyeX,
  kEyeY,
  kEyeZ,
  kCenterX,
  kUpX = 14,
  kUpY,
  kUpZ,
  kAzimuth,
  kElevation
};

// kStartText with the eye at (x, 0, 0), at distance |x| from the point looked at.
std::string withEyeOnX(float x) {
  return withPart(kEyeX, bitsText(x)).replace(57 + 9, 17, "00000000-00000000");
}

class ViewText : public ::testing::Test {
 protected:
  void SetUp() override { startViewerAfresh(); }
};

TEST_F(ViewText, TheStartStateHasItsOneText) {
  EXPECT_EQ(writeViewText(currentView()), kStartText);
  EXPECT_EQ(currentViewText(), kStartText);
  EXPECT_TRUE(isViewText(kStartText));
  EXPECT_FALSE(isViewText("v1"));
  ViewState view{};
  ASSERT_TRUE(readViewText(kStartText, view));
  EXPECT_EQ(writeViewText(view), kStartText);
}

TEST_F(ViewText, ASessionReopensAtItsNextFrameAndItsNextLeftDrag) {
  for (const unsigned seed : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 8U}) {
    startViewerAfresh();
    playSession(seed, 60 + static_cast<int>(seed) * 10);
    const std::string text = writeViewText(currentView());
    const Drawn frame = nextFrame();
    const Drawn drag = nextLeftDrag();
    const std::string after = writeViewText(currentView());

    startViewerAfresh();
    ViewState view{};
    ASSERT_TRUE(readViewText(text, view)) << seed << ": " << text;
    applyView(view);
    EXPECT_EQ(writeViewText(currentView()), text) << seed;
    EXPECT_TRUE(nextFrame() == frame) << seed << ": " << text;
    EXPECT_TRUE(nextLeftDrag() == drag) << seed << ": " << text;
    EXPECT_EQ(writeViewText(currentView()), after) << seed;
  }
}

TEST_F(ViewText, KeepsNegativeZeroAndTheClampsOwnValues) {
  const float limit = kElevationLimit;
  for (const std::string& text :
       {withPart(kCenterX, "80000000"), withPart(kElevation, bitsText(limit)),
        withPart(kElevation, bitsText(-limit)), withPart(kStep, "0"), withPart(kStep, "21"),
        withPart(kFlags, "01011"), withPart(kGlobal, bitsText(-16777216.0F))}) {
    ViewState view{};
    EXPECT_TRUE(readViewText(text, view)) << text;
    EXPECT_EQ(writeViewText(view), text);
  }
}

TEST_F(ViewText, RefusesWhatIsNotAViewOfThisVersionOrNotReached) {
  const float limit = kElevationLimit;
  const float past = std::nextafter(limit, 2.0F);
  const std::string start = kStartText;
  const std::string cases[] = {
      "",
      "v1",
      "v1-",
      "v2" + start.substr(2),
      "V1" + start.substr(2),
      " " + start,
      start + "-",
      start + "-00000000",
      start.substr(0, start.size() - 1),
      start.substr(0, start.rfind('-')),
      withPart(kStep, "22"),
      withPart(kStep, "-1"),
      withPart(kStep, "011"),
      withPart(kStep, "07"),
      withPart(kStep, ""),
      withPart(kStep, "1a"),
      withPart(kFlags, "10002"),
      withPart(kFlags, "1000"),
      withPart(kFlags, "100011"),
      withPart(kFlags, "10101"),  // the target sphere, which no key shows
      withPart(kProjectionX, "3F000000"),
      withPart(kProjectionX, "3f00000"),
      withPart(kProjectionX, "03f000000"),
      withPart(kProjectionX, "3f00000g"),
      withPart(kProjectionX, "7fc00000"),  // not a number
      withPart(kGlobal, "7f800000"),       // infinite
      withPart(kEyeX, "ff800000"),
      withPart(kAzimuth, "7fffffff"),
      withPart(kElevation, bitsText(past)),
      withPart(kElevation, bitsText(-past)),
      withPart(kUpX, "80000000"),  // -0: not the camera's up either
      withPart(kUpY, "bf800000"),
      withPart(kUpZ, "3f800000"),
      // The eye at distance 1 and 550 from the point looked at, the zoom's open window's ends.
      withEyeOnX(1.0F),
      withEyeOnX(-550.0F),
      withPart(kEyeY, bitsText(1e30F)),
  };
  for (const std::string& text : cases) {
    ViewState view = currentView();
    view.globalStep = 42.0F;
    EXPECT_FALSE(readViewText(text, view)) << text;
    EXPECT_EQ(view.globalStep, 42.0F) << "a refused text changed the view: " << text;
  }
  // The eye-at-distance cases above must be what they say: with a distance inside, the same texts
  // are read.
  ViewState view{};
  for (const float x : {std::nextafter(1.0F, 2.0F), std::nextafter(-550.0F, 0.0F)}) {
    EXPECT_TRUE(readViewText(withEyeOnX(x), view)) << x;
    EXPECT_EQ(view.camera.distance(), std::abs(x));
  }
}

// Texts near the valid ones, from a fixed seed: every one read is one the viewer reaches and is
// its view's own text; every one refused leaves the view as it was. A fixed count keeps it to a
// fraction of a second.
TEST_F(ViewText, FuzzedTextsAreReadOnlyWhenTheyAreViews) {
  std::mt19937 random(20270102U);
  const std::string alphabet = "0123456789abcdefABCDEFv-_.~%#x \n";
  std::vector<std::string> valid = {kStartText};
  for (const unsigned seed : {11U, 12U, 13U}) {
    startViewerAfresh();
    playSession(seed, 40);
    valid.push_back(writeViewText(currentView()));
  }
  int read = 0;
  for (int n = 0; n < 40000; ++n) {
    std::string text = valid[random() % valid.size()];
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
      const std::size_t at = random() % (text.size() + 1);
      const char c = random() % 8 == 0 ? static_cast<char>(random() % 256)
                                       : alphabet[random() % alphabet.size()];
      switch (random() % 4) {
        case 0:
          text.insert(at, 1, c);
          break;
        case 1:
          if (at < text.size()) {
            text.erase(at, 1);
          }
          break;
        case 2:
          text.resize(at);
          break;
        default:
          if (at < text.size()) {
            text[at] = c;
          }
          break;
      }
    }
    ViewState view = currentView();
    view.globalStep = -7.5F;
    if (!readViewText(text, view)) {
      ASSERT_EQ(view.globalStep, -7.5F) << text;
      continue;
    }
    ++read;
    ASSERT_EQ(writeViewText(view), text);
    ASSERT_TRUE(view.meridianStepIndex >= 0 && view.meridianStepIndex < kMeridianStepCount);
    ASSERT_TRUE(std::abs(view.orbitElevation) <= kElevationLimit) << text;
    const float d = view.camera.distance();
    ASSERT_TRUE(d > kZoomMinDistance && d < kZoomMaxDistance) << text;
    for (const float f : {view.projectionVector.x, view.projectionVector.q, view.globalStep,
                          view.camera.eye.z, view.camera.center.y, view.orbitAzimuth}) {
      ASSERT_TRUE(std::isfinite(f)) << text;
    }
  }
  // Enough of the edits land on a hex digit for the reader's accepting path to be fuzzed too.
  EXPECT_GT(read, 1000);
}

struct ViewCase {
  std::vector<const char*> arguments;  // after the program name
  int status;
  bool viewSet;
  const char* err;
};

TEST_F(ViewText, TheCommandLineTakesOneTextAndRefusesABadOne) {
  const char* refused =
      "orvanta: --view needs a view text of this version (try 'orvanta --help')\n";
  const std::string other = withPart(kStep, "3");
  const ViewCase cases[] = {
      {{"--view", kStartText}, kStartViewer, true, ""},
      {{"-sync", "--view", kStartText, "-iconic"}, kStartViewer, true, ""},
      {{"--view", "v1-nonsense"}, 2, false, refused},
      {{"--view", "v1-nonsense\nsecond line"}, 2, false, refused},
      {{"--view"}, 2, false, refused},
      {{"--view", "--help"}, 2, false, refused},
      {{"--help", "--view", "bad"}, 0, false, ""},
      {{"--view", kStartText, "--foo"},
       2,
       true,
       "orvanta: unknown option '--foo' (try 'orvanta --help')\n"},
      {{"-display", "--view", "v1-nonsense"}, kStartViewer, false, ""},  // GLUT's display name
      {{"--view=v1"}, 2, false, "orvanta: unknown option '--view=v1' (try 'orvanta --help')\n"},
      {{"--view", kStartText, "--view", other.c_str()}, kStartViewer, true, ""},
  };
  for (const ViewCase& c : cases) {
    const CommandLineRun run = runCommandLine(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.shown;
    EXPECT_EQ(run.view.has_value(), c.viewSet) << run.shown;
    EXPECT_EQ(run.err, c.err) << run.shown;
    EXPECT_EQ(run.out.empty(), c.status != 0) << run.shown;  // only --help writes there
  }
  // The last --view counts.
  const CommandLineRun run = runCommandLine({"--view", kStartText, "--view", other.c_str()});
  ASSERT_EQ(run.status, kStartViewer);
  EXPECT_EQ(writeViewText(*run.view), other);
}

}  // namespace
