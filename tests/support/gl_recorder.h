// A recording stand-in for the GL, GLU and GLUT entry points the drawing routines call, linked
// into the tests in place of the real libraries, and a capture of the console report.
#pragma once

#include <array>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

struct GlCall {
  std::string name;
  std::vector<double> args;
};

namespace recorder {

// Forgets every recorded call and goes back to recording vertices.
void reset();

const std::vector<GlCall>& calls();

// Names of the recorded calls, in order.
std::vector<std::string> names();

// Hands every glVertex3d to sink instead of recording it; the other calls are still recorded.
// For frames too large to keep whole.
using VertexSink = void (*)(void* context, double x, double y, double z);
void setVertexSink(VertexSink sink, void* context);

// Each GL_LINE_STRIP of the recorded calls, as its vertices.
std::vector<std::vector<std::array<double, 3>>> lineStrips();

}  // namespace recorder

// Redirects std::cout for its lifetime.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::vector<std::string> lines() const;

 private:
  std::ostringstream buffer_;
  std::streambuf* previous_;
};
