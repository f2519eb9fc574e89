// GLUT's cone and spheres, which Emscripten's GLUT lacks, drawn through the GL 1 calls as GLUT
// describes them: centred on the origin (the cone's base there), the axis along +z, `slices`
// divisions about z and `stacks` along it.
#include <GL/glut.h>

#include <cmath>
#include <vector>

namespace {

struct Ring {
  std::vector<double> x;  // cos and sin of each slice's angle, the first repeated at the end
  std::vector<double> y;
};

Ring ring(int slices) {
  Ring r;
  for (int j = 0; j <= slices; ++j) {
    const double angle = 2.0 * M_PI * (j == slices ? 0 : j) / slices;
    r.x.push_back(std::cos(angle));
    r.y.push_back(std::sin(angle));
  }
  return r;
}

// The point of the sphere at the stack angle (from +z) and slice j.
void sphereVertex(const Ring& around, double radius, double stackAngle, int j) {
  const double s = std::sin(stackAngle);
  glVertex3d(radius * around.x[j] * s, radius * around.y[j] * s, radius * std::cos(stackAngle));
}

}  // namespace

extern "C" {

void glutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks) {
  if (slices < 3 || stacks < 1) {
    return;
  }
  const Ring around = ring(slices);
  glBegin(GL_TRIANGLE_FAN);
  glVertex3d(0.0, 0.0, 0.0);
  for (int j = slices; j >= 0; --j) {
    glVertex3d(base * around.x[j], base * around.y[j], 0.0);
  }
  glEnd();
  for (int i = 0; i < stacks; ++i) {
    const double z0 = height * i / stacks;
    const double z1 = height * (i + 1) / stacks;
    const double r0 = base * (1.0 - static_cast<double>(i) / stacks);
    const double r1 = base * (1.0 - static_cast<double>(i + 1) / stacks);
    glBegin(GL_QUAD_STRIP);
    for (int j = 0; j <= slices; ++j) {
      glVertex3d(r0 * around.x[j], r0 * around.y[j], z0);
      glVertex3d(r1 * around.x[j], r1 * around.y[j], z1);
    }
    glEnd();
  }
}

void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
  if (slices < 3 || stacks < 2) {
    return;
  }
  const Ring around = ring(slices);
  for (int i = 0; i < stacks; ++i) {
    const double top = M_PI * i / stacks;
    const double bottom = M_PI * (i + 1) / stacks;
    glBegin(GL_QUAD_STRIP);
    for (int j = 0; j <= slices; ++j) {
      sphereVertex(around, radius, top, j);
      sphereVertex(around, radius, bottom, j);
    }
    glEnd();
  }
}

void glutWireSphere(GLdouble radius, GLint slices, GLint stacks) {
  if (slices < 3 || stacks < 2) {
    return;
  }
  const Ring around = ring(slices);
  for (int j = 0; j < slices; ++j) {
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= stacks; ++i) {
      sphereVertex(around, radius, M_PI * i / stacks, j);
    }
    glEnd();
  }
  for (int i = 1; i < stacks; ++i) {
    glBegin(GL_LINE_LOOP);
    for (int j = 0; j < slices; ++j) {
      sphereVertex(around, radius, M_PI * i / stacks, j);
    }
    glEnd();
  }
}

}  // extern "C"
