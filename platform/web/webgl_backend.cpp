// The WebGL side of the layer, through Emscripten's emscripten_gl* names so that the layer can
// define the GL 1 entry points of the same names itself.
#include "webgl_backend.h"

#include <emscripten.h>
#include <webgl/webgl1.h>
#include <webgl/webgl1_ext.h>
#include <webgl/webgl2.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace web {
namespace {

constexpr GLuint kPosition = 0;
constexpr GLuint kColour = 1;

const char* const kVertexShader = R"(
attribute vec4 position;
attribute vec3 colour;
uniform mat4 mvp;
varying vec3 shade;
void main() {
  shade = colour;
  gl_Position = mvp * position;
  gl_PointSize = 1.0;
}
)";

const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec3 shade;
void main() {
  gl_FragColor = vec4(shade, 1.0);
}
)";

// A draw of at least this many vertices is handed to the renderer as soon as it is issued.
constexpr int kLargeDraw = 1 << 18;

GLuint program = 0;
GLint mvpLocation = -1;
bool multiDrawEnabled = false;
bool webgl2Context = false;
bool angle = false;  // the browser's GL is ANGLE, as in Chromium and Safari

// Whether the context's renderer, as the browser names it, is ANGLE.
// clang-format off
EM_JS(int, rendererIsAngle, (), {
  const info = GLctx.getExtension("WEBGL_debug_renderer_info");
  const renderer = GLctx.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : GLctx.RENDERER);
  return /ANGLE/.test(String(renderer)) ? 1 : 0;
});
// clang-format on

// The buffers of one attribute, taken by the draws in turn. Each holds one draw's vertices until
// the draw after next, so a frame of any size keeps at most this many batches in WebGL, at the
// cost of the program waiting for the renderer once it is that far ahead. On WebGL 1 one buffer
// serves every draw, given its data anew each time.
constexpr std::size_t kRingBuffers = 2;

struct Buffers {
  struct Kept {
    GLuint name = 0;
    GLsizeiptr bytes = 0;
    GLsizeiptr largest = 0;  // the most a draw of the frame so far put in it
  };
  std::array<Kept, kRingBuffers> ring{};
  std::size_t next = 0;
  bool drew = false;  // since the frame's end

  // Binds the next buffer of the ring and puts the data in it: in place where it fits
  // (bufferSubData copies; bufferData waits for new storage).
  void fill(GLsizeiptr bytes, const void* data) {
    Kept& buffer = ring[webgl2Context ? next : 0];
    next = (next + 1) % kRingBuffers;
    if (buffer.name == 0) {
      emscripten_glGenBuffers(1, &buffer.name);
    }
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    if (webgl2Context && buffer.bytes >= bytes) {
      emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
    } else {
      emscripten_glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STREAM_DRAW);
      buffer.bytes = bytes;
    }
    buffer.largest = std::max(buffer.largest, bytes);
    drew = true;
  }

  // After a frame that drew: a buffer far larger than the frame's draws needed (a coarser
  // wireframe has smaller batches) is given back, to be made again at its size when next taken.
  void endFrame() {
    if (!drew) {
      return;
    }
    drew = false;
    for (Kept& buffer : ring) {
      if (buffer.name != 0 && buffer.largest * 4 < buffer.bytes) {
        emscripten_glDeleteBuffers(1, &buffer.name);
        buffer = Kept{};
      }
      buffer.largest = 0;
    }
  }
};

Buffers positionBuffers;
Buffers colourBuffers;

GLuint compile(GLenum type, const char* source) {
  const GLuint shader = emscripten_glCreateShader(type);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  GLint ok = 0;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[512] = {};
    emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    (void)std::fprintf(stderr, "orvanta: WebGL refused a shader: %s\n", log);
    return 0;
  }
  return shader;
}

}  // namespace

bool initBackend(bool multiDraw, bool webgl2) {
  multiDrawEnabled = multiDraw;
  webgl2Context = webgl2;
  // The names of a lost context's buffers mean nothing in the restored one: deleting them would
  // only be refused.
  positionBuffers = Buffers{};
  colourBuffers = Buffers{};
  angle = rendererIsAngle() != 0;
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vertex == 0 || fragment == 0) {
    return false;
  }
  program = emscripten_glCreateProgram();
  emscripten_glAttachShader(program, vertex);
  emscripten_glAttachShader(program, fragment);
  emscripten_glBindAttribLocation(program, kPosition, "position");
  emscripten_glBindAttribLocation(program, kColour, "colour");
  emscripten_glLinkProgram(program);
  GLint ok = 0;
  emscripten_glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[512] = {};
    emscripten_glGetProgramInfoLog(program, sizeof log, nullptr, log);
    (void)std::fprintf(stderr, "orvanta: WebGL refused to link the shader program: %s\n", log);
    return false;
  }
  emscripten_glUseProgram(program);
  mvpLocation = emscripten_glGetUniformLocation(program, "mvp");
  emscripten_glEnableVertexAttribArray(kPosition);
  return true;
}

void draw(const DrawCall& call) {
  emscripten_glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, call.mvp);
  positionBuffers.fill(static_cast<GLsizeiptr>(sizeof(float)) * call.components * call.vertexCount,
                       call.positions);
  emscripten_glVertexAttribPointer(kPosition, call.components, GL_FLOAT, GL_FALSE, 0, nullptr);
  if (call.colours != nullptr) {
    colourBuffers.fill(static_cast<GLsizeiptr>(sizeof(float)) * 3 * call.vertexCount, call.colours);
    emscripten_glVertexAttribPointer(kColour, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    emscripten_glEnableVertexAttribArray(kColour);
  } else {
    emscripten_glDisableVertexAttribArray(kColour);
    emscripten_glVertexAttrib3f(kColour, call.sharedColour[0], call.sharedColour[1],
                                call.sharedColour[2]);
  }
  if (call.runs == 1) {
    emscripten_glDrawArrays(call.mode, call.firsts[0], call.counts[0]);
  } else if (multiDrawEnabled) {
    emscripten_glMultiDrawArraysWEBGL(call.mode, call.firsts, call.counts, call.runs);
  } else {
    // Without the extension each run is a draw of its own: slower, the same picture.
    for (int run = 0; run < call.runs; ++run) {
      emscripten_glDrawArrays(call.mode, call.firsts[run], call.counts[run]);
    }
  }
  if (webgl2Context && angle && call.vertexCount >= kLargeDraw) {
    // A fence ends the render pass that ANGLE keeps open until the frame's end, and the flush
    // sends it off, so the renderer draws this batch while the next is gathered, and the buffer
    // it drew from is free to be written again once it has. A flush alone waits for the render
    // pass. Other GLs draw as the calls come; there a flush only costs time.
    GLsync fence = emscripten_glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    emscripten_glFlush();
    emscripten_glDeleteSync(fence);
  }
}

void clear(unsigned mask) {
  emscripten_glClear(mask);
}

void setCapability(unsigned capability, bool enabled) {
  if (enabled) {
    emscripten_glEnable(capability);
  } else {
    emscripten_glDisable(capability);
  }
}

void setViewport(int x, int y, int width, int height) {
  emscripten_glViewport(x, y, width, height);
}

void setClearColour(float red, float green, float blue, float alpha) {
  emscripten_glClearColor(red, green, blue, alpha);
}

void endFrame() {
  emscripten_glFlush();
  positionBuffers.endFrame();
  colourBuffers.endFrame();
}

void fail(const char* message) {
  (void)std::fprintf(stderr, "orvanta: %s\n", message);
  std::abort();
}

}  // namespace web
