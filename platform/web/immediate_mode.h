// GL 1's immediate mode and matrix stacks over WebGL: glBegin/glEnd gathered into large vertex
// arrays, drawn when the GL state changes and before the buffers are swapped.
#pragma once

#include <vector>

namespace web {

// Draws whatever has been gathered and not drawn yet.
void flushImmediate();

// Line segments of width pixels as triangles in clip coordinates, the way GL draws aliased wide
// lines: a line more horizontal than vertical is widened vertically, any other horizontally.
// segments holds two vertices a segment (3 floats each, object coordinates) with their colours;
// the output holds 4 floats and 3 colours a vertex, six vertices a segment. Segments are first
// cut at the near plane, so no part behind the eye is widened.
void widenLines(const std::vector<float>& segments, const std::vector<float>& colours,
                const float* mvp, float viewportWidth, float viewportHeight, float width,
                std::vector<float>& positions, std::vector<float>& outColours);

}  // namespace web
