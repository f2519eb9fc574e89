// The vertices gathered between glBegin and glEnd, kept as WebGL will draw them: GL 1's
// primitives in the modes WebGL has, runs of one mode merged where GL would draw them alike.
#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

#include "matrices.h"

namespace web {

using Colour = std::array<float, 3>;
using Position = std::array<float, 3>;

struct Vertex {
  Position position;
  Colour colour;
};

// The WebGL mode a GL 1 primitive is drawn with: a loop as a strip closed by its first vertex,
// quads as two triangles each, a quad strip as a triangle strip, a polygon as a fan. 0 for a
// mode GL 1 does not have.
GLenum drawnMode(GLenum mode);

// Vertices gathered with one drawn mode, line width and matrix, in runs (firsts[i], counts[i]).
// Independent points, lines and triangles go into one run; each strip and fan is a run of its
// own.
struct Batch {
  GLenum mode = GL_LINES;
  float width = 1.0F;
  Matrix mvp = kIdentity;
  std::vector<float> positions;
  std::vector<float> colours;  // empty while every vertex has sharedColour
  Colour sharedColour{};
  std::vector<int> firsts;
  std::vector<int> counts;

  [[nodiscard]] int vertices() const { return static_cast<int>(positions.size() / 3); }
  [[nodiscard]] bool empty() const { return positions.empty(); }
  [[nodiscard]] Vertex vertex(int v) const;

  // Adds a vertex; reserve is the number of vertices to make room for at the batch's first.
  void push(const Vertex& vertex, int reserve);
  // Quads are kept as two triangles each, a b c d as a b c and a c d: called once the last four
  // vertices are a quad.
  void splitQuad();
  // Ends a primitive of GL mode that began at vertex start: its vertices that make whole
  // primitives become a run, merged into the run before when its primitives are independent;
  // GL drops the rest.
  void endPrimitive(GLenum mode, int start);
  void truncate(int count);
  // Empties the batch of vertices and runs; its mode, width and matrix stay.
  void clear();
};

// Whether a primitive of GL mode with count vertices in the batch (a quad as six) could end
// here with none of its vertices dropped.
bool atWholePrimitive(GLenum mode, int count);

// For a batch full in the middle of a primitive of GL mode, started at vertex start: the
// vertices it goes on from in the next batch, and in kept how many of this batch's it keeps. A
// line strip goes on from its last vertex, a fan from its centre and last, a triangle strip
// from its last two, or from its last three, keeping one back, so that every triangle after
// faces the way it would have.
std::vector<Vertex> carriedVertices(const Batch& batch, GLenum mode, int start, int& kept);

}  // namespace web
