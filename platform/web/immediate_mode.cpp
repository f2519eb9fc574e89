// GL 1's immediate mode for WebGL, which has no fixed-function pipeline: vertices reach WebGL as
// the floats the program gave, in one array a batch, with the colour of each vertex. Every entry
// point that changes what drawing depends on flushes first, as GL does.
#include "immediate_mode.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "batch.h"
#include "matrices.h"
#include "webgl_backend.h"
#include "wide_lines.h"

namespace web {
namespace {

// A batch is drawn once it holds this many vertices (12 MiB of positions); a primitive still
// open then goes on in the next batch, from its next whole primitive: at most a quad's worth
// later.
constexpr int kBatchVertices = 1 << 20;
constexpr int kBatchReserve = kBatchVertices + 8;

// A colour component as the 8-bit framebuffer keeps it, nearest first, as GL converts it. Given
// so, no interpolation in the renderer can move it to the next step (0.1 would land on 25 or 26).
float toFramebuffer(float component) {
  const float clamped = component < 0.0F ? 0.0F : component > 1.0F ? 1.0F : component;
  return std::round(clamped * 255.0F) / 255.0F;
}

bool isLineMode(GLenum drawn) {
  return drawn == GL_LINES || drawn == GL_LINE_STRIP;
}

// The primitive between glBegin and glEnd.
struct Primitive {
  bool open = false;
  GLenum mode = GL_POINTS;  // as glBegin gave it
  int start = 0;            // its first vertex in the batch
  int given = 0;            // vertices given since glBegin
  Vertex loopStart{};       // a loop's first vertex, which closes it
};

// What the layer keeps of GL's state: all that WebGL has to be given again when it restores a
// lost context.
struct Context {
  Batch batch;
  Primitive primitive;
  Colour colour = {1.0F, 1.0F, 1.0F};
  float lineWidth = 1.0F;
  std::array<int, 4> viewport{};
  std::array<float, 4> clearColour{};
  std::vector<std::pair<unsigned, bool>> capabilities;  // as last set, in the order first set
  bool lost = false;  // WebGL lost the context: nothing reaches it until it is restored
};

Context context;
Batch& batch = context.batch;
Primitive& primitive = context.primitive;

// Starts a primitive of drawn mode in the batch, drawing the batch first if it cannot take it.
void startPrimitive(GLenum drawn, float width) {
  const Matrix& mvp = modelViewProjection();
  if (!batch.empty() && (batch.mode != drawn || batch.width != width || batch.mvp != mvp ||
                         batch.vertices() >= kBatchVertices)) {
    flushImmediate();
  }
  batch.mode = drawn;
  batch.width = width;
  batch.mvp = mvp;
  primitive.start = batch.vertices();
}

// A batch full in the middle of a primitive: its part so far is drawn, and it goes on in a new
// batch from the vertices it shares with what comes next, as Mesa wraps its vertex buffer.
void wrap() {
  if (!atWholePrimitive(primitive.mode, batch.vertices() - primitive.start)) {
    return;
  }
  int kept = 0;
  const std::vector<Vertex> carried = carriedVertices(batch, primitive.mode, primitive.start, kept);
  batch.truncate(primitive.start + kept);
  batch.endPrimitive(primitive.mode, primitive.start);
  flushImmediate();  // empties the batch; its mode, width and matrix stay for the rest
  primitive.start = 0;
  for (const Vertex& vertex : carried) {
    batch.push(vertex, kBatchReserve);
  }
}

void drawWide() {
  std::vector<float> segments;
  std::vector<float> segmentColours;
  lineSegments({batch.mode, batch.positions.data(),
                batch.colours.empty() ? nullptr : batch.colours.data(), batch.sharedColour.data(),
                batch.firsts.data(), batch.counts.data(), static_cast<int>(batch.firsts.size())},
               segments, segmentColours);
  std::vector<float> triangles;
  std::vector<float> triangleColours;
  widenLines(segments, segmentColours, batch.mvp.data(), static_cast<float>(context.viewport[2]),
             static_cast<float>(context.viewport[3]), batch.width, triangles, triangleColours);
  if (triangles.empty()) {
    return;
  }
  const int first = 0;
  const int count = static_cast<int>(triangles.size() / 4);
  draw({GL_TRIANGLES, triangles.data(), 4, count, triangleColours.data(), batch.sharedColour.data(),
        kIdentity.data(), &first, &count, 1});
}

void keepCapability(GLenum capability, bool enabled) {
  for (auto& kept : context.capabilities) {
    if (kept.first == capability) {
      kept.second = enabled;
      return;
    }
  }
  context.capabilities.emplace_back(capability, enabled);
}

}  // namespace

void flushImmediate() {
  if (!batch.firsts.empty() && !context.lost) {
    if (isLineMode(batch.mode) && batch.width > 1.0F) {
      drawWide();
    } else {
      draw({batch.mode, batch.positions.data(), 3, batch.vertices(),
            batch.colours.empty() ? nullptr : batch.colours.data(), batch.sharedColour.data(),
            batch.mvp.data(), batch.firsts.data(), batch.counts.data(),
            static_cast<int>(batch.firsts.size())});
    }
  }
  batch.clear();
}

void resetState(int width, int height) {
  context = Context{};
  context.viewport = {0, 0, width, height};
  resetMatrices();
}

void loseContext() {
  context.lost = true;
}

void restoreContext() {
  context.lost = false;
  setViewport(context.viewport[0], context.viewport[1], context.viewport[2], context.viewport[3]);
  for (const auto& [capability, enabled] : context.capabilities) {
    setCapability(capability, enabled);
  }
  setClearColour(context.clearColour[0], context.clearColour[1], context.clearColour[2],
                 context.clearColour[3]);
}

}  // namespace web

