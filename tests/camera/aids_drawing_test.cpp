// The camera's reference aids against the recording GL stand-in.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/orbit_camera.h"
#include "support/gl_recorder.h"

namespace {

using Calls = std::vector<std::string>;

// With the three flags set the call list is 31 long: the line width, ten calls for x, ten for y,
// nine for z and the width again. The z axis is one call shorter because glutSolidCone already
// points along +z and needs no glRotated.
TEST(CameraAids, AxesHaveColoursConesAndWidths) {
  recorder::reset();
  drawAxes(1, 1, 1, 2);
  const Calls expected = {"glLineWidth",   "glColor3f",     "glBegin",      "glVertex3d",
                          "glVertex3d",    "glEnd",         "glPushMatrix", "glTranslated",
                          "glRotated",     "glutSolidCone", "glPopMatrix",  "glColor3f",
                          "glBegin",       "glVertex3d",    "glVertex3d",   "glEnd",
                          "glPushMatrix",  "glTranslated",  "glRotated",    "glutSolidCone",
                          "glPopMatrix",   "glColor3f",     "glBegin",      "glVertex3d",
                          "glVertex3d",    "glEnd",         "glPushMatrix", "glTranslated",
                          "glutSolidCone", "glPopMatrix",   "glLineWidth"};
  // The names are asserted first, so that the fixed indices up to c[30] below exist and refer to
  // the calls they are meant for.
  ASSERT_EQ(recorder::names(), expected);
  const auto& c = recorder::calls();
  using Args = std::vector<double>;
  EXPECT_EQ(c[0].args, Args{3.0});
  EXPECT_EQ(c[1].args, (Args{1, 0, 0}));
  EXPECT_EQ(c[2].args, Args{GL_LINES});
  EXPECT_EQ(c[4].args, (Args{2, 0, 0}));
  EXPECT_EQ(c[7].args, (Args{2, 0, 0}));
  // A quarter turn about y carries the cone's +z direction onto +x; the -90 degrees about x
  // further down carry it onto +y.
  EXPECT_EQ(c[8].args, (Args{90, 0, 1, 0}));
  EXPECT_EQ(c[9].args, (Args{0.1, 0.5, 12, 9}));
  EXPECT_EQ(c[11].args, (Args{0, 1, 0}));
  EXPECT_EQ(c[14].args, (Args{0, 2, 0}));
  EXPECT_EQ(c[18].args, (Args{-90, 1, 0, 0}));
  EXPECT_EQ(c[19].args, (Args{0.1, 0.6, 12, 9}));  // the taller y arrowhead
  EXPECT_EQ(c[21].args, (Args{0, 0, 1}));
  EXPECT_EQ(c[24].args, (Args{0, 0, 2}));
  EXPECT_EQ(c[27].args, (Args{0, 0, 2}));
  EXPECT_EQ(c[28].args, (Args{0.1, 0.5, 12, 9}));
  EXPECT_EQ(c[30].args, Args{1.0});
}

// A flag of 0 drops an axis's segment and cone but not its glColor3f, so 5 of the 31 calls remain.
TEST(CameraAids, HiddenAxesStillSetTheirColours) {
  recorder::reset();
  drawAxes(0, 0, 0, 2);
  EXPECT_EQ(recorder::names(),
            (Calls{"glLineWidth", "glColor3f", "glColor3f", "glColor3f", "glLineWidth"}));
}

TEST(CameraAids, GridEmitsEachPlaneInOrderInOneBlock) {
  recorder::reset();
  drawGrid(1, 1, 1, 3);
  const auto& c = recorder::calls();
  // One colour, one glBegin, 3 planes of 7 values of j with 4 vertices each, and one glEnd: 87
  // calls, with the vertices at indices 2 to 85.
  ASSERT_EQ(c.size(), 2U + 3 * 7 * 4 + 1);
  EXPECT_EQ(c[0].name, "glColor3f");
  // The expected values are float literals because 0.1F widened to double differs from the double
  // 0.1, and the comparison is exact.
  EXPECT_EQ(c[0].args, (std::vector<double>{0.1F, 0.1F, 0.1F}));
  EXPECT_EQ(c[1].name, "glBegin");
  EXPECT_EQ(c.back().name, "glEnd");
  // Every vertex of the block, plane by plane, j from -3 to 3.
  std::vector<std::vector<double>> expected;
  // Each j gives two segments of the plane z = 0, one at y = j and one at x = j. The two loops
  // that follow do the same for x = 0 and y = 0.
  for (int j = -3; j <= 3; ++j) {
    expected.insert(expected.end(),
                    {{-3, double(j), 0}, {3, double(j), 0}, {double(j), -3, 0}, {double(j), 3, 0}});
  }
  for (int j = -3; j <= 3; ++j) {
    expected.insert(expected.end(),
                    {{0, -3, double(j)}, {0, 3, double(j)}, {0, double(j), -3}, {0, double(j), 3}});
  }
  for (int j = -3; j <= 3; ++j) {
    expected.insert(expected.end(),
                    {{-3, 0, double(j)}, {3, 0, double(j)}, {double(j), 0, -3}, {double(j), 0, 3}});
  }
  for (size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(c[2 + n].name, "glVertex3d");
    EXPECT_EQ(c[2 + n].args, expected[n]) << "vertex " << n;
  }
}

TEST(CameraAids, EachAidDrawsOnlyWhenItsFlagIsOne) {
  OrbitCamera camera{};
  camera.reset();
  camera.center.set(1.0F, 2.0F, 3.0F);
  // 2 and -1 count as true in C++ yet must draw nothing, so a plain truth test of the flag would
  // fail here.
  for (const int flag : {0, 2, -1}) {
    camera.showTarget = flag;
    camera.showGrid = flag;
    camera.showAxes = flag;
    recorder::reset();
    camera.drawTargetIfShown();
    camera.drawGridIfShown();
    camera.drawAxesIfShown();
    EXPECT_TRUE(recorder::calls().empty()) << flag;
  }
  camera.showTarget = 1;
  recorder::reset();
  camera.drawTargetIfShown();
  EXPECT_EQ(recorder::names(),
            (Calls{"glColor3f", "glPushMatrix", "glTranslated", "glutWireSphere", "glPopMatrix"}));
  EXPECT_EQ(recorder::calls()[2].args, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(recorder::calls()[3].args, (std::vector<double>{0.1, 10, 10}));
  camera.showGrid = 1;
  camera.showAxes = 1;
  recorder::reset();
  camera.drawGridIfShown();
  camera.drawAxesIfShown();
  // 87 calls for a grid reaching from -3 to 3, as counted above, plus 31 for the axes.
  EXPECT_EQ(recorder::calls().size(), (2U + 84 + 1) + 31);
}

}  // namespace
