// The recording WebGL of the backend's tests: Emscripten's emscripten_gl* entry points, defined
// here so that the linker takes them in place of the browser's.
#include "recording_webgl.h"

#include <emscripten.h>
#include <webgl/webgl1.h>
#include <webgl/webgl1_ext.h>
#include <webgl/webgl2.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>

namespace webgl {
namespace {

// The number of enumerators in Kind. The arrays below are indexed by the enumerator's value
// without a bounds check, so a kind added there needs this raised with it.
constexpr std::size_t kKinds = 4;

// One record serves every entry point below. The generators add names to alive, the other calls
// check against it, and the accessors read it back for a test. A new context empties alive, bytes
// and bound, while made, deleted, nextName and misuses run on across contexts.
struct Recorded {
  std::array<int, kKinds> made{};
  std::array<int, kKinds> deleted{};
  std::array<std::set<std::uintptr_t>, kKinds> alive{};
  std::map<std::uintptr_t, std::size_t> bytes;  // each buffer alive, its storage
  std::uintptr_t nextName = 1;  // never reused, so that a name from a lost context means nothing
  GLuint bound = 0;             // the array buffer
  std::vector<std::string> misuses;
};

Recorded recorded;

std::size_t index(Kind kind) {
  return static_cast<std::size_t>(kind);
}

// All kinds draw on one sequence, so a shader's name passed as a buffer's is caught as not alive.
// It starts at 1, which leaves 0 to mean no object.
std::uintptr_t make(Kind kind) {
  const std::uintptr_t name = recorded.nextName++;
  ++recorded.made[index(kind)];
  recorded.alive[index(kind)].insert(name);
  return name;
}

bool isAlive(Kind kind, std::uintptr_t name) {
  return recorded.alive[index(kind)].count(name) > 0;
}

// Only notes the misuse and returns, so the caller carries on as if the name were good. With no
// buffer bound, bufferData leaves "bufferData of 0".
void use(Kind kind, std::uintptr_t name, const char* call) {
  if (!isAlive(kind, name)) {
    recorded.misuses.push_back(std::string(call) + " of " + std::to_string(name));
  }
}

// The check has to come before the erase, or every deletion would look like a misuse. Deleting the
// same name twice records one misuse and counts one deletion.
void remove(Kind kind, std::uintptr_t name, const char* call) {
  use(kind, name, call);
  if (recorded.alive[index(kind)].erase(name) > 0) {
    ++recorded.deleted[index(kind)];
  }
}

// Emscripten's renderer query reads the context's object: a stand-in that names the renderer.
// clang-format off
EM_JS(void, nameRenderer, (int angle), {
  GLctx = {
    RENDERER: 0x1F01,
    getExtension: function () { return null; },
    getParameter: function () { return angle ? "ANGLE (stand-in)" : "Mesa (stand-in)"; },
  };
});
// clang-format on

}  // namespace

// Objects lost here are not counted as deleted, so made less deleted equals alive only until the
// first loss. Names held from before are then reported as misuses when used.
void newContext(bool angle) {
  for (auto& objects : recorded.alive) {
    objects.clear();
  }
  recorded.bytes.clear();
  recorded.bound = 0;
  nameRenderer(angle ? 1 : 0);
}

int made(Kind kind) {
  return recorded.made[index(kind)];
}

int deleted(Kind kind) {
  return recorded.deleted[index(kind)];
}

int alive(Kind kind) {
  return static_cast<int>(recorded.alive[index(kind)].size());
}

// The liveness test matters because bufferData and bufferSubData write an entry even for a name
// that is not alive, 0 included. Such bytes are left out of the total.
std::size_t bufferBytes() {
  std::size_t total = 0;
  for (const auto& [name, bytes] : recorded.bytes) {
    if (isAlive(Kind::kBuffer, name)) {
      total += bytes;
    }
  }
  return total;
}

// A reference to the growing list, which nothing here clears: later calls still add to what the
// caller holds.
const std::vector<std::string>& misuses() {
  return recorded.misuses;
}

}  // namespace webgl