using web::batch;
using web::context;
using web::primitive;

extern "C" {

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  context.colour = {web::toFramebuffer(red), web::toFramebuffer(green), web::toFramebuffer(blue)};
}

void glLineWidth(GLfloat width) {
  if (width > 0.0F) {
    context.lineWidth = width;
  }
}

void glBegin(GLenum mode) {
  if (primitive.open) {
    return;  // GL_INVALID_OPERATION: the primitive already open goes on
  }
  const GLenum drawn = web::drawnMode(mode);
  if (drawn == 0) {
    char message[64];
    (void)std::snprintf(message, sizeof message, "glBegin(0x%X): no such primitive in GL 1", mode);
    web::fail(message);
    return;
  }
  primitive.open = true;
  primitive.mode = mode;
  primitive.given = 0;
  web::startPrimitive(drawn, web::isLineMode(drawn) ? context.lineWidth : 1.0F);
}

void glEnd() {
  if (!primitive.open) {
    return;
  }
  primitive.open = false;
  if (primitive.mode == GL_LINE_LOOP && primitive.given >= 2) {
    batch.push(primitive.loopStart, web::kBatchReserve);
  }
  batch.endPrimitive(primitive.mode, primitive.start);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!primitive.open) {
    return;
  }
  const web::Vertex vertex = {{x, y, z}, context.colour};
  if (primitive.given++ == 0) {
    primitive.loopStart = vertex;
  }
  batch.push(vertex, web::kBatchReserve);
  if (primitive.mode == GL_QUADS && (batch.vertices() - primitive.start) % 6 == 4) {
    batch.splitQuad();
  }
  if (batch.vertices() >= web::kBatchVertices) {
    web::wrap();
  }
}

// GL takes the vertex as it is given and keeps it in single precision, as the program's own
// arrays hold it.
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

void glEnable(GLenum capability) {
  web::flushImmediate();
  web::keepCapability(capability, true);
  if (!context.lost) {
    web::setCapability(capability, true);
  }
}

void glDisable(GLenum capability) {
  web::flushImmediate();
  web::keepCapability(capability, false);
  if (!context.lost) {
    web::setCapability(capability, false);
  }
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  web::flushImmediate();
  context.viewport = {x, y, width, height};
  if (!context.lost) {
    web::setViewport(x, y, width, height);
  }
}

// Only glClear reads it: nothing gathered depends on it.
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  context.clearColour = {red, green, blue, alpha};
  if (!context.lost) {
    web::setClearColour(red, green, blue, alpha);
  }
}

void glClear(GLbitfield mask) {
  web::flushImmediate();
  if (!context.lost) {
    web::clear(mask);
  }
}

void glFlush() {
  web::flushImmediate();
  if (!context.lost) {
    web::endFrame();
  }
}

}  // extern "C"
