// The web layer's GL 1 over a recording backend: the draws each primitive becomes, how runs are
// merged and batches wrapped, the colour array, wide lines, where the layer flushes, and a lost
// context.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "immediate_mode.h"
#include "recording_backend.h"

namespace {

using Ids = std::vector<int>;  // vertices by the x they were given

// The fixtures below inherit from this class and from WithParamInterface rather than
// TestWithParam, which would bring in a second testing::Test base. Tests that set no viewport or
// matrix count on finding 800 x 600 and identity matrices after the reset.
class Layer : public ::testing::Test {
 protected:
  void SetUp() override { recording::reset(); }
};

// Vertex i at (i, 0, 0), so that a draw's positions read back as the vertices given.
void primitive(GLenum mode, int count, int firstId = 0) {
  glBegin(mode);
  for (int i = 0; i < count; ++i) {
    // The id travels as a float. Floats hold every whole number up to 2^24 exactly, and the
    // longest primitive here ends near 2^21, so the ids read back unchanged.
    glVertex3f(static_cast<float>(firstId + i), 0.0F, 0.0F);
  }
  glEnd();
}

Ids idsOf(const recording::Draw& draw) {
  Ids ids;
  // The step of three fits draws with three components a vertex. Wide lines arrive with four and
  // must be read through clipVertices instead.
  for (std::size_t p = 0; p < draw.positions.size(); p += 3) {
    ids.push_back(static_cast<int>(draw.positions[p]));
  }
  return ids;
}

// One primitive given to the layer and the single draw expected from it. The expected ids list
// repeated and reordered vertices as well, so its length is the draw's vertex count rather than
// count.
struct ModeCase {
  const char* name;
  GLenum mode;
  int count;
  GLenum drawn;  // 0: nothing drawn
  Ids ids;       // what the draw holds, in order
};

// Named in the test's listing by its case.
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class Modes : public Layer, public ::testing::WithParamInterface<ModeCase> {};

// Each case sends one primitive and flushes, so the recorded draws come from that primitive alone.
// The expected draw is one run that starts at vertex 0 and covers every id.
TEST_P(Modes, EachPrimitiveIsDrawnAsGlDrawsIt) {
  const ModeCase& c = GetParam();
  primitive(c.mode, c.count);
  glFlush();
  const std::vector<recording::Draw> draws = recording::draws();
  // With too few vertices for even one shape, no draw at all may be recorded; an empty draw would
  // fail here.
  if (c.drawn == 0) {
    EXPECT_TRUE(draws.empty());
    return;
  }
  ASSERT_EQ(draws.size(), 1U);
  EXPECT_EQ(draws[0].mode, c.drawn);
  EXPECT_EQ(idsOf(draws[0]), c.ids);
  EXPECT_EQ(draws[0].firsts, Ids{0});
  EXPECT_EQ(draws[0].counts, Ids{static_cast<int>(c.ids.size())});
}

// Incomplete shapes at the end are dropped. Ten GL_QUADS vertices make quads 0-3 and 4-7 and lose
// 8 and 9; each quad a, b, c, d becomes triangles a, b, c and a, c, d. A quad strip of seven keeps
// six vertices, which a triangle strip covers in the same order.
INSTANTIATE_TEST_SUITE_P(
    Layer, Modes,
    ::testing::Values(
        ModeCase{"Points", GL_POINTS, 2, GL_POINTS, {0, 1}},
        ModeCase{"LinesDropTheOddVertex", GL_LINES, 5, GL_LINES, {0, 1, 2, 3}},
        ModeCase{"OneLineVertex", GL_LINES, 1, 0, {}},
        ModeCase{"LineStrip", GL_LINE_STRIP, 3, GL_LINE_STRIP, {0, 1, 2}},
        ModeCase{"LineStripOfOne", GL_LINE_STRIP, 1, 0, {}},
        ModeCase{"LoopClosedByItsFirstVertex", GL_LINE_LOOP, 3, GL_LINE_STRIP, {0, 1, 2, 0}},
        ModeCase{"LoopOfOne", GL_LINE_LOOP, 1, 0, {}},
        ModeCase{"Triangles", GL_TRIANGLES, 7, GL_TRIANGLES, {0, 1, 2, 3, 4, 5}},
        ModeCase{"TriangleStrip", GL_TRIANGLE_STRIP, 4, GL_TRIANGLE_STRIP, {0, 1, 2, 3}},
        ModeCase{"TriangleStripOfTwo", GL_TRIANGLE_STRIP, 2, 0, {}},
        ModeCase{"Fan", GL_TRIANGLE_FAN, 4, GL_TRIANGLE_FAN, {0, 1, 2, 3}},
        ModeCase{"QuadsAsTwoTriangles",
                 GL_QUADS,
                 10,
                 GL_TRIANGLES,
                 {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        ModeCase{"QuadOfThree", GL_QUADS, 3, 0, {}},
        ModeCase{
            "QuadStripDropsTheOddVertex", GL_QUAD_STRIP, 7, GL_TRIANGLE_STRIP, {0, 1, 2, 3, 4, 5}},
        ModeCase{"QuadStripOfThree", GL_QUAD_STRIP, 3, 0, {}},
        ModeCase{"PolygonAsAFan", GL_POLYGON, 5, GL_TRIANGLE_FAN, {0, 1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// GL 1's modes run from 0 to GL_POLYGON, which is 9, so one more is 0xA, the value in the message.
// The vertices and glEnd that follow must add neither a draw nor a second failure, while the flush
// still ends the frame.
TEST_F(Layer, AModeGlDoesNotHaveStopsNamingTheCall) {
  primitive(GL_POLYGON + 1, 3);
  glFlush();
  ASSERT_EQ(recording::names(), (std::vector<std::string>{"fail", "endFrame"}));
  EXPECT_EQ(recording::calls()[0].message, "glBegin(0xA): no such primitive in GL 1");
}

// A sequence of GL calls and the way its primitives are expected to be grouped. The outer list has
// one entry a draw and the inner one entry a run, so {{3, 4}} is one draw of two runs and {{3},
// {4}} would be two draws.
struct MergeCase {
  const char* name;
  std::function<void()> calls;
  std::vector<Ids> runs;  // the counts of each draw's runs
};

// Named in the test's listing by its case.
void PrintTo(const MergeCase& c, std::ostream* out) {
  *out << c.name;
}

class Merging : public Layer, public ::testing::WithParamInterface<MergeCase> {};

// Only the run lengths are compared. That is enough to tell primitives joined in one run from runs
// sharing a draw and from separate draws.
TEST_P(Merging, RunsShareADrawOnlyWhereGlWouldDrawThemAlike) {
  GetParam().calls();
  glFlush();
  std::vector<Ids> runs;
  for (const recording::Draw& draw : recording::draws()) {
    runs.push_back(draw.counts);
  }
  EXPECT_EQ(runs, GetParam().runs);
}

// Lines and triangles stand alone, so their vertices can be appended to one run. Strips and fans
// link each vertex to earlier ones, so each primitive needs its own run, though the runs can share
// a draw.
INSTANTIATE_TEST_SUITE_P(Layer, Merging,
                         ::testing::Values(MergeCase{"IndependentLinesInOneRun",
                                                     [] {
                                                       primitive(GL_LINES, 2);
                                                       primitive(GL_LINES, 4);
                                                     },
                                                     {{6}}},
                                           MergeCase{"QuadsAndTrianglesInOneRun",
                                                     [] {
                                                       // The quad is turned into six triangle vertices, so
                                                       // the run holds 3 + 6 = 9.
                                                       primitive(GL_TRIANGLES, 3);
                                                       primitive(GL_QUADS, 4);
                                                     },
                                                     {{9}}},
                                           MergeCase{"StripsAndLoopsRunsOfOneDraw",
                                                     [] {
                                                       primitive(GL_LINE_STRIP, 3);
                                                       // A loop is drawn as a strip that repeats its first
                                                       // vertex, hence a run of 4 between those of 3 and 2.
                                                       primitive(GL_LINE_LOOP, 3);
                                                       primitive(GL_LINE_STRIP, 2);
                                                     },
                                                     {{3, 4, 2}}},
                                           MergeCase{"FansApart",
                                                     [] {
                                                       primitive(GL_TRIANGLE_FAN, 3);
                                                       primitive(GL_TRIANGLE_FAN, 4);
                                                     },
                                                     {{3, 4}}},
                                           MergeCase{"AnotherModeAnotherDraw",
                                                     [] {
                                                       // The third primitive has the first one's mode but
                                                       // may not join it: that would draw it ahead of the
                                                       // strip given before it.
                                                       primitive(GL_LINES, 2);
                                                       primitive(GL_LINE_STRIP, 2);
                                                       primitive(GL_LINES, 2);
                                                     },
                                                     {{2}, {2}, {2}}},
                                           MergeCase{"AnotherMatrixAnotherDraw",
                                                     [] {
                                                       primitive(GL_LINES, 2);
                                                       glTranslated(1.0, 0.0, 0.0);
                                                       primitive(GL_LINES, 2);
                                                     },
                                                     {{2}, {2}}},
                                           MergeCase{"AnotherLineWidthAnotherDraw",
                                                     [] {
                                                       // At the starting width the strip stays a strip of
                                                       // 2. At 1.5 its one segment becomes two triangles,
                                                       // six vertices in another mode, so the two cannot
                                                       // share a draw.
                                                       primitive(GL_LINE_STRIP, 2);
                                                       glLineWidth(1.5F);
                                                       primitive(GL_LINE_STRIP, 2);
                                                     },
                                                     {{2}, {6}}},
                                           MergeCase{"LineWidthLeavesTrianglesAlone",
                                                     [] {
                                                       primitive(GL_TRIANGLES, 3);
                                                       glLineWidth(3.0F);
                                                       primitive(GL_TRIANGLES, 3);
                                                     },
                                                     {{6}}},
                                           MergeCase{"DroppedVerticesLeaveNoGap",
                                                     [] {
                                                       // The third vertex has no partner. Were it left in
                                                       // the run, the next line's vertices would pair up
                                                       // wrongly: 2 with 0, not 0 with 1.
                                                       primitive(GL_LINES, 3);
                                                       primitive(GL_LINES, 2);
                                                     },
                                                     {{4}}}),
                         [](const ::testing::TestParamInfo<MergeCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique within a suite, which limits what a case
                           // may be called.
                           return std::string(info.param.name);
                         });

// A draw carries one shared colour until a vertex comes with a different one, and then a colour
// for each vertex. Components are rounded to 8 bits: 0.1 * 255 = 25.5 gives 26 and 0.5 * 255 =
// 127.5 gives 128.
TEST_F(Layer, OneColourIsSharedAndASecondGivesEveryVertexItsOwn) {
  glColor3f(0.1F, 0.5F, 1.0F);
  primitive(GL_LINES, 2);
  glColor3f(0.0F, 0.0F, 0.0F);  // and back before any vertex: still one colour
  glColor3f(0.1F, 0.5F, 1.0F);
  primitive(GL_LINES, 2);
  glFlush();
  // The flush above has closed the first draw, so this colour starts a new one and leaves the
  // earlier shared colour alone.
  glColor3f(1.0F, 0.0F, 1.0F);
  primitive(GL_LINES, 2);
  glColor3f(0.0F, 0.0F, 0.0F);
  primitive(GL_LINES, 2);
  glFlush();
  const std::vector<recording::Draw> draws = recording::draws();
  ASSERT_EQ(draws.size(), 2U);
  // As the 8-bit framebuffer keeps each component, nearest first.
  const std::array<float, 3> shared = {26.0F / 255.0F, 128.0F / 255.0F, 1.0F};
  // An empty colour array is how a draw says that sharedColour holds for all its vertices.
  EXPECT_TRUE(draws[0].colours.empty());
  EXPECT_EQ(draws[0].sharedColour, shared);
  EXPECT_EQ(draws[1].colours, (std::vector<float>{1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
}

// One GL call that must force out the gathered vertices, with the backend calls it makes itself.
struct FlushCase {
  const char* name;
  std::function<void()> call;
  std::vector<std::string> after;  // the backend's calls after the draw
};

// Named in the test's listing by its case.
void PrintTo(const FlushCase& c, std::ostream* out) {
  *out << c.name;
}

class FlushPoints : public Layer, public ::testing::WithParamInterface<FlushCase> {};

// Capabilities, the viewport and clearing act in the backend at once, so vertices gathered earlier
// have to be drawn first or they would be drawn under the new state, or wiped or covered in the
// wrong order.
TEST_P(FlushPoints, WhatIsGatheredIsDrawnBeforeTheStateItDependsOnChanges) {
  primitive(GL_LINES, 2);
  // Without this check a layer that drew at glEnd would pass too, since the draw would still come
  // first in the list.
  EXPECT_TRUE(recording::calls().empty());
  GetParam().call();
  std::vector<std::string> expected = {"draw"};
  expected.insert(expected.end(), GetParam().after.begin(), GetParam().after.end());
  EXPECT_EQ(recording::names(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layer, FlushPoints,
    ::testing::Values(FlushCase{"Enable", [] { glEnable(GL_DEPTH_TEST); }, {"setCapability"}},
                      FlushCase{"Disable", [] { glDisable(GL_DEPTH_TEST); }, {"setCapability"}},
                      FlushCase{"Clear", [] { glClear(GL_COLOR_BUFFER_BIT); }, {"clear"}},
                      FlushCase{"Viewport", [] { glViewport(0, 0, 10, 10); }, {"setViewport"}},
                      FlushCase{"Flush", [] { glFlush(); }, {"endFrame"}}),
    [](const ::testing::TestParamInfo<FlushCase>& info) { return std::string(info.param.name); });

// These calls change only what later vertices are given, so none needs a flush. Vertices already
// gathered keep their own colour, width and matrix, and a later primitive that differs in matrix
// or width goes into another draw.
TEST_F(Layer, ColoursAndMatricesWaitForTheNextFlush) {
  primitive(GL_LINES, 2);
  glColor3f(1.0F, 0.0F, 0.0F);
  glLineWidth(2.0F);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  EXPECT_TRUE(recording::calls().empty());
}

// --- wide lines ---

using Clip = std::array<float, 4>;

// Reads draws of four components a vertex, x, y, z and w in clip space. Device coordinates come
// only after dividing by w, which callers do where w may differ from 1.
std::vector<Clip> clipVertices(const recording::Draw& draw) {
  std::vector<Clip> vertices;
  for (std::size_t p = 0; p + 4 <= draw.positions.size(); p += 4) {
    vertices.push_back(
        {draw.positions[p], draw.positions[p + 1], draw.positions[p + 2], draw.positions[p + 3]});
  }
  return vertices;
}

// The vertices of the one draw the next flush makes; none, and a failure, where it makes
// another count of draws.
std::vector<Clip> flushedClipVertices() {
  glFlush();
  const std::vector<recording::Draw> draws = recording::draws();
  // An EXPECT rather than an ASSERT, because GoogleTest's fatal assertions can only be used in
  // functions returning void. The empty result then makes the caller's own size check stop its
  // test.
  EXPECT_EQ(draws.size(), 1U);
  return draws.size() == 1 ? clipVertices(draws[0]) : std::vector<Clip>{};
}

// Each segment takes six vertices in the order a-, a+, b+, a-, b+, b-, where - and + are the two
// sides of an end. The segments therefore start at v[0], v[6] and v[12].
TEST_F(Layer, AWideLineIsTwoTrianglesWidenedAcrossItsMinorAxis) {
  glLineWidth(3.0F);
  glColor3f(1.0F, 0.0F, 0.0F);
  glBegin(GL_LINE_LOOP);  // x-major, y-major, and back: three segments
  glVertex3f(-0.5F, 0.0F, 0.0F);
  glVertex3f(0.5F, 0.0F, 0.0F);
  glVertex3f(0.5F, 0.9F, 0.0F);
  glEnd();
  glFlush();
  const std::vector<recording::Draw> draws = recording::draws();
  ASSERT_EQ(draws.size(), 1U);
  EXPECT_EQ(draws[0].mode, static_cast<unsigned>(GL_TRIANGLES));
  EXPECT_EQ(draws[0].components, 4);
  const std::vector<Clip> v = clipVertices(draws[0]);
  // Three segments of six corners each. The check is fatal because the indices below reach 14.
  ASSERT_EQ(v.size(), 18U);
  // Half the width on each side, in device coordinates of the 800 x 600 viewport: 1.5 / 300
  // across an x-major segment, 1.5 / 400 across a y-major one.
  EXPECT_FLOAT_EQ(v[0][1], -3.0F / 600.0F);
  EXPECT_FLOAT_EQ(v[1][1], 3.0F / 600.0F);
  EXPECT_FLOAT_EQ(v[0][0], -0.5F);
  // The second segment is vertical, so its sides move along x: 1.5 pixels over 400 pixels a unit
  // is 3/800. Its y stays at 0.
  EXPECT_FLOAT_EQ(v[6][0], 0.5F - 3.0F / 800.0F);
  EXPECT_FLOAT_EQ(v[7][0], 0.5F + 3.0F / 800.0F);
  EXPECT_FLOAT_EQ(v[6][1], 0.0F);
  // The closing segment ends where the loop began.
  EXPECT_FLOAT_EQ(v[14][0], -0.5F);
  // A wide line gets a colour for every corner, three floats each, even though only one colour was
  // set.
  EXPECT_EQ(draws[0].colours.size(), 3U * 18U);
}

// The width is in pixels, so the same line needs a larger offset in a smaller viewport. One pixel
// to each side is 1/300 at a height of 600 and 1/150 at 300.
TEST_F(Layer, AWideLineIsWidenedForTheViewportItWasDrawnIn) {
  glLineWidth(2.0F);
  primitive(GL_LINES, 2);
  // This call flushes the first line. Widening it only afterwards, for the new size, would double
  // its width in device units.
  glViewport(0, 0, 400, 300);
  primitive(GL_LINES, 2);
  glFlush();
  const std::vector<recording::Draw> draws = recording::draws();
  ASSERT_EQ(draws.size(), 2U);
  EXPECT_FLOAT_EQ(clipVertices(draws[0])[1][1], 2.0F / 600.0F);
  EXPECT_FLOAT_EQ(clipVertices(draws[1])[1][1], 2.0F / 300.0F);
}

// A segment and the axis along which it should be widened. The choice is made in pixels: from (0,
// 0) to (0.75, 1) in 800 x 600 is 0.75 * 400 = 300 across and 1 * 300 = 300 up, a tie, which
// counts as x-major.
struct AxisCase {
  const char* name;
  int width;  // of the viewport, in pixels
  int height;
  std::array<float, 4> ends;  // ax, ay, bx, by, in device coordinates where w is 1
  bool xMajor;                // |dx| >= |dy| in pixels, as GL takes it: widened along y
  bool perspective = false;   // w = z + 1, and b at z = 1: b's x and y halved on the screen
};

// Named in the test's listing by its case.
void PrintTo(const AxisCase& c, std::ostream* out) {
  *out << c.name;
}

class WideLineAxes : public Layer, public ::testing::WithParamInterface<AxisCase> {};

// Checks that the corners move along one axis only and that the sides lie the full line width
// apart there. Picking the wrong axis breaks both checks for a slanted segment.
TEST_P(WideLineAxes, AreGlsMajorAxisInPixelsWidenedByTheLineWidthAcrossIt) {
  const AxisCase& c = GetParam();
  constexpr float kWidth = 3.0F;
  glViewport(0, 0, c.width, c.height);
  if (c.perspective) {
    // OpenGL matrices are given column by column, so the 1 at index 11 adds z to w. End b at z = 1
    // gets w = 2 and end a at z = 0 keeps w = 1.
    const GLdouble m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
    glMultMatrixd(m);
  }
  glLineWidth(kWidth);
  glBegin(GL_LINES);
  glVertex3f(c.ends[0], c.ends[1], 0.0F);
  glVertex3f(c.ends[2], c.ends[3], c.perspective ? 1.0F : 0.0F);
  glEnd();
  const std::vector<Clip> v = flushedClipVertices();
  ASSERT_EQ(v.size(), 6U);
  // Indices into a vertex: 0 is x and 1 is y. An x-major line is widened along y, so its minor
  // index is 1.
  const int minor = c.xMajor ? 1 : 0;
  const int major = 1 - minor;
  // Device coordinates span 2 over the viewport, so a distance times across / 2 is in pixels.
  const float across = static_cast<float>(minor == 1 ? c.height : c.width);
  // Two triangles a-, a+, b+ and a-, b+, b-: each corner its end moved along the minor axis
  // alone, the two sides of an end kWidth pixels apart.
  const std::array<int, 6> endOf = {0, 0, 2, 0, 2, 2};
  // The entries of endOf are offsets into ends: 0 for a, 2 for b. Clip coordinates are compared
  // before the divide, so the values match the given ends even where w is 2.
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_FLOAT_EQ(v[i][major], c.ends[endOf[i] + major]) << "corner " << i;
  }
  constexpr float kPixelTolerance = 1e-4F;
  // Corners 0 and 1 are the sides of a; 2 and 5, below, are those of b. Each is divided by its own
  // w, so the width must hold on the screen at both ends whatever their depth. The difference is
  // signed, so swapped sides fail as well.
  EXPECT_NEAR((v[1][minor] / v[1][3] - v[0][minor] / v[0][3]) * across / 2.0F, kWidth,
              kPixelTolerance);
  EXPECT_NEAR((v[2][minor] / v[2][3] - v[5][minor] / v[5][3]) * across / 2.0F, kWidth,
              kPixelTolerance);
}

// A device unit is 400 pixels across and 300 up in the 800 x 600 viewport, 300 and 400 in
// 600 x 800.
INSTANTIATE_TEST_SUITE_P(
    Layer, WideLineAxes,
    ::testing::Values(
        AxisCase{"Horizontal", 800, 600, {-0.5F, 0.0F, 0.5F, 0.0F}, true},
        AxisCase{"Vertical", 800, 600, {0.0F, -0.5F, 0.0F, 0.5F}, false},
        AxisCase{"At45DegreesInAWideViewport", 800, 600, {0.0F, 0.0F, 0.75F, 1.0F}, true},
        AxisCase{"At45DegreesDownward", 800, 600, {-0.375F, 0.5F, 0.375F, -0.5F}, true},
        AxisCase{"At45DegreesLeftward", 800, 600, {0.375F, -0.5F, -0.375F, 0.5F}, true},
        AxisCase{"At45DegreesInASquareViewport", 600, 600, {0.0F, 0.0F, 0.5F, 0.5F}, true},
        AxisCase{"At45DegreesInATallViewport", 600, 800, {0.0F, 0.0F, 1.0F, 0.75F}, true},
        AxisCase{"APixelSteeper", 800, 600, {0.0F, 0.0F, 0.75F, 301.0F / 300.0F}, false},
        AxisCase{"APixelFlatter", 800, 600, {0.0F, 0.0F, 301.0F / 400.0F, 1.0F}, true},
        // dy = 300 and one float step more, and one less.
        AxisCase{"AnUlpSteeper", 800, 600, {0.0F, 0.0F, 0.75F, 1.00000012F}, false},
        AxisCase{"AnUlpFlatter", 800, 600, {0.0F, 0.0F, 0.75F, 0.99999994F}, true},
        // 300 pixels across and 320 up, though more device units across than up.
        AxisCase{"SteepInATallViewport", 600, 800, {0.0F, 0.0F, 1.0F, 0.8F}, false},
        // 400 pixels across and 375 up, though more device units up than across.
        AxisCase{"FlatInAWideViewport", 800, 600, {0.0F, 0.0F, 1.0F, 1.25F}, true},
        // b (1, 1.2) is (0.5, 0.6) on the screen: 200 pixels back and 180 up.
        AxisCase{"AfterThePerspectiveDivide", 800, 600, {1.0F, 0.0F, 1.0F, 1.2F}, true, true}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

// With both ends equal the segment has no direction, and any division by its length would give
// infinities or NaN. It still yields six vertices, but b+ falls on a+ and b- on a-, so both
// triangles collapse.
TEST_F(Layer, AZeroLengthWideLineCoversNothing) {
  glLineWidth(3.0F);
  glBegin(GL_LINES);
  glVertex3f(0.25F, 0.25F, 0.0F);
  glVertex3f(0.25F, 0.25F, 0.0F);
  glEnd();
  const std::vector<Clip> v = flushedClipVertices();
  ASSERT_EQ(v.size(), 6U);
  for (std::size_t t = 0; t < v.size(); t += 3) {
    // Twice the signed area, from the cross product of two edges. It is exactly zero when two
    // corners coincide, so no tolerance is needed.
    const float area = (v[t + 1][0] - v[t][0]) * (v[t + 2][1] - v[t][1]) -
                       (v[t + 2][0] - v[t][0]) * (v[t + 1][1] - v[t][1]);
    EXPECT_EQ(area, 0.0F) << "triangle " << t / 3;
  }
  for (const Clip& corner : v) {
    for (const float coordinate : corner) {
      // The area uses x and y only, so this is what would catch a bad z or w.
      EXPECT_TRUE(std::isfinite(coordinate));
    }
  }
}

// Behind the eye w is negative, and dividing by it would throw the point to the opposite side of
// the screen. The segment must be cut before its direction and width are worked out on the screen.
TEST_F(Layer, AWideSegmentCrossingTheNearPlaneIsCutThere) {
  glMatrixMode(GL_PROJECTION);
  gluPerspective(90.0, 800.0 / 600.0, 1.0, 10.0);
  glMatrixMode(GL_MODELVIEW);
  glLineWidth(2.0F);
  glBegin(GL_LINES);
  glVertex3f(1.0F, 0.0F, -5.0F);  // in front of the eye
  glVertex3f(1.0F, 0.0F, 3.0F);   // behind it
  glVertex3f(0.0F, 0.0F, 2.0F);   // wholly behind
  glVertex3f(1.0F, 0.0F, 3.0F);
  glEnd();
  const std::vector<Clip> v = flushedClipVertices();
  // Six vertices, not twelve: the second segment lies wholly behind the near plane and adds
  // nothing.
  ASSERT_EQ(v.size(), 6U);
  // The far end as the projection puts it; the near end on the near plane (z = -w, at eye
  // depth 1), still at x = 1.
  EXPECT_FLOAT_EQ(v[0][3], 5.0F);
  // Corners 2, 4 and 5 are the cut end b. A 90 degree field of view at an aspect of 4/3 scales x
  // by 3/4, so eye x = 1 becomes 0.75. The line is x-major, so widening leaves that x as it is.
  for (const std::size_t near : {2U, 4U, 5U}) {
    EXPECT_NEAR(v[near][2], -v[near][3], 1e-5F);
    EXPECT_NEAR(v[near][3], 1.0F, 1e-5F);
    EXPECT_NEAR(v[near][0], 0.75F, 1e-5F);
  }
}

// --- a lost context ---

TEST_F(Layer, NothingReachesTheBackendWhileTheContextIsLost) {
  // After this the layer takes every kind of call, both thin and wide lines among them, and must
  // pass none on, not even the endFrame of a flush.
  web::loseContext();
  glClearColor(1.0F, 1.0F, 1.0F, 0.0F);
  glEnable(GL_DEPTH_TEST);
  glViewport(0, 0, 800, 600);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  primitive(GL_LINES, 2);
  glLineWidth(3.0F);
  primitive(GL_LINE_STRIP, 3);
  glDisable(GL_DEPTH_TEST);
  glFlush();
  EXPECT_TRUE(recording::calls().empty());
}

// A new context starts from WebGL's defaults, so the layer has to keep its own copy of the state
// and send it again. The line width is not sent, as the layer widens lines itself.
TEST_F(Layer, ARestoredContextIsGivenTheStateAsItStandsAndDrawsAsBefore) {
  glClearColor(0.2F, 0.4F, 0.6F, 0.8F);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  glViewport(0, 0, 400, 300);
  web::loseContext();
  // What changes while the context is lost counts too.
  glDisable(GL_CULL_FACE);
  glViewport(10, 20, 300, 200);
  glClearColor(1.0F, 1.0F, 1.0F, 0.0F);
  glLineWidth(2.0F);
  // Only calls recorded from here on are compared; the first settings of the test reached the
  // backend before the loss.
  const std::size_t before = recording::calls().size();
  web::restoreContext();
  primitive(GL_LINES, 2);
  glFlush();
  const std::vector<recording::Call> after(recording::calls().begin() + before,
                                           recording::calls().end());
  std::vector<std::pair<std::string, Ids>> seen;
  for (const recording::Call& call : after) {
    seen.emplace_back(call.name, call.args);
  }
  const std::vector<std::pair<std::string, Ids>> expected = {{"setViewport", {10, 20, 300, 200}},
                                                             {"setCapability", {GL_DEPTH_TEST, 1}},
                                                             {"setCapability", {GL_CULL_FACE, 0}},
                                                             {"setCapability", {GL_DITHER, 0}},
                                                             {"setClearColour", {}},
                                                             {"draw", {}},
                                                             {"endFrame", {}}};
  // The order of the calls is part of the check. It is fatal because the lines below use entries 4
  // and 5, the clear colour and the draw.
  ASSERT_EQ(seen, expected);
  EXPECT_EQ(after[4].rgba, (std::array<float, 4>{1.0F, 1.0F, 1.0F, 0.0F}));
  EXPECT_FLOAT_EQ(clipVertices(after[5].draw)[1][1], 2.0F / 200.0F) << "widened for 300 x 200";
}

// --- matrices ---

TEST_F(Layer, EveryMatrixCallReachesTheNextDraw) {
  const std::vector<std::function<void()>> changes = {
      [] { glTranslated(1.0, 2.0, 3.0); },
      [] { glRotated(30.0, 0.0, 0.0, 1.0); },
      [] {
        const GLdouble m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
        glMultMatrixd(m);
      },
      [] { gluLookAt(1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0); },
      [] {
        // The switch back to GL_MODELVIEW matters: the push, pop and load that follow are meant
        // for that stack.
        glMatrixMode(GL_PROJECTION);
        gluPerspective(45.0, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
      },
      [] {
        // The push alone leaves the matrix as it was; the translation makes this draw differ and
        // gives the pop something to undo.
        glPushMatrix();
        glTranslated(0.0, 1.0, 0.0);
      },
      [] { glPopMatrix(); },
      [] { glLoadIdentity(); },
  };
  primitive(GL_LINES, 2);
  for (const auto& change : changes) {
    change();
    primitive(GL_LINES, 2);
  }
  glFlush();
  std::vector<std::array<float, 16>> seen;
  for (const recording::Draw& draw : recording::draws()) {
    seen.push_back(draw.mvp);
  }
  // One draw comes before the first change, so seen[i] is the matrix after changes[i - 1]: seen[5]
  // follows the projection and seen[7] the pop.
  ASSERT_EQ(seen.size(), changes.size() + 1);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_NE(seen[i], seen[i - 1]) << "draw " << i;
  }
  EXPECT_EQ(seen[7], seen[5]) << "the pop brings back the matrix before the push";
}

// --- a primitive longer than a batch ---

// A line as its two vertices, a triangle as its three turned so that the least comes first,
// keeping its winding; -1 past the end.
using Shape = std::array<int, 3>;

// Turning the three ids gives one form to triangles that differ only in their starting vertex: (4,
// 2, 3) and (2, 3, 4) both give {2, 3, 4}. A swap of two ids would reverse the winding, so (2, 4,
// 3) stays different. The ids have to be distinct.
Shape triangle(int a, int b, int c) {
  if (b < a && b < c) {
    return {b, c, a};
  }
  if (c < a && c < b) {
    return {c, a, b};
  }
  return {a, b, c};
}

// Every second triangle of a strip has its first two vertices swapped to keep one winding: ids 0
// to 3 give {0, 1, 2} and {1, 3, 2}. The parity counts from the start of the run, so a strip
// continued in a new run at an odd triangle would come out reversed.
void stripTriangles(const Ids& v, std::vector<Shape>& out) {
  for (std::size_t i = 0; i + 2 < v.size(); ++i) {
    out.push_back(i % 2 == 0 ? triangle(v[i], v[i + 1], v[i + 2])
                             : triangle(v[i + 1], v[i], v[i + 2]));
  }
}

// The lines and triangles WebGL draws from the recorded draws.
std::vector<Shape> drawnShapes(const std::vector<recording::Draw>& draws) {
  std::vector<Shape> out;
  for (const recording::Draw& draw : draws) {
    const Ids ids = idsOf(draw);
    // Runs are taken one at a time because nothing connects the end of one to the start of the
    // next. The firsts and counts are in vertices, which idsOf has already reduced to one id each.
    for (std::size_t run = 0; run < draw.firsts.size(); ++run) {
      const Ids v(ids.begin() + draw.firsts[run],
                  ids.begin() + draw.firsts[run] + draw.counts[run]);
      switch (draw.mode) {
        case GL_LINES:
          for (std::size_t i = 0; i + 1 < v.size(); i += 2) out.push_back({v[i], v[i + 1], -1});
          break;
        case GL_LINE_STRIP:
          for (std::size_t i = 0; i + 1 < v.size(); ++i) out.push_back({v[i], v[i + 1], -1});
          break;
        case GL_TRIANGLES:
          for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
            out.push_back(triangle(v[i], v[i + 1], v[i + 2]));
          }
          break;
        case GL_TRIANGLE_STRIP:
          stripTriangles(v, out);
          break;
        case GL_TRIANGLE_FAN:
          for (std::size_t i = 1; i + 1 < v.size(); ++i)
            out.push_back(triangle(v[0], v[i], v[i + 1]));
          break;
        default:
          // Reached for modes WebGL lacks, such as quads, and for any other that no case above
          // expands.
          ADD_FAILURE() << "mode " << draw.mode;
      }
    }
  }
  return out;
}

// The lines and triangles of a primitive as GL 1 defines them, of count vertices from first.
void glShapes(GLenum mode, int first, int count, std::vector<Shape>& out) {
  // The ids follow those primitive gives for the same count and first id, so the result can be
  // compared with what drawnShapes reads back.
  Ids v(count);
  for (int i = 0; i < count; ++i) v[i] = first + i;
  switch (mode) {
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
      for (int i = 0; i + 1 < count; ++i) out.push_back({v[i], v[i + 1], -1});
      // The closing line goes from the last vertex to the first and comes last, since shapes are
      // compared in order. It needs at least one vertex.
      if (mode == GL_LINE_LOOP) out.push_back({v[count - 1], v[0], -1});
      break;
    case GL_LINES:
      for (int i = 0; i + 1 < count; i += 2) out.push_back({v[i], v[i + 1], -1});
      break;
    case GL_TRIANGLES:
      for (int i = 0; i + 2 < count; i += 3) out.push_back(triangle(v[i], v[i + 1], v[i + 2]));
      break;
    case GL_TRIANGLE_STRIP:
      stripTriangles(v, out);
      break;
    case GL_QUAD_STRIP:
      // An odd last vertex completes no quad and would otherwise add one triangle too many.
      v.resize(count - count % 2);
      stripTriangles(v, out);
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      for (int i = 1; i + 1 < count; ++i) out.push_back(triangle(v[0], v[i], v[i + 1]));
      break;
    case GL_QUADS:
      for (int i = 0; i + 3 < count; i += 4) {
        // The same diagonal as the layer's, from the quad's first vertex to its third; the other
        // split would cover the quad with different triangles.
        out.push_back(triangle(v[i], v[i + 1], v[i + 2]));
        out.push_back(triangle(v[i], v[i + 2], v[i + 3]));
      }
      break;
    default:
      ADD_FAILURE() << "mode " << mode;
  }
}

// A mode to be drawn across batch boundaries. The number of vertices before it shifts where those
// boundaries fall within the long primitive, which is why triangle strips have both an even and an
// odd start.
struct LongCase {
  const char* name;
  GLenum mode;
  int before;  // vertices of a short primitive of the same mode first, so that the long one
               // starts part of the way into its batch
};

// Named in the test's listing by its case.
void PrintTo(const LongCase& c, std::ostream* out) {
  *out << c.name;
}

class LongPrimitives : public Layer, public ::testing::WithParamInterface<LongCase> {};

// At a boundary a strip must repeat its last vertices, a fan or polygon its first, and a loop must
// still know its first vertex at the very end. Comparing whole lists of shapes catches one that is
// lost, doubled, reversed or out of order.
TEST_P(LongPrimitives, GoOnAcrossBatchesWithEveryLineAndTriangleDrawnOnce) {
  const LongCase& c = GetParam();
  const int count = (1 << 21) + 5;  // two batches and more
  primitive(c.mode, c.before);
  // Ids go on from the short primitive's, so each vertex of the test has its own and a shape
  // joining the two primitives would show.
  primitive(c.mode, count, c.before);
  glFlush();
  const std::vector<recording::Draw> draws = recording::draws();
  EXPECT_GE(draws.size(), 3U);
  std::vector<Shape> expected;
  glShapes(c.mode, 0, c.before, expected);
  glShapes(c.mode, c.before, count, expected);
  const std::vector<Shape> drawn = drawnShapes(draws);
  // Stops at the first difference or at the end of the shorter list, so lists of unequal length
  // can be compared.
  const auto difference =
      std::mismatch(drawn.begin(), drawn.end(), expected.begin(), expected.end());
  EXPECT_EQ(drawn.size(), expected.size());
  // Either iterator may be at its end, where it must not be read. That happens when one list
  // merely goes on longer, which the size check above reports. Only the first difference is
  // printed, as the lists can hold millions of shapes.
  if (difference.first != drawn.end() && difference.second != expected.end()) {
    ADD_FAILURE() << "shape " << difference.first - drawn.begin() << " is "
                  << (*difference.first)[0] << " " << (*difference.first)[1] << " "
                  << (*difference.first)[2] << ", GL draws " << (*difference.second)[0] << " "
                  << (*difference.second)[1] << " " << (*difference.second)[2];
  }
}

// The long count, 2097157, is odd and leaves a remainder of 1 when divided by 3 or 4, so the
// lines, triangles, quads and quad strip cases also drop one vertex at the end.
INSTANTIATE_TEST_SUITE_P(
    Layer, LongPrimitives,
    ::testing::Values(LongCase{"Lines", GL_LINES, 2}, LongCase{"LineStrip", GL_LINE_STRIP, 3},
                      LongCase{"LineLoop", GL_LINE_LOOP, 3}, LongCase{"Triangles", GL_TRIANGLES, 3},
                      LongCase{"TriangleStripFromAnEvenStart", GL_TRIANGLE_STRIP, 4},
                      LongCase{"TriangleStripFromAnOddStart", GL_TRIANGLE_STRIP, 3},
                      LongCase{"Fan", GL_TRIANGLE_FAN, 3}, LongCase{"Quads", GL_QUADS, 4},
                      LongCase{"QuadStrip", GL_QUAD_STRIP, 4}, LongCase{"Polygon", GL_POLYGON, 3}),
    [](const ::testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

}  // namespace
