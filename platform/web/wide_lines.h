// Lines wider than one pixel, which WebGL does not draw: each segment as two triangles, the way
// GL draws aliased wide lines.
#pragma once

#include <vector>

namespace web {

// The segments of runs of independent lines (GL_LINES) or of line strips: two vertices a
// segment, 3 floats each, with their colours (3 floats a vertex, or sharedColour for every
// vertex when colours is null).
struct LineRuns {
  unsigned mode;  // GL_LINES or GL_LINE_STRIP
  const float* positions;
  const float* colours;
  const float* sharedColour;
  const int* firsts;
  const int* counts;
  int runs;
};
void lineSegments(const LineRuns& lines, std::vector<float>& segments,
                  std::vector<float>& segmentColours);

// Segments of width pixels as triangles in clip coordinates: a line more horizontal than
// vertical is widened vertically, any other horizontally. The output holds 4 floats and 3
// colours a vertex, six vertices a segment. Segments are first cut at the near plane, so no part
// behind the eye is widened.
void widenLines(const std::vector<float>& segments, const std::vector<float>& segmentColours,
                const float* mvp, float viewportWidth, float viewportHeight, float width,
                std::vector<float>& triangles, std::vector<float>& triangleColours);

}  // namespace web
