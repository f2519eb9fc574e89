// Scene set-up and the frame routine: the calls and the report of one frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/frame.h"
#include "shell/viewer_state.h"
#include "support/gl_recorder.h"
#include "support/viewer_reset.h"

namespace {

using Lines = std::vector<std::string>;
using Args = std::vector<double>;

// The other tests pick lines from this list by index: 0 opens the frame, 1 to 4 belong to the
// projection marker, 5 to the wireframe, and 6 and 7 close the frame.
const Lines kFirstFrame = {"           Start Draw           ",
                           "Projection Vector (x,y,z,q) (0.5 , 0.5 , 0.5 , 1)",
                           "Q 3D Projection (x,y,z) (-1.5 , -1.5 , -1.5)",
                           "Eye (x,y,z)  -1.6    5     2",
                           "GLOBAL STEP 0",
                           "Number of meridians 20",
                           "-----------End Draw-----------",
                           "=============================="};

// Only the console text is captured afresh here. The GL calls add to what the recorder already
// holds, so a test that draws a second frame resets the recorder first.
Lines frame() {
  ConsoleCapture console;
  onDisplay();
  return console.lines();
}

// The calls of a frame with the long runs of vertices folded, to read the order at a glance.
Lines foldedCalls() {
  Lines folded;
  for (const std::string& name : recorder::names()) {
    // Only a vertex directly after another vertex is skipped, so a strip of 11 vertices becomes
    // glBegin, one glVertex3d and glEnd, and the order of the other calls is kept.
    if (name == "glVertex3d" && !folded.empty() && folded.back() == "glVertex3d") {
      continue;
    }
    folded.push_back(name);
  }
  return folded;
}

TEST(Scene, InitSceneSetsStateCameraAndProjection) {
  // The camera is blanked and the step index set to 0 so that the values checked below must come
  // from initScene().
  camera = OrbitCamera{};
  meridianStepIndex = 0;
  recorder::reset();
  initScene();
  EXPECT_EQ(meridianStepIndex, 11);
  EXPECT_EQ(projectionVector.x, 0.5F);
  EXPECT_EQ(projectionVector.q, 1.0F);
  EXPECT_EQ(globalStep, 0.0F);
  EXPECT_EQ(camera.eye.x, -1.6F);
  EXPECT_EQ(camera.showAxes, 1);
  ASSERT_EQ(recorder::names(), (Lines{"glMatrixMode", "glLoadIdentity", "gluPerspective"}));
  EXPECT_EQ(recorder::calls()[0].args, Args{GL_PROJECTION});
  // The aspect ratio must be a double quotient: 4/3 rounded to float would not compare equal.
  EXPECT_EQ(recorder::calls()[2].args, (Args{50.0, 800.0 / 600.0, 0.3, 300.0}));
}

TEST(Frame, FirstFrameCallsInOrderAndWritesItsEightLines) {
  startViewerAfresh();
  EXPECT_EQ(frame(), kFirstFrame);
  const Lines calls = foldedCalls();
  // The glLineWidth that ends this list is the first call of the axes, which shows that they
  // follow gluLookAt directly when the grid is off.
  const Lines head = {"glMatrixMode", "glLoadIdentity", "glClear", "gluLookAt", "glLineWidth"};
  ASSERT_TRUE(std::equal(head.begin(), head.end(), calls.begin()));
  const Lines tail = {"glEnd", "glFlush", "glutSwapBuffers"};
  // Comparing from the back checks the end of the frame whatever its length; the glEnd is that of
  // the last wireframe strip.
  ASSERT_TRUE(std::equal(tail.rbegin(), tail.rend(), calls.rbegin()));
  const auto& c = recorder::calls();
  EXPECT_EQ(c[0].args, Args{GL_MODELVIEW});
  EXPECT_EQ(c[2].args, Args{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT});
  EXPECT_EQ(c[3].args, (Args{-1.6F, 5, 2, 0, 0, 0, 0, 1, 0}));
  // Axes (three cones), then the marker's sphere, then black at width 1 for the wireframe.
  const auto names = recorder::names();
  const auto sphere = std::find(names.begin(), names.end(), "glutSolidSphere");
  ASSERT_NE(sphere, names.end());
  EXPECT_EQ(std::count(names.begin(), sphere, "glutSolidCone"), 3);
  // GL_LINE_STRIP marks the wireframe, since the axes and the marker's line open their blocks with
  // GL_LINES. The name is tested first, so args[0] is read only for glBegin.
  const auto firstStrip = std::find_if(c.begin(), c.end(), [](const GlCall& call) {
    return call.name == "glBegin" && call.args[0] == GL_LINE_STRIP;
  });
  ASSERT_NE(firstStrip, c.end());
  // Names and calls run in parallel, so offsets into the two lists can be compared.
  EXPECT_GT(firstStrip - c.begin(), sphere - names.begin());
  EXPECT_EQ((firstStrip - 2)->name, "glLineWidth");
  EXPECT_EQ((firstStrip - 2)->args, Args{1.0});
  EXPECT_EQ((firstStrip - 1)->name, "glColor3f");
  EXPECT_EQ((firstStrip - 1)->args, (Args{0, 0, 0}));
  // 20 meridians give 20 * 20 strips.
  EXPECT_EQ(recorder::lineStrips().size(), 400U);
}

TEST(Frame, GridIsDrawnBeforeTheAxes) {
  startViewerAfresh();
  camera.showGrid = 1;
  frame();
  const auto& c = recorder::calls();
  // The grid is recognised by its grey, which is its first call, so the call just before it must
  // be the gluLookAt.
  const auto grey = std::find_if(c.begin(), c.end(), [](const GlCall& call) {
    return call.name == "glColor3f" && call.args == Args{0.1F, 0.1F, 0.1F};
  });
  const auto firstCone = std::find_if(
      c.begin(), c.end(), [](const GlCall& call) { return call.name == "glutSolidCone"; });
  ASSERT_NE(grey, c.end());
  EXPECT_LT(grey, firstCone);
  EXPECT_EQ((grey - 1)->name, "gluLookAt");
}

TEST(Frame, HiddenPartsDropTheirDrawingAndLines) {
  startViewerAfresh();
  camera.showAxes = 0;
  showComponents = 1;
  // Hiding the axes hides the marker as well: its four lines are gone, and its component segments
  // are not drawn although showComponents is 1.
  EXPECT_EQ(frame(), (Lines{kFirstFrame[0], kFirstFrame[5], kFirstFrame[6], kFirstFrame[7]}));
  const auto names = recorder::names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "glutSolidCone"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "glutSolidSphere"), 0);
  // The frame leaves the flag alone, so the components return together with the axes.
  EXPECT_EQ(showComponents, 1);

  showHypersphere = 0;
  recorder::reset();
  EXPECT_EQ(frame(), (Lines{kFirstFrame[0], kFirstFrame[6], kFirstFrame[7]}));
  // With both parts off, the line width and colour calls that go with them disappear too, leaving
  // only the set-up of the view and the buffer swap.
  EXPECT_EQ(recorder::names(), (Lines{"glMatrixMode", "glLoadIdentity", "glClear", "gluLookAt",
                                      "glFlush", "glutSwapBuffers"}));

  camera.showAxes = 1;
  recorder::reset();
  const Lines lines = frame();
  // The opening line, the marker's four and the two closing ones make 7; without the wireframe
  // there is no meridian count, and index 4 is still the marker's last line.
  EXPECT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[4], "GLOBAL STEP 0");
}

}  // namespace
