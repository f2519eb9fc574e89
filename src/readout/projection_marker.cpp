// The projection marker and the state lines of the report.
#include "readout/projection_marker.h"

#include <GL/glut.h>

#include <cmath>
#include <cstdint>
#include <iostream>

#include "geometry/vectors.h"
#include "shell/viewer_state.h"

float powInt(float base, int n) {
  float result = 1.0F;
  for (int step = 0; step < -n; ++step) {
    result /= base;
  }
  for (int step = 0; step < n; ++step) {
    result *= base;
  }
  return result;
}

float truncateToDecimals(float x, int n) {
  // The product of two floats is exact in double, so the cut sees the true scaled value.
  const double scaled = static_cast<double>(x) * powInt(10.0F, n);
  // Converting anything outside the int32 range (or inf, nan) is undefined; those values are
  // returned as they are and the report prints them in full.
  constexpr double kLowest = static_cast<double>(INT32_MIN) - 1.0;
  constexpr double kBeyond = static_cast<double>(INT32_MAX) + 1.0;
  if (!(scaled > kLowest && scaled < kBeyond)) {
    return x;
  }
  const auto cut = static_cast<std::int32_t>(scaled);
  return static_cast<float>(cut) / powInt(10.0F, n);
}

namespace {

float cut(float value) {
  return truncateToDecimals(value, 2);
}

}  // namespace

void drawProjectionMarker(float size) {
  Vec4 reference{};
  reference.set(0.0F, 0.0F, 0.0F, size);
  const Vec3 q = projectToSpace(reference, projectionVector);

  glColor3f(1.0F, 0.0F, 1.0F);
  glPushMatrix();
  glTranslated(q.x, q.y, q.z);
  glutSolidSphere(0.1, 10, 10);
  glPopMatrix();

  glBegin(GL_LINES);
  glVertex3d(0.0, 0.0, 0.0);
  glVertex3d(q.x, q.y, q.z);
  glEnd();

  if (showComponents == 1) {
    // Each component as two segments meeting at its foot on its axis.
    glBegin(GL_LINES);
    glColor3f(1.0F, 0.0F, 0.0F);
    glVertex3d(q.x, 0.0, 0.0);
    glVertex3d(q.x, q.y, q.z);
    glVertex3d(q.x, 0.0, 0.0);
    glVertex3d(0.0, 0.0, 0.0);
    glColor3f(0.0F, 1.0F, 0.0F);
    glVertex3d(0.0, q.y, 0.0);
    glVertex3d(q.x, q.y, q.z);
    glVertex3d(0.0, q.y, 0.0);
    glVertex3d(0.0, 0.0, 0.0);
    glColor3f(0.0F, 0.0F, 1.0F);
    glVertex3d(0.0, 0.0, q.z);
    glVertex3d(q.x, q.y, q.z);
    glVertex3d(0.0, 0.0, q.z);
    glVertex3d(0.0, 0.0, 0.0);
    glEnd();
  }

  const Vec4& v = projectionVector;
  std::cout << "Projection Vector (x,y,z,q) (" << cut(v.x) << " , " << cut(v.y) << " , " << cut(v.z)
            << " , " << cut(v.q) << ")" << std::endl;
  std::cout << "Q 3D Projection (x,y,z) (" << cut(q.x) << " , " << cut(q.y) << " , " << cut(q.z)
            << ")" << std::endl;
  std::cout << "Eye (x,y,z)  " << cut(camera.eye.x) << "    " << cut(camera.eye.y) << "     "
            << cut(camera.eye.z) << std::endl;
  std::cout << "GLOBAL STEP " << globalStep << std::endl;
}
