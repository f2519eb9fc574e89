// The GL 1 and GLU entry points the viewer calls, for WebGL, which has no fixed-function
// pipeline. Matrices are single precision, as GL keeps them; vertices reach WebGL as the floats
// the program gave, in one array a batch, with the colour of each vertex.
#include "immediate_mode.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "webgl_backend.h"

namespace web {
namespace {

using Matrix = std::array<float, 16>;  // column-major, as GL keeps it
using Colour = std::array<float, 3>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A batch is drawn once it holds this many vertices: 12 MiB of positions.
constexpr std::size_t kBatchVertices = std::size_t{1} << 20;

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

std::vector<Matrix> modelview{kIdentity};
std::vector<Matrix> projection{kIdentity};
std::vector<Matrix>* current = &modelview;

Colour colour = {1.0F, 1.0F, 1.0F};
float lineWidth = 1.0F;

// A colour component as the 8-bit framebuffer keeps it, nearest first, as GL converts it. Given
// so, no interpolation in the renderer can move it to the next step (0.1 would land on 25 or 26).
float toFramebuffer(float component) {
  const float clamped = component < 0.0F ? 0.0F : component > 1.0F ? 1.0F : component;
  return std::round(clamped * 255.0F) / 255.0F;
}

bool isLineMode(GLenum mode) {
  return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

// Vertices gathered with one mode, line width and matrix. Independent lines and triangles go
// into one run; every strip, loop and fan is a run of its own.
struct Batch {
  GLenum mode = GL_LINES;
  float width = 1.0F;
  Matrix mvp = kIdentity;
  std::vector<float> positions;
  std::vector<float> colours;  // empty while every vertex has `first`
  Colour first{};
  std::vector<int> firsts;
  std::vector<int> counts;

  [[nodiscard]] int vertices() const { return static_cast<int>(positions.size() / 3); }
  [[nodiscard]] bool empty() const { return positions.empty(); }
  void clear() {
    positions.clear();
    colours.clear();
    firsts.clear();
    counts.clear();
  }
};

Batch batch;
bool inside = false;  // between glBegin and glEnd
int runStart = 0;

Matrix modelViewProjection() {
  return multiply(projection.back(), modelview.back());
}

void drawWide() {
  // Every segment of the batch's runs, then the triangles that draw it.
  std::vector<float> segments;
  std::vector<float> segmentColours;
  const auto add = [&](int vertex) {
    segments.insert(segments.end(), batch.positions.begin() + 3 * vertex,
                    batch.positions.begin() + 3 * vertex + 3);
    if (batch.colours.empty()) {
      segmentColours.insert(segmentColours.end(), batch.first.begin(), batch.first.end());
    } else {
      segmentColours.insert(segmentColours.end(), batch.colours.begin() + 3 * vertex,
                            batch.colours.begin() + 3 * vertex + 3);
    }
  };
  for (std::size_t run = 0; run < batch.firsts.size(); ++run) {
    const int first = batch.firsts[run];
    const int count = batch.counts[run];
    if (batch.mode == GL_LINES) {
      for (int v = first; v + 1 < first + count; v += 2) {
        add(v);
        add(v + 1);
      }
      continue;
    }
    for (int v = first; v + 1 < first + count; ++v) {
      add(v);
      add(v + 1);
    }
    if (batch.mode == GL_LINE_LOOP && count > 2) {
      add(first + count - 1);
      add(first);
    }
  }
  float width = 0.0F;
  float height = 0.0F;
  viewportSize(width, height);
  std::vector<float> positions;
  std::vector<float> colours;
  widenLines(segments, segmentColours, batch.mvp.data(), width, height, batch.width, positions,
             colours);
  if (positions.empty()) {
    return;
  }
  const int first = 0;
  const int count = static_cast<int>(positions.size() / 4);
  draw({GL_TRIANGLES, positions.data(), 4, count, colours.data(), batch.first.data(),
        kIdentity.data(), &first, &count, 1});
}

void startRun(GLenum mode) {
  const GLenum family = mode == GL_QUAD_STRIP ? GL_TRIANGLE_STRIP : mode;
  const float width = isLineMode(family) ? lineWidth : 1.0F;
  const Matrix mvp = modelViewProjection();
  if (!batch.empty() && (batch.mode != family || batch.width != width || batch.mvp != mvp ||
                         batch.positions.size() >= 3 * kBatchVertices)) {
    flushImmediate();
  }
  batch.mode = family;
  batch.width = width;
  batch.mvp = mvp;
  runStart = batch.vertices();
}

void endRun() {
  int count = batch.vertices() - runStart;
  // Vertices that make no whole primitive are dropped, as GL drops them.
  const int minimum = isLineMode(batch.mode) ? 2 : 3;
  if (batch.mode == GL_LINES) {
    count -= count % 2;
  } else if (batch.mode == GL_TRIANGLES) {
    count -= count % 3;
  }
  if (count < minimum) {
    count = 0;
  }
  batch.positions.resize(3 * static_cast<std::size_t>(runStart + count));
  if (!batch.colours.empty()) {
    batch.colours.resize(batch.positions.size());
  }
  if (count == 0) {
    return;
  }
  const bool merges = (batch.mode == GL_LINES || batch.mode == GL_TRIANGLES) &&
                      !batch.counts.empty() &&
                      batch.firsts.back() + batch.counts.back() == runStart;
  if (merges) {
    batch.counts.back() += count;
  } else {
    batch.firsts.push_back(runStart);
    batch.counts.push_back(count);
  }
}

}  // namespace

void flushImmediate() {
  if (batch.empty()) {
    return;
  }
  if (isLineMode(batch.mode) && batch.width > 1.0F) {
    drawWide();
  } else {
    draw({batch.mode, batch.positions.data(), 3, batch.vertices(),
          batch.colours.empty() ? nullptr : batch.colours.data(), batch.first.data(),
          batch.mvp.data(), batch.firsts.data(), batch.counts.data(),
          static_cast<int>(batch.firsts.size())});
  }
  batch.clear();
}

void widenLines(const std::vector<float>& segments, const std::vector<float>& colours,
                const float* mvp, float viewportWidth, float viewportHeight, float width,
                std::vector<float>& positions, std::vector<float>& outColours) {
  using Clip = std::array<float, 4>;
  const auto transform = [mvp](const float* p) {
    Clip c{};
    for (int row = 0; row < 4; ++row) {
      c[row] = mvp[row] * p[0] + mvp[4 + row] * p[1] + mvp[8 + row] * p[2] + mvp[12 + row];
    }
    return c;
  };
  for (std::size_t s = 0; s + 6 <= segments.size(); s += 6) {
    Clip a = transform(&segments[s]);
    Clip b = transform(&segments[s + 3]);
    Colour ca = {colours[s], colours[s + 1], colours[s + 2]};
    Colour cb = {colours[s + 3], colours[s + 4], colours[s + 5]};
    // The near plane is z = -w; beyond it z + w > 0.
    const float da = a[2] + a[3];
    const float db = b[2] + b[3];
    if (da < 0.0F && db < 0.0F) {
      continue;
    }
    if (da < 0.0F || db < 0.0F) {
      const float t = da / (da - db);
      Clip cut{};
      Colour shade{};
      for (int i = 0; i < 4; ++i) {
        cut[i] = a[i] + t * (b[i] - a[i]);
      }
      for (int i = 0; i < 3; ++i) {
        shade[i] = ca[i] + t * (cb[i] - ca[i]);
      }
      (da < 0.0F ? a : b) = cut;
      (da < 0.0F ? ca : cb) = shade;
    }
    if (a[3] <= 0.0F || b[3] <= 0.0F) {
      continue;
    }
    const float dx = (b[0] / b[3] - a[0] / a[3]) * viewportWidth / 2.0F;
    const float dy = (b[1] / b[3] - a[1] / a[3]) * viewportHeight / 2.0F;
    // The offset of each side in normalised device coordinates, along y or x.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const int axis = xMajor ? 1 : 0;
    const float offset = width / (xMajor ? viewportHeight : viewportWidth);
    const auto corner = [&](const Clip& p, const Colour& shade, float side) {
      Clip q = p;
      q[axis] += side * offset * p[3];
      positions.insert(positions.end(), q.begin(), q.end());
      outColours.insert(outColours.end(), shade.begin(), shade.end());
    };
    corner(a, ca, -1.0F);
    corner(a, ca, 1.0F);
    corner(b, cb, 1.0F);
    corner(a, ca, -1.0F);
    corner(b, cb, 1.0F);
    corner(b, cb, -1.0F);
  }
}

}  // namespace web

using web::batch;

extern "C" {

void glMatrixMode(GLenum mode) {
  web::current = mode == GL_PROJECTION ? &web::projection : &web::modelview;
}

void glLoadIdentity() {
  web::current->back() = web::kIdentity;
}

void glPushMatrix() {
  web::current->push_back(web::current->back());
}

void glPopMatrix() {
  if (web::current->size() > 1) {
    web::current->pop_back();
  }
}

void glMultMatrixf(const GLfloat* m) {
  web::Matrix factor{};
  for (int i = 0; i < 16; ++i) {
    factor[i] = m[i];
  }
  web::current->back() = web::multiply(web::current->back(), factor);
}

void glMultMatrixd(const GLdouble* m) {
  GLfloat single[16];
  for (int i = 0; i < 16; ++i) {
    single[i] = static_cast<GLfloat>(m[i]);
  }
  glMultMatrixf(single);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  const GLdouble m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  glMultMatrixd(m);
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
  const GLdouble t = 1.0 - c;
  const GLdouble m[16] = {x * x * t + c,
                          y * x * t + z * s,
                          x * z * t - y * s,
                          0,
                          x * y * t - z * s,
                          y * y * t + c,
                          y * z * t + x * s,
                          0,
                          x * z * t + y * s,
                          y * z * t - x * s,
                          z * z * t + c,
                          0,
                          0,
                          0,
                          0,
                          1};
  glMultMatrixd(m);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  const GLdouble f = 1.0 / std::tan(fovy * M_PI / 360.0);
  const GLdouble m[16] = {f / aspect,
                          0,
                          0,
                          0,
                          0,
                          f,
                          0,
                          0,
                          0,
                          0,
                          (zFar + zNear) / (zNear - zFar),
                          -1,
                          0,
                          0,
                          2.0 * zFar * zNear / (zNear - zFar),
                          0};
  glMultMatrixd(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  // Forward, side = forward x up, and the true up = side x forward, each normalised; then the
  // eye moved to the origin.
  float f[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                static_cast<float>(centerZ - eyeZ)};
  const float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  const auto normalise = [](float* v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0.0F) {
      v[0] /= length;
      v[1] /= length;
      v[2] /= length;
    }
  };
  const auto cross = [](const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  normalise(f);
  float s[3];
  cross(f, up, s);
  normalise(s);
  float u[3];
  cross(s, f, u);
  const GLfloat m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0,
                         s[2], u[2], -f[2], 0, 0,    0,    0,     1};
  glMultMatrixf(m);
  glTranslated(-eyeX, -eyeY, -eyeZ);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  web::colour = {web::toFramebuffer(red), web::toFramebuffer(green), web::toFramebuffer(blue)};
  // The first vertex of another colour gives the batch a colour array.
  if (!batch.empty() && batch.colours.empty() && web::colour != batch.first) {
    batch.colours.reserve(batch.positions.capacity());
    for (int v = 0; v < batch.vertices(); ++v) {
      batch.colours.insert(batch.colours.end(), batch.first.begin(), batch.first.end());
    }
  }
}

void glLineWidth(GLfloat width) {
  if (width > 0.0F) {
    web::lineWidth = width;
  }
}

void glBegin(GLenum mode) {
  if (web::inside) {
    return;
  }
  web::inside = true;
  web::startRun(mode);
}

void glEnd() {
  if (!web::inside) {
    return;
  }
  web::inside = false;
  web::endRun();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!web::inside) {
    return;
  }
  if (batch.empty()) {
    batch.first = web::colour;
    batch.positions.reserve(3 * web::kBatchVertices + 3 * 1024);
  }
  batch.positions.push_back(x);
  batch.positions.push_back(y);
  batch.positions.push_back(z);
  if (!batch.colours.empty()) {
    batch.colours.insert(batch.colours.end(), web::colour.begin(), web::colour.end());
  }
}

// GL takes the vertex as it is given and keeps it in single precision, as the program's own
// arrays hold it.
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

void glEnable(GLenum capability) {
  web::flushImmediate();
  web::setCapability(capability, true);
}

void glDisable(GLenum capability) {
  web::flushImmediate();
  web::setCapability(capability, false);
}

void glClear(GLbitfield mask) {
  web::flushImmediate();
  web::clear(mask);
}

void glFlush() {
  web::flushImmediate();
  web::finish();
}

}  // extern "C"
