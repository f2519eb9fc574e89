// The recording GL, GLU and GLUT entry points.
#include "support/gl_recorder.h"

#include <GL/glut.h>

#include <iostream>

namespace {

std::vector<GlCall> recorded;
// Null means that vertices are recorded like other calls.
recorder::VertexSink vertexSink = nullptr;
// Handed back unchanged to the sink with each vertex. It is not owned here and must outlive the
// sink's use.
void* vertexSinkContext = nullptr;

// Arguments of different types share one vector of doubles, which holds GL's 32-bit integers,
// enums and floats exactly.
void record(const char* name, std::vector<double> args) {
  recorded.push_back(GlCall{name, std::move(args)});
}

}  // namespace

namespace recorder {

void reset() {
  recorded.clear();
  vertexSink = nullptr;
  vertexSinkContext = nullptr;
}

// Refers to the live list: later GL calls add to it and reset empties it, so a caller who needs
// the old contents must copy them.
const std::vector<GlCall>& calls() {
  return recorded;
}

std::vector<std::string> names() {
  std::vector<std::string> result;
  result.reserve(recorded.size());
  for (const GlCall& call : recorded) {
    result.push_back(call.name);
  }
  return result;
}

void setVertexSink(VertexSink sink, void* context) {
  vertexSink = sink;
  vertexSinkContext = context;
}

// Walks the calls as a small state machine between glBegin and glEnd. It needs recorded vertices:
// with a sink set, each strip comes out empty.
std::vector<std::vector<std::array<double, 3>>> lineStrips() {
  std::vector<std::vector<std::array<double, 3>>> strips;
  bool inStrip = false;
  for (const GlCall& call : recorded) {
    if (call.name == "glBegin") {
      // A glBegin of another mode turns collecting off, so the vertices of other primitives are
      // not added to the last strip.
      inStrip = call.args.at(0) == GL_LINE_STRIP;
      if (inStrip) {
        strips.emplace_back();
      }
    } else if (call.name == "glEnd") {
      inStrip = false;
    } else if (inStrip && call.name == "glVertex3d") {
      strips.back().push_back({call.args[0], call.args[1], call.args[2]});
    }
  }
  return strips;
}

}  // namespace recorder

// buffer_ is declared before previous_ and therefore exists by the time its stream buffer is
// installed; rdbuf returns the one it replaces.
ConsoleCapture::ConsoleCapture() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}

// Runs before buffer_ is destroyed, so std::cout never points at a dead buffer. Nested captures
// must end in the reverse order of their start.
ConsoleCapture::~ConsoleCapture() {
  std::cout.rdbuf(previous_);
}

// Reads a copy of the text, so it can be called repeatedly while the capture goes on. A last line
// without a newline is returned too.
std::vector<std::string> ConsoleCapture::lines() const {
  std::vector<std::string> result;
  std::istringstream in(buffer_.str());
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

// The stand-in entry points, with the prototypes of the real headers.
extern "C" {

void glBegin(GLenum mode) {
  record("glBegin", {static_cast<double>(mode)});
}
void glEnd() {
  record("glEnd", {});
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  // The sink takes the vertex instead of the list, so the return keeps large frames out of memory.
  if (vertexSink != nullptr) {
    vertexSink(vertexSinkContext, x, y, z);
    return;
  }
  record("glVertex3d", {x, y, z});
}
// Floats are widened as they are: 0.1F is recorded as about 0.1000000015, so expected values must
// be floats too.
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  record("glColor3f", {red, green, blue});
}
void glLineWidth(GLfloat width) {
  record("glLineWidth", {width});
}
void glMatrixMode(GLenum mode) {
  record("glMatrixMode", {static_cast<double>(mode)});
}
void glLoadIdentity() {
  record("glLoadIdentity", {});
}
void glPushMatrix() {
  record("glPushMatrix", {});
}
void glPopMatrix() {
  record("glPopMatrix", {});
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  record("glTranslated", {x, y, z});
}
void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
  record("glRotated", {angle, x, y, z});
}
void glClear(GLbitfield mask) {
  record("glClear", {static_cast<double>(mask)});
}
void glFlush() {
  record("glFlush", {});
}
void glEnable(GLenum cap) {
  record("glEnable", {static_cast<double>(cap)});
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  record("glViewport", {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                        static_cast<double>(height)});
}
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  record("glClearColor", {red, green, blue, alpha});
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  record("gluPerspective", {fovy, aspect, zNear, zFar});
}
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  record("gluLookAt", {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ});
}

void glutSolidCone(double base, double height, GLint slices, GLint stacks) {
  record("glutSolidCone", {base, height, static_cast<double>(slices), static_cast<double>(stacks)});
}
void glutSolidSphere(double radius, GLint slices, GLint stacks) {
  record("glutSolidSphere", {radius, static_cast<double>(slices), static_cast<double>(stacks)});
}
void glutWireSphere(double radius, GLint slices, GLint stacks) {
  record("glutWireSphere", {radius, static_cast<double>(slices), static_cast<double>(stacks)});
}
void glutSwapBuffers() {
  record("glutSwapBuffers", {});
}

}  // extern "C"

#ifdef _WIN32
// The libraries under test call GL and GLU through the import tables of opengl32 and glu32, one
// __imp_ pointer per entry point; here those pointers lead to the stand-in.
#define ORVANTA_IMPORT_SLOT(name)           \
  extern "C" {                              \
  decltype(&(name)) __imp_##name = &(name); \
  }
ORVANTA_IMPORT_SLOT(glBegin)
ORVANTA_IMPORT_SLOT(glEnd)
ORVANTA_IMPORT_SLOT(glVertex3d)
ORVANTA_IMPORT_SLOT(glColor3f)
ORVANTA_IMPORT_SLOT(glLineWidth)
ORVANTA_IMPORT_SLOT(glMatrixMode)
ORVANTA_IMPORT_SLOT(glLoadIdentity)
ORVANTA_IMPORT_SLOT(glPushMatrix)
ORVANTA_IMPORT_SLOT(glPopMatrix)
ORVANTA_IMPORT_SLOT(glTranslated)
ORVANTA_IMPORT_SLOT(glRotated)
ORVANTA_IMPORT_SLOT(glClear)
ORVANTA_IMPORT_SLOT(glFlush)
ORVANTA_IMPORT_SLOT(glEnable)
ORVANTA_IMPORT_SLOT(glViewport)
ORVANTA_IMPORT_SLOT(glClearColor)
ORVANTA_IMPORT_SLOT(gluPerspective)
ORVANTA_IMPORT_SLOT(gluLookAt)
#endif
