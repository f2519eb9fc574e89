// GL entry points that only keep their last arguments, so a benchmark measures the drawing
// routine's own work and nothing of a driver's. Plain stores: a running sum would chain every
// call to the one before it and time that chain instead.
#include <GL/gl.h>

#include "null_gl.h"

namespace {

double lastVertex[3];
long strips = 0;

}  // namespace

double nullGlSink() {
  return lastVertex[0] + lastVertex[1] + lastVertex[2] + strips;
}

extern "C" {

void glBegin(GLenum /*mode*/) {
  ++strips;
}
void glEnd() {}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  lastVertex[0] = x;
  lastVertex[1] = y;
  lastVertex[2] = z;
}

}  // extern "C"
