// The one place that talks to WebGL: a shader that does what the fixed-function pipeline does
// for flat-coloured, unlit geometry, and the upload and drawing of one batch of vertices. The
// layer's tests link a recording stand-in for it instead.
#pragma once

namespace web {

// One draw of a batch: runs of vertices (firsts[i], counts[i]) drawn with mode, all from one
// array of positions.
struct DrawCall {
  unsigned mode;           // GL_LINES, GL_LINE_STRIP, ... as WebGL knows them
  const float* positions;  // `components` floats a vertex
  int components;          // 3 for object coordinates, 4 for clip coordinates
  int vertexCount;
  const float* colours;       // 3 floats a vertex, or null when every vertex has sharedColour
  const float* sharedColour;  // 3 floats
  const float* mvp;           // column-major 4 x 4, applied to every position
  const int* firsts;
  const int* counts;
  int runs;
};

// Compiles the shader and makes the buffers, in the current context; multiDraw says whether the
// context has WEBGL_multi_draw enabled, webgl2 whether it is WebGL 2. False, with the reason on
// stderr, when WebGL refuses. Called again once a lost context is restored, it forgets what it
// made in the context that was lost and makes it all anew.
bool initBackend(bool multiDraw, bool webgl2);

// On WebGL 2 the draws take a ring of two buffers in turn, rewritten in place, so that a frame
// keeps at most two batches in WebGL however many it draws; a large draw is handed to the
// renderer at once, so that it draws while the program gathers the next.
void draw(const DrawCall& call);

// Plain WebGL calls, for the entry points the layer has to see first.
void clear(unsigned mask);
void setCapability(unsigned capability, bool enabled);
void setViewport(int x, int y, int width, int height);
void setClearColour(float red, float green, float blue, float alpha);
// Sends the frame's draws to the renderer (glFlush), and ends them: a buffer far larger than the
// frame's draws needed (a coarser wireframe has smaller batches) is given back.
void endFrame();

// A call the layer cannot carry out, named in message: said on stderr, and the program stops.
void fail(const char* message);

}  // namespace web
