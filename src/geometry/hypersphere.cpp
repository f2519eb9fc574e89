// The sampled wireframe of the unit hypersphere, projected along projectionVector.
#include <GL/gl.h>

#include <cmath>
#include <iostream>

#include "geometry/vectors.h"
#include "shell/viewer_state.h"

#if !defined(ORVANTA_ALTERNATE_ORDER)
#error "ORVANTA_ALTERNATE_ORDER must be defined to 0 (primary order) or 1 (alternate order)"
#endif

namespace {

constexpr int kMaxAngles = 360;    // 360 / the smallest step
constexpr int kMaxVertices = 181;  // 180 / the smallest step + 1

// Degrees to radians as the wireframe has always formed them: the integer degrees times a
// single-precision pi, then divided by 180 in double and stored as float.
float toRadians(int degrees) {
  return static_cast<float>(static_cast<float>(degrees) * 3.1415927F / 180.0);
}

}  // namespace

void drawHypersphere() {
  const int s = kMeridianSteps[meridianStepIndex];  // degrees
  const int m = 360 / s;
  const int h = 180 / s;  // truncated for 8, 24, 40, 72 and 120: psi stops short of 180
  std::cout << "Number of meridians " << m << std::endl;

  // phi, theta and psi are all n * s degrees with 0 <= n < m, so one table of m sines and cosines
  // gives every product below exactly as calling sin and cos per vertex would.
  double sine[kMaxAngles];
  double cosine[kMaxAngles];
  for (int n = 0; n < m; ++n) {
    const double angle = toRadians(n * s);
    sine[n] = std::sin(angle);
    cosine[n] = std::cos(angle);
  }

  const Vec4 v = projectionVector;
  // One strip's projected vertices, formed first in a loop the compiler can vectorise, then
  // handed to GL. Sized for the finest step, so memory stays the same whatever the step.
  float imageX[kMaxVertices];
  float imageY[kMaxVertices];
  float imageZ[kMaxVertices];
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      const double sinThetaCosPhi = sine[j] * cosine[i];
      const double sinThetaSinPhi = sine[j] * sine[i];
      const double cosTheta = cosine[j];
      for (int k = 0; k <= h; ++k) {
        Vec4 p{};
        p.x = static_cast<float>(sine[k] * sinThetaCosPhi);
        p.y = static_cast<float>(sine[k] * sinThetaSinPhi);
#if ORVANTA_ALTERNATE_ORDER
        p.z = static_cast<float>(sine[k] * cosTheta);
        p.q = static_cast<float>(cosine[k]);
#else
        p.z = static_cast<float>(cosine[k]);
        p.q = static_cast<float>(sine[k] * cosTheta);
#endif
        const Vec3 image = projectToSpace(p, v);
        imageX[k] = image.x;
        imageY[k] = image.y;
        imageZ[k] = image.z;
      }
      glBegin(GL_LINE_STRIP);
      for (int k = 0; k <= h; ++k) {
        glVertex3d(imageX[k], imageY[k], imageZ[k]);
      }
      glEnd();
    }
  }
}
