// GL 1's immediate mode over WebGL: glBegin/glEnd gathered into large vertex arrays, drawn when
// the GL state that drawing depends on changes and before the buffers are swapped.
#pragma once

namespace web {

// Draws whatever has been gathered and not drawn yet.
void flushImmediate();

// The state of a context made anew, as GL gives it: nothing gathered, white, lines one pixel
// wide, the viewport the window's width by height, both matrix stacks the identity.
void resetState(int width, int height);

// WebGL lost the context: the calls go on changing the state the layer keeps, and none reaches
// WebGL.
void loseContext();

// WebGL has the context again, its objects made anew (initBackend): the state the layer kept is
// given to it as it stands now.
void restoreContext();

}  // namespace web
