// Wide lines for the web layer, in single precision as the renderer works.
#include "wide_lines.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstddef>

namespace web {
namespace {

using Clip = std::array<float, 4>;
using Colour = std::array<float, 3>;

// Reads the matrix column by column, as OpenGL stores it, and takes p as a point with w = 1.
Clip transform(const float* mvp, const float* p) {
  Clip c{};
  for (int row = 0; row < 4; ++row) {
    c[row] = mvp[row] * p[0] + mvp[4 + row] * p[1] + mvp[8 + row] * p[2] + mvp[12 + row];
  }
  return c;
}

// Cuts the segment a-b where it crosses the near plane, z = -w (beyond it z + w > 0), keeping
// the part in front of the eye; false when none of it is.
bool cutAtNearPlane(Clip& a, Clip& b, Colour& ca, Colour& cb) {
  const float da = a[2] + a[3];
  const float db = b[2] + b[3];
  if (da < 0.0F && db < 0.0F) {
    return false;
  }
  if (da < 0.0F || db < 0.0F) {
    // Just one of da and db is negative here, so the divisor is not zero. With da = -1 and db = 3,
    // t = -1 / -4 = 0.25, where z + w reaches 0.
    const float t = da / (da - db);
    Clip cut{};
    Colour shade{};
    for (int i = 0; i < 4; ++i) {
      cut[i] = a[i] + t * (b[i] - a[i]);
    }
    for (int i = 0; i < 3; ++i) {
      shade[i] = ca[i] + t * (cb[i] - ca[i]);
    }
    (da < 0.0F ? a : b) = cut;
    (da < 0.0F ? ca : cb) = shade;
  }
  // widenLines divides by both w values, so both must be positive; z + w >= 0 does not ensure
  // that, as z = 2 with w = -1 shows.
  return a[3] > 0.0F && b[3] > 0.0F;
}

}  // namespace

void lineSegments(const LineRuns& lines, std::vector<float>& segments,
                  std::vector<float>& segmentColours) {
  const auto add = [&](int vertex) {
    const float* position = lines.positions + 3 * static_cast<std::ptrdiff_t>(vertex);
    segments.insert(segments.end(), position, position + 3);
    const float* colour = lines.colours == nullptr
                              ? lines.sharedColour
                              : lines.colours + 3 * static_cast<std::ptrdiff_t>(vertex);
    segmentColours.insert(segmentColours.end(), colour, colour + 3);
  };
  // Four vertices give 0-1, 1-2, 2-3 as a strip but 0-1, 2-3 as GL_LINES.
  const int step = lines.mode == GL_LINES ? 2 : 1;
  for (int run = 0; run < lines.runs; ++run) {
    const int first = lines.firsts[run];
    const int end = first + lines.counts[run];
    // A run of one vertex adds nothing, nor does an unpaired last vertex in GL_LINES.
    for (int v = first; v + 1 < end; v += step) {
      add(v);
      add(v + 1);
    }
  }
}

void widenLines(const std::vector<float>& segments, const std::vector<float>& segmentColours,
                const float* mvp, float viewportWidth, float viewportHeight, float width,
                std::vector<float>& triangles, std::vector<float>& triangleColours) {
  // One index serves both arrays, so segmentColours must be at least as long as segments.
  for (std::size_t s = 0; s + 6 <= segments.size(); s += 6) {
    Clip a = transform(mvp, &segments[s]);
    Clip b = transform(mvp, &segments[s + 3]);
    Colour ca = {segmentColours[s], segmentColours[s + 1], segmentColours[s + 2]};
    Colour cb = {segmentColours[s + 3], segmentColours[s + 4], segmentColours[s + 5]};
    if (!cutAtNearPlane(a, b, ca, cb)) {
      continue;
    }
    // Normalised coordinates span 2 across the viewport, so half its size converts them to pixels.
    const float dx = (b[0] / b[3] - a[0] / a[3]) * viewportWidth / 2.0F;
    const float dy = (b[1] / b[3] - a[1] / a[3]) * viewportHeight / 2.0F;
    // The offset of each side in normalised device coordinates, along y or x.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const int axis = xMajor ? 1 : 0;
    // This is half the width: 3 pixels in a viewport 600 high give 0.005 a side, 0.01 of the span
    // of 2 in all.
    const float offset = width / (xMajor ? viewportHeight : viewportWidth);
    const auto corner = [&](const Clip& p, const Colour& shade, float side) {
      Clip q = p;
      // Scaled by w because GL divides by it later; otherwise distant ends would come out thinner.
      q[axis] += side * offset * p[3];
      triangles.insert(triangles.end(), q.begin(), q.end());
      triangleColours.insert(triangleColours.end(), shade.begin(), shade.end());
    };
    corner(a, ca, -1.0F);
    corner(a, ca, 1.0F);
    corner(b, cb, 1.0F);
    corner(a, ca, -1.0F);
    corner(b, cb, 1.0F);
    corner(b, cb, -1.0F);
  }
}

}  // namespace web
