// Orbit camera arithmetic and the drawing of its reference aids.
#include "camera/orbit_camera.h"

#include <GL/glut.h>

#include <cmath>

float orbitAzimuth = 0.0F;
float orbitElevation = 0.0F;

void OrbitCamera::reset() {
  orbitAzimuth = -2.2F;
  orbitElevation = -1.1F;
  // Close to, not exactly on, the point the angles give; the first rotate moves it there.
  eye = kStartEye;
  center.set(0.0F, 0.0F, 0.0F);
  up.set(0.0F, 1.0F, 0.0F);
  showTarget = 0;
  showGrid = 0;
  showAxes = 1;
}

float OrbitCamera::distance() const {
  const float dx = eye.x - center.x;
  const float dy = eye.y - center.y;
  const float dz = eye.z - center.z;
  // Each square is exact in double; the partial sums are stored as the float they always were,
  // only the last sum and the root are taken in double.
  const float xx = static_cast<float>(static_cast<double>(dx) * dx);
  const float xxyy = static_cast<float>(xx + static_cast<double>(dy) * dy);
  return static_cast<float>(std::sqrt(xxyy + static_cast<double>(dz) * dz));
}

void OrbitCamera::rotate(float dx, float dy) {
  const float r = distance();
  orbitAzimuth = static_cast<float>(orbitAzimuth + dx / static_cast<double>(kRotationSensitivity));
  orbitElevation =
      static_cast<float>(orbitElevation + dy / static_cast<double>(kRotationSensitivity));
  if (orbitElevation > kElevationLimit) {
    orbitElevation = kElevationLimit;
  }
  if (orbitElevation < -kElevationLimit) {
    orbitElevation = -kElevationLimit;
  }
  const double az = orbitAzimuth;
  const double el = orbitElevation;
  eye.x = static_cast<float>(center.x + r * std::cos(-az) * std::cos(el));
  eye.z = static_cast<float>(center.z + r * std::sin(-az) * std::cos(el));
  eye.y = static_cast<float>(center.y + r * std::sin(-el));
}

void OrbitCamera::pan(int dx, int dy, int dz) {
  const float tx = static_cast<float>(dx) / 10.0F;
  const float ty = static_cast<float>(dy) / 10.0F;
  const float tz = static_cast<float>(dz) / 10.0F;
  center.add(tx, ty, tz);
  eye.add(tx, ty, tz);
}

void OrbitCamera::zoom(int percent) {
  const float d = distance();
  const float p = static_cast<float>(percent);
  const float prospective = d - p * d / 100.0F;
  if (!(prospective > kZoomMinDistance && prospective < kZoomMaxDistance)) {
    return;
  }
  eye.x = eye.x - (eye.x - center.x) * p / 100.0F;
  eye.y = eye.y - (eye.y - center.y) * p / 100.0F;
  eye.z = eye.z - (eye.z - center.z) * p / 100.0F;
}

void OrbitCamera::drawTargetIfShown() const {
  if (showTarget != 1) {
    return;
  }
  glColor3f(0.0F, 0.0F, 0.0F);
  glPushMatrix();
  glTranslated(center.x, center.y, center.z);
  glutWireSphere(0.1, 10, 10);
  glPopMatrix();
}

void OrbitCamera::drawGridIfShown() const {
  if (showGrid == 1) {
    drawGrid(1, 1, 1, 3);
  }
}

void OrbitCamera::drawAxesIfShown() const {
  if (showAxes == 1) {
    drawAxes(1, 1, 1, 2);
  }
}

namespace {

// One axis from the origin to tip, with a cone whose base sits at the tip. GLUT cones point along
// +z in their own frame, so the rotation turns +z onto the axis.
void drawAxis(double tipX, double tipY, double tipZ, double angle, double rotX, double rotY,
              double coneHeight) {
  glBegin(GL_LINES);
  glVertex3d(0.0, 0.0, 0.0);
  glVertex3d(tipX, tipY, tipZ);
  glEnd();
  glPushMatrix();
  glTranslated(tipX, tipY, tipZ);
  if (angle != 0.0) {
    glRotated(angle, rotX, rotY, 0.0);
  }
  glutSolidCone(0.1, coneHeight, 12, 9);
  glPopMatrix();
}

}  // namespace

void drawAxes(int showX, int showY, int showZ, int length) {
  const double l = length;
  glLineWidth(3.0F);
  // Each colour is set whether or not its axis is drawn.
  glColor3f(1.0F, 0.0F, 0.0F);
  if (showX == 1) {
    drawAxis(l, 0.0, 0.0, 90.0, 0.0, 1.0, 0.5);
  }
  glColor3f(0.0F, 1.0F, 0.0F);
  if (showY == 1) {
    drawAxis(0.0, l, 0.0, -90.0, 1.0, 0.0, 0.6);  // the y arrowhead is the taller one
  }
  glColor3f(0.0F, 0.0F, 1.0F);
  if (showZ == 1) {
    drawAxis(0.0, 0.0, l, 0.0, 0.0, 0.0, 0.5);
  }
  glLineWidth(1.0F);
}

void drawGrid(int planeXY, int planeYZ, int planeXZ, int extent) {
  const double n = extent;
  glColor3f(0.1F, 0.1F, 0.1F);
  glBegin(GL_LINES);
  if (planeXY == 1) {
    for (int j = -extent; j <= extent; ++j) {
      glVertex3d(-n, j, 0.0);
      glVertex3d(n, j, 0.0);
      glVertex3d(j, -n, 0.0);
      glVertex3d(j, n, 0.0);
    }
  }
  if (planeYZ == 1) {
    for (int j = -extent; j <= extent; ++j) {
      glVertex3d(0.0, -n, j);
      glVertex3d(0.0, n, j);
      glVertex3d(0.0, j, -n);
      glVertex3d(0.0, j, n);
    }
  }
  if (planeXZ == 1) {
    for (int j = -extent; j <= extent; ++j) {
      glVertex3d(-n, 0.0, j);
      glVertex3d(n, 0.0, j);
      glVertex3d(j, 0.0, -n);
      glVertex3d(j, 0.0, n);
    }
  }
  glEnd();
}
