// Whole wireframe frames in a real GL context (run it under an X server: scripts/bench.sh starts
// one), beside the floor: the same GL calls issued from samples computed beforehand, which is
// what any immediate-mode drawing of this wireframe must pay the driver.
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/report_ratios.h"
#include "geometry/vectors.h"
#include "shell/frame.h"
#include "shell/viewer_state.h"
#include "tests/support/reference_sphere.h"

namespace {

// The vertices of one wireframe, from the reference formula, computed before the timing.
std::vector<float> precomputed;

struct Strips {
  int count;
  int vertices;
};

// Both divisions are whole: at s = 18, m is 20 and h is 10, giving 400 strips of 11 vertices,
// 13200 floats in all. The vertices lie end to end with k fastest, then j, then i, and
// drawPrecomputed relies on that order.
Strips precompute(int s, Vec4 v) {
  precomputed.clear();
  const int m = 360 / s;
  const int h = 180 / s;
  // At s = 1 this is 360 * 360 * 181 * 3, about 70 million floats.
  precomputed.reserve(static_cast<size_t>(m) * m * (h + 1) * 3);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      for (int k = 0; k <= h; ++k) {
        const Vec3 image = referenceImage(i, j, k, s, v);
        precomputed.insert(precomputed.end(), {image.x, image.y, image.z});
      }
    }
  }
  return {m * m, h + 1};
}

void beginFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLineWidth(1.0F);
  glColor3f(0.0F, 0.0F, 0.0F);
}

void endFrame() {
  glFlush();
  glutSwapBuffers();
  // Waits until GL has carried out the frame, so its cost falls in the timing of the work that
  // issued it.
  glFinish();
}

// The pointer runs on from strip to strip, so the counts must be the ones precompute returned for
// the samples now held.
void drawPrecomputed(Strips strips) {
  const float* vertex = precomputed.data();
  for (int strip = 0; strip < strips.count; ++strip) {
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k < strips.vertices; ++k, vertex += 3) {
      glVertex3d(vertex[0], vertex[1], vertex[2]);
    }
    glEnd();
  }
}

void frameAndFloor(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  // drawHypersphere takes no arguments; the index and vector set here also feed precompute, so
  // both sides work from the same values.
  meridianStepIndex = index;
  projectionVector.set(0.5F, 0.5F, 0.5F, 1.0F);
  const Strips strips = precompute(kMeridianSteps[index], projectionVector);
  timeSideBySide(
      state, "frame",
      [] {
        beginFrame();
        drawHypersphere();
        endFrame();
      },
      "floor",
      [strips] {
        beginFrame();
        drawPrecomputed(strips);
        endFrame();
      });
  precomputed = {};
}

BENCHMARK(frameAndFloor)
    ->ArgName("stepIndex")
    ->Arg(11)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
// One iteration draws both versions, here 129600 strips of 181 vertices each, so the count is
// fixed instead of grown to fill a minimum time.
BENCHMARK(frameAndFloor)
    ->ArgName("stepIndex")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

void display() {}

}  // namespace

int main(int argc, char** argv) {
  // GLUT takes its own options out of argv first; otherwise the check for unrecognized arguments
  // below would reject them.
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(800, 600);
  // Creates the GL context, which the gl calls below need.
  glutCreateWindow("frame_bench");
  glutDisplayFunc(display);
  glClearColor(1.0F, 1.0F, 1.0F, 0.0F);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldOfView, 800.0 / 600.0, kNearPlane, kFarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(kStartEye.x, kStartEye.y, kStartEye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glViewport(0, 0, 800, 600);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