using webgl::Kind;

extern "C" {

void emscripten_glGenBuffers(GLsizei n, GLuint* buffers) {
  for (GLsizei i = 0; i < n; ++i) {
    buffers[i] = static_cast<GLuint>(webgl::make(Kind::kBuffer));
  }
}

// A zero name is skipped without a misuse, as GL ignores it. Deleting the bound buffer also
// unbinds it, so a bufferData that follows without a new bind is recorded as a misuse of 0.
void emscripten_glDeleteBuffers(GLsizei n, const GLuint* buffers) {
  for (GLsizei i = 0; i < n; ++i) {
    if (buffers[i] != 0) {
      webgl::remove(Kind::kBuffer, buffers[i], "deleteBuffers");
      webgl::recorded.bytes.erase(buffers[i]);
      if (webgl::recorded.bound == buffers[i]) {
        webgl::recorded.bound = 0;
      }
    }
  }
}

// Binding 0 is the proper way to unbind and is no misuse. A dead name is still stored as bound, so
// each later call that needs the buffer reports it again. The target is ignored: there is a single
// binding point.
void emscripten_glBindBuffer(GLenum /*target*/, GLuint buffer) {
  if (buffer != 0) {
    webgl::use(Kind::kBuffer, buffer, "bindBuffer");
  }
  webgl::recorded.bound = buffer;
}

void emscripten_glBufferData(GLenum /*target*/, GLsizeiptr size, const void* /*data*/,
                             GLenum /*usage*/) {
  webgl::use(Kind::kBuffer, webgl::recorded.bound, "bufferData");
  // Replaces the earlier size, as bufferData reallocates: 100 bytes and then 40 leave 40.
  webgl::recorded.bytes[webgl::recorded.bound] = static_cast<std::size_t>(size);
}

void emscripten_glBufferSubData(GLenum /*target*/, GLintptr offset, GLsizeiptr size,
                                const void* /*data*/) {
  webgl::use(Kind::kBuffer, webgl::recorded.bound, "bufferSubData");
  // Writing up to the end exactly is allowed: in a buffer of 100 bytes, offset 60 with size 40
  // passes and offset 61 with size 40 is recorded. A negative sum turns into a huge unsigned value
  // and is recorded too.
  if (static_cast<std::size_t>(offset + size) > webgl::recorded.bytes[webgl::recorded.bound]) {
    webgl::recorded.misuses.emplace_back("bufferSubData past the buffer's end");
  }
}

GLuint emscripten_glCreateShader(GLenum /*type*/) {
  return static_cast<GLuint>(webgl::make(Kind::kShader));
}

void emscripten_glShaderSource(GLuint shader, GLsizei /*count*/, const GLchar* const* /*string*/,
                               const GLint* /*length*/) {
  webgl::use(Kind::kShader, shader, "shaderSource");
}

void emscripten_glCompileShader(GLuint shader) {
  webgl::use(Kind::kShader, shader, "compileShader");
}

// Answers 1 whatever is asked. As a compile status that is success; as a log length it is an empty
// log's terminator alone.
void emscripten_glGetShaderiv(GLuint shader, GLenum /*pname*/, GLint* params) {
  webgl::use(Kind::kShader, shader, "getShaderParameter");
  *params = 1;
}

// Gives an empty log. With a bufSize of 0 infoLog is not touched, and length may be null.
void emscripten_glGetShaderInfoLog(GLuint /*shader*/, GLsizei bufSize, GLsizei* length,
                                   GLchar* infoLog) {
  if (bufSize > 0) {
    infoLog[0] = '\0';
  }
  if (length != nullptr) {
    *length = 0;
  }
}

GLuint emscripten_glCreateProgram() {
  return static_cast<GLuint>(webgl::make(Kind::kProgram));
}

// Both names are checked, so one call can record two misuses.
void emscripten_glAttachShader(GLuint program, GLuint shader) {
  webgl::use(Kind::kProgram, program, "attachShader");
  webgl::use(Kind::kShader, shader, "attachShader");
}

void emscripten_glBindAttribLocation(GLuint program, GLuint /*index*/, const GLchar* /*name*/) {
  webgl::use(Kind::kProgram, program, "bindAttribLocation");
}

void emscripten_glLinkProgram(GLuint program) {
  webgl::use(Kind::kProgram, program, "linkProgram");
}

void emscripten_glGetProgramiv(GLuint program, GLenum /*pname*/, GLint* params) {
  webgl::use(Kind::kProgram, program, "getProgramParameter");
  *params = 1;
}

void emscripten_glGetProgramInfoLog(GLuint /*program*/, GLsizei bufSize, GLsizei* length,
                                    GLchar* infoLog) {
  // The 0 is harmless because the shader's version neither reads its name nor checks it.
  emscripten_glGetShaderInfoLog(0, bufSize, length, infoLog);
}

void emscripten_glUseProgram(GLuint program) {
  webgl::use(Kind::kProgram, program, "useProgram");
}

// 0 is a valid location, where -1 would mean the uniform was not found. Every uniform gets the
// same one, which does no harm as the uniform call below discards its arguments.
GLint emscripten_glGetUniformLocation(GLuint program, const GLchar* /*name*/) {
  webgl::use(Kind::kProgram, program, "getUniformLocation");
  return 0;
}

void emscripten_glEnableVertexAttribArray(GLuint /*index*/) {}
void emscripten_glDisableVertexAttribArray(GLuint /*index*/) {}
void emscripten_glVertexAttrib3f(GLuint /*index*/, GLfloat /*x*/, GLfloat /*y*/, GLfloat /*z*/) {}

void emscripten_glVertexAttribPointer(GLuint /*index*/, GLint /*size*/, GLenum /*type*/,
                                      GLboolean /*normalized*/, GLsizei /*stride*/,
                                      const void* /*pointer*/) {
  // The pointer is an offset into the bound buffer, so a call with none bound is recorded as a
  // misuse of 0.
  webgl::use(Kind::kBuffer, webgl::recorded.bound, "vertexAttribPointer");
}

void emscripten_glUniformMatrix4fv(GLint /*location*/, GLsizei /*count*/, GLboolean /*transpose*/,
                                   const GLfloat* /*value*/) {}
// Draws leave no trace here, so buffers are checked when they are bound, filled or pointed at, not
// when drawn.
void emscripten_glDrawArrays(GLenum /*mode*/, GLint /*first*/, GLsizei /*count*/) {}
void emscripten_glMultiDrawArraysWEBGL(GLenum /*mode*/, const GLint* /*firsts*/,
                                       const GLsizei* /*counts*/, GLsizei /*drawcount*/) {}

// The handle is the name itself cast to a pointer, never an address to read through. As names
// start at 1 it is never null, which a caller would take for failure.
GLsync emscripten_glFenceSync(GLenum /*condition*/, GLbitfield /*flags*/) {
  return reinterpret_cast<GLsync>(webgl::make(Kind::kSync));
}

// Null is ignored, as GL does; any other handle is cast back to its name.
void emscripten_glDeleteSync(GLsync sync) {
  if (sync != nullptr) {
    webgl::remove(Kind::kSync, reinterpret_cast<std::uintptr_t>(sync), "deleteSync");
  }
}

void emscripten_glFlush() {}
void emscripten_glClear(GLbitfield /*mask*/) {}
void emscripten_glEnable(GLenum /*cap*/) {}
void emscripten_glDisable(GLenum /*cap*/) {}
void emscripten_glViewport(GLint /*x*/, GLint /*y*/, GLsizei /*width*/, GLsizei /*height*/) {}
void emscripten_glClearColor(GLfloat /*red*/, GLfloat /*green*/, GLfloat /*blue*/,
                             GLfloat /*alpha*/) {}

}  // extern "C"
