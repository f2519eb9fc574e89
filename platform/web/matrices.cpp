// The matrix entry points of GL 1 and GLU for the web layer.
#include "matrices.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

namespace web {
namespace {

// Neither stack is ever empty: each starts with one matrix, and glPopMatrix leaves the last in
// place, so back() is valid at any time. product starts as the identity, which two identity tops
// multiply to, so productStale can start false.
struct Stacks {
  std::vector<Matrix> modelview{kIdentity};
  std::vector<Matrix> projection{kIdentity};
  bool projectionCurrent = false;
  Matrix product = kIdentity;
  bool productStale = false;  // a top changed since product was formed

  std::vector<Matrix>& current() { return projectionCurrent ? projection : modelview; }
};

Stacks stacks;

// The current matrix times m, for every call that multiplies.
void multiplyCurrent(const Matrix& m) {
  // m goes on the right, so the latest call reaches a vertex first: glTranslated followed by
  // glRotated turns the vertex, then moves it.
  stacks.current().back() = multiply(stacks.current().back(), m);
  stacks.productStale = true;
}

// The entries are narrowed to float before the multiplication, which is done in float throughout.
void multiplyCurrent(const GLdouble* m) {
  Matrix single{};
  for (int i = 0; i < 16; ++i) {
    single[i] = static_cast<float>(m[i]);
  }
  multiplyCurrent(single);
}

// A vector of length zero is left as it is, since dividing by its length would give NaN.
void normalise(float* v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length != 0.0F) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

void cross(const float* a, const float* b, float* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// Element (row, column) lies at column * 4 + row, so each sum runs along a row of a and down a
// column of b. The result has its own storage, so a caller may assign it back to a factor.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix product{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0F;
      for (int k = 0; k < 4; ++k) {
        sum += a[k * 4 + row] * b[column * 4 + k];
      }
      product[column * 4 + row] = sum;
    }
  }
  return product;
}

// The reference is to the one stored product, which a later call overwrites once a matrix has
// changed.
const Matrix& modelViewProjection() {
  if (stacks.productStale) {
    stacks.product = multiply(stacks.projection.back(), stacks.modelview.back());
    stacks.productStale = false;
  }
  return stacks.product;
}

void resetMatrices() {
  stacks = Stacks{};
}

}  // namespace web

using web::stacks;

extern "C" {

// Any mode but GL_PROJECTION selects the modelview stack. No top changes, so the product stays
// valid.
void glMatrixMode(GLenum mode) {
  stacks.projectionCurrent = mode == GL_PROJECTION;
}

void glLoadIdentity() {
  stacks.current().back() = web::kIdentity;
  stacks.productStale = true;
}

// The new top equals the old one, so the product need not be marked stale.
void glPushMatrix() {
  stacks.current().push_back(stacks.current().back());
}

void glPopMatrix() {
  if (stacks.current().size() > 1) {
    stacks.current().pop_back();
    stacks.productStale = true;
  }
}

void glMultMatrixf(const GLfloat* m) {
  web::Matrix factor{};
  for (int i = 0; i < 16; ++i) {
    factor[i] = m[i];
  }
  web::multiplyCurrent(factor);
}

void glMultMatrixd(const GLdouble* m) {
  web::multiplyCurrent(m);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  const GLdouble m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  web::multiplyCurrent(m);
}

void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
  const GLdouble length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0) {
    return;
  }
  x /= length;
  y /= length;
  z /= length;
  const GLdouble radians = angle * M_PI / 180.0;
  const GLdouble c = std::cos(radians);
  const GLdouble s = std::sin(radians);
  // With a turn of 90 degrees about z, c is 0, s is 1 and t is 1; the first column becomes (0, 1,
  // 0), so the x axis turns onto y.
  const GLdouble t = 1.0 - c;
  // clang-format off
  const GLdouble m[16] = {x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0,
                          x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,
                          x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,
                          0,                 0,                 0,                 1};
  // clang-format on
  web::multiplyCurrent(m);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  // Dividing by 360 halves the angle as well as turning it into radians: a fovy of 90 gives tan(45
  // degrees), so f is 1. With zNear 1 and zFar 3 the depth terms are -2 and -3, which take z = -1
  // to depth -1 and z = -3 to 3 / 3 = 1.
  const GLdouble f = 1.0 / std::tan(fovy * M_PI / 360.0);
  // clang-format off
  const GLdouble m[16] = {f / aspect, 0, 0,                               0,
                          0,          f, 0,                               0,
                          0,          0, (zFar + zNear) / (zNear - zFar), -1,
                          0,          0, 2.0 * zFar * zNear / (zNear - zFar), 0};
  // clang-format on
  web::multiplyCurrent(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  // Forward, side = forward x up, and the true up = side x forward, each normalised; then the
  // eye moved to the origin.
  float f[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                static_cast<float>(centerZ - eyeZ)};
  const float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  web::normalise(f);
  float s[3];
  web::cross(f, up, s);
  web::normalise(s);
  float u[3];
  web::cross(s, f, u);
  const GLfloat m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0,
                         s[2], u[2], -f[2], 0, 0,    0,    0,     1};
  glMultMatrixf(m);
  // Multiplied in last, so it acts on vertices first: the eye reaches the origin before the axes
  // are turned.
  glTranslated(-eyeX, -eyeY, -eyeZ);
}

}  // extern "C"
