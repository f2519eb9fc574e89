// The program's own work per wireframe: drawHypersphere with the GL entry points going to a null
// sink, side by side with the nine-trigonometric-calls-per-vertex reading of the same formula.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "bench/null_gl.h"
#include "bench/report_ratios.h"
#include "geometry/vectors.h"
#include "shell/viewer_state.h"
#include "tests/support/reference_sphere.h"

namespace {

void drawHypersphereNineTrigPerVertex(int s, Vec4 v) {
  const int m = 360 / s;
  const int h = 180 / s;
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      glBegin(GL_LINE_STRIP);
      for (int k = 0; k <= h; ++k) {
        const Vec3 image = referenceImage(i, j, k, s, v);
        glVertex3d(image.x, image.y, image.z);
      }
      glEnd();
    }
  }
}

void ownWork(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  meridianStepIndex = index;
  projectionVector.set(0.5F, 0.5F, 0.5F, 1.0F);
  timeSideBySide(
      state, "tabled", [] { drawHypersphere(); }, "nineTrig",
      [index] { drawHypersphereNineTrigPerVertex(kMeridianSteps[index], projectionVector); });
  benchmark::DoNotOptimize(nullGlSink());
}

// Step indexes 0 (1 degree, the finest), 4 (5 degrees) and 11 (18 degrees, the initial step).
BENCHMARK(ownWork)
    ->ArgName("stepIndex")
    ->Arg(0)
    ->Arg(4)
    ->Arg(11)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
