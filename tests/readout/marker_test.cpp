// The projection marker's drawing and its four state lines.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readout/projection_marker.h"
#include "shell/viewer_state.h"
#include "support/gl_recorder.h"

namespace {

using Args = std::vector<double>;
using Lines = std::vector<std::string>;

// The marker reads module-level state that outlives a test, so SetUp restores the values these
// tests depend on and empties the recorder. Each test then changes what it needs and calls draw(),
// which returns the console lines while the GL calls stay in the recorder.
class Marker : public ::testing::Test {
 protected:
  void SetUp() override {
    projectionVector.set(0.5F, 0.5F, 0.5F, 1.0F);
    camera.reset();
    globalStep = 0.0F;
    showComponents = 0;
    recorder::reset();
  }

  Lines draw() {
    ConsoleCapture console;
    // The argument is the fourth coordinate of the point (0, 0, 0, 3). Its projection is -3 * v /
    // v.q, so the initial vector gives -1.5 on each axis.
    drawProjectionMarker(3.0F);
    return console.lines();
  }
};

TEST_F(Marker, InitialStateDrawsSphereAndLineAndWritesFourLines) {
  EXPECT_EQ(draw(), (Lines{"Projection Vector (x,y,z,q) (0.5 , 0.5 , 0.5 , 1)",
                           "Q 3D Projection (x,y,z) (-1.5 , -1.5 , -1.5)",
                           "Eye (x,y,z)  -1.6    5     2", "GLOBAL STEP 0"}));
  const auto& c = recorder::calls();
  ASSERT_EQ(recorder::names(),
            (Lines{"glColor3f", "glPushMatrix", "glTranslated", "glutSolidSphere", "glPopMatrix",
                   "glBegin", "glVertex3d", "glVertex3d", "glEnd"}));
  EXPECT_EQ(c[0].args, (Args{1, 0, 1}));
  EXPECT_EQ(c[2].args, (Args{-1.5, -1.5, -1.5}));
  EXPECT_EQ(c[3].args, (Args{0.1, 10, 10}));
  EXPECT_EQ(c[5].args, Args{GL_LINES});
  EXPECT_EQ(c[6].args, (Args{0, 0, 0}));
  EXPECT_EQ(c[7].args, (Args{-1.5, -1.5, -1.5}));
}

// The components come after the nine calls of the plain marker: glBegin, three groups of one
// colour and four vertices, and glEnd, 17 in all.
TEST_F(Marker, ComponentsAddSixColouredSegmentsInOneBlock) {
  showComponents = 1;
  // Three different components give the point (-1.5, 3, -0.75), so swapped coordinates cannot pass
  // unnoticed.
  projectionVector.set(0.5F, -1.0F, 0.25F, 1.0F);
  draw();
  const auto& c = recorder::calls();
  ASSERT_EQ(c.size(), 9U + 17);
  // The tail starts at index 9, just past the glEnd of the plain marker; the size asserted above
  // makes the range valid.
  const std::vector<GlCall> tail(c.begin() + 9, c.end());
  const double x = -1.5;
  const double y = 3.0;
  const double z = -0.75;
  // Each coordinate different: the sphere and the line go to (x, y, z), in that order.
  EXPECT_EQ(c[2].args, (Args{x, y, z}));
  EXPECT_EQ(c[7].args, (Args{x, y, z}));
  // For each axis the first segment joins the point's foot on that axis to the point, and the
  // second joins the foot to the origin.
  const std::vector<std::pair<std::string, Args>> expected = {{"glBegin", {GL_LINES}},
                                                              {"glColor3f", {1, 0, 0}},
                                                              {"glVertex3d", {x, 0, 0}},
                                                              {"glVertex3d", {x, y, z}},
                                                              {"glVertex3d", {x, 0, 0}},
                                                              {"glVertex3d", {0, 0, 0}},
                                                              {"glColor3f", {0, 1, 0}},
                                                              {"glVertex3d", {0, y, 0}},
                                                              {"glVertex3d", {x, y, z}},
                                                              {"glVertex3d", {0, y, 0}},
                                                              {"glVertex3d", {0, 0, 0}},
                                                              {"glColor3f", {0, 0, 1}},
                                                              {"glVertex3d", {0, 0, z}},
                                                              {"glVertex3d", {x, y, z}},
                                                              {"glVertex3d", {0, 0, z}},
                                                              {"glVertex3d", {0, 0, 0}},
                                                              {"glEnd", {}}};
  for (size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(tail[n].name, expected[n].first) << n;
    EXPECT_EQ(tail[n].args, expected[n].second) << n;
  }
}

TEST_F(Marker, StateLinesCutTheirNumbersButNotTheGlobalStep) {
  for (int n = 0; n < 6; ++n) {
    // Six separate subtractions matter, because their rounding errors add up: x ends slightly
    // above -0.1 and is cut to -0.09.
    projectionVector.x -= 0.1F;
  }
  // q falls just under 0.9 and prints as 0.89. The projected x is then about 0.3 / 0.9, cut to
  // 0.33, and y and z are about -1.5 / 0.9, cut to -1.66 and not rounded to -1.67.
  projectionVector.q -= 0.1F;
  // A zero rotation puts the eye on the reset angles, near (-1.50, 5.01, 2.06), which gives values
  // whose cut differs from rounding.
  camera.rotate(0.0F, 0.0F);
  globalStep = -3.0F;
  EXPECT_EQ(draw(), (Lines{"Projection Vector (x,y,z,q) (-0.09 , 0.5 , 0.5 , 0.89)",
                           "Q 3D Projection (x,y,z) (0.33 , -1.66 , -1.66)",
                           "Eye (x,y,z)  -1.49    5     2.06", "GLOBAL STEP -3"}));
  globalStep = 0.25F;
  EXPECT_EQ(draw().back(), "GLOBAL STEP 0.25");
}

TEST_F(Marker, FourthComponentPushedThroughZeroPrintsTheValuesThemselves) {
  // "q" twice, then "f" ten times: 100 times the projected x lies far beyond an integer.
  projectionVector.x += 0.1F;
  projectionVector.x += 0.1F;
  for (int n = 0; n < 10; ++n) {
    // Ten steps do not end on zero but near -7e-8. The vector line shows that as 0, while the
    // division by it yields about 2.1 / 7e-8, far too large to be scaled by 100 into an int, so
    // the number is printed uncut.
    projectionVector.q -= 0.1F;
  }
  const Lines lines = draw();
  // Asserted because the lines are indexed next.
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0], "Projection Vector (x,y,z,q) (0.7 , 0.5 , 0.5 , 0)");
  EXPECT_EQ(lines[1], "Q 3D Projection (x,y,z) (2.81857e+07 , 2.01327e+07 , 2.01327e+07)");

  // With q exactly 0 each quotient is a positive number over zero, and subtracting that infinity
  // from 0 gives -inf.
  projectionVector.q = 0.0F;
  EXPECT_EQ(draw()[1], "Q 3D Projection (x,y,z) (-inf , -inf , -inf)");
  // The three components cover the three outcomes: 0/0 is NaN, 1.5/0 ends as -inf and -1.5/0 as
  // inf.
  projectionVector.set(0.0F, 0.5F, -0.5F, 0.0F);
  // 0/0 has its sign bit set on x86-64; glibc prints that sign, MinGW's C runtime does not. On
  // arm64 0/0 is the default NaN, whose sign bit is clear.
#if defined(_WIN32) || defined(__aarch64__)
  EXPECT_EQ(draw()[1], "Q 3D Projection (x,y,z) (nan , -inf , inf)");
#else
  EXPECT_EQ(draw()[1], "Q 3D Projection (x,y,z) (-nan , -inf , inf)");
#endif
}

}  // namespace
