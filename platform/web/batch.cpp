// How the web layer keeps GL 1's primitives in batches.
#include "batch.h"

#include <cstddef>

namespace web {
namespace {

// The vertices of one of a mode's independent primitives, as the batch holds them (a quad as
// six); 1 where each vertex goes on from the ones before (points, strips, loops, fans).
int primitiveVertices(GLenum mode) {
  switch (mode) {
    case GL_LINES:
    case GL_QUAD_STRIP:  // a quad a pair further
      return 2;
    case GL_TRIANGLES:
      return 3;
    case GL_QUADS:
      return 6;
    default:
      return 1;
  }
}

// How many of a primitive's count vertices make whole primitives.
int wholeVertices(GLenum mode, int count) {
  count -= count % primitiveVertices(mode);
  int minimum = 3;
  if (mode == GL_POINTS) {
    minimum = 1;
  } else if (mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP) {
    minimum = 2;
  } else if (mode == GL_QUAD_STRIP) {
    minimum = 4;
  }
  return count < minimum ? 0 : count;
}

}  // namespace

GLenum drawnMode(GLenum mode) {
  switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_LINE_STRIP:
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
      return mode;
    case GL_LINE_LOOP:
      return GL_LINE_STRIP;
    case GL_QUADS:
      return GL_TRIANGLES;
    case GL_QUAD_STRIP:
      return GL_TRIANGLE_STRIP;
    case GL_POLYGON:
      return GL_TRIANGLE_FAN;
    default:
      return 0;
  }
}

Vertex Batch::vertex(int v) const {
  const std::size_t at = 3 * static_cast<std::size_t>(v);
  const Position position = {positions[at], positions[at + 1], positions[at + 2]};
  if (colours.empty()) {
    return {position, sharedColour};
  }
  return {position, {colours[at], colours[at + 1], colours[at + 2]}};
}

void Batch::push(const Vertex& vertex, int reserve) {
  if (empty()) {
    sharedColour = vertex.colour;
    positions.reserve(3 * static_cast<std::size_t>(reserve));
  }
  // The first vertex of another colour gives the batch a colour array.
  if (colours.empty() && vertex.colour != sharedColour) {
    colours.reserve(positions.capacity());
    for (int v = 0; v < vertices(); ++v) {
      colours.insert(colours.end(), sharedColour.begin(), sharedColour.end());
    }
  }
  positions.insert(positions.end(), vertex.position.begin(), vertex.position.end());
  if (!colours.empty()) {
    colours.insert(colours.end(), vertex.colour.begin(), vertex.colour.end());
  }
}

void Batch::splitQuad() {
  const int d = vertices() - 1;
  const Vertex a = vertex(d - 3);
  const Vertex c = vertex(d - 1);
  const Vertex last = vertex(d);
  truncate(d);
  push(a, 0);
  push(c, 0);
  push(last, 0);
}

void Batch::endPrimitive(GLenum mode, int start) {
  const int count = wholeVertices(mode, vertices() - start);
  truncate(start + count);
  if (count == 0) {
    return;
  }
  const bool independent =
      this->mode == GL_POINTS || this->mode == GL_LINES || this->mode == GL_TRIANGLES;
  if (independent && !counts.empty() && firsts.back() + counts.back() == start) {
    counts.back() += count;
  } else {
    firsts.push_back(start);
    counts.push_back(count);
  }
}

void Batch::truncate(int count) {
  positions.resize(3 * static_cast<std::size_t>(count));
  if (!colours.empty()) {
    colours.resize(positions.size());
  }
}

void Batch::clear() {
  positions.clear();
  colours.clear();
  firsts.clear();
  counts.clear();
}

bool atWholePrimitive(GLenum mode, int count) {
  return count % primitiveVertices(mode) == 0;
}

std::vector<Vertex> carriedVertices(const Batch& batch, GLenum mode, int start, int& kept) {
  const int count = batch.vertices() - start;
  std::vector<int> carried;
  kept = count;
  switch (mode) {
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
      carried = {count - 1};
      break;
    case GL_TRIANGLE_STRIP:
      if (count % 2 == 1 && count >= 3) {
        kept = count - 1;
        carried = {count - 3, count - 2, count - 1};
      } else {
        carried = {count - 2, count - 1};
      }
      break;
    case GL_QUAD_STRIP:
      carried = {count - 2, count - 1};
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      carried = count > 1 ? std::vector<int>{0, count - 1} : std::vector<int>{0};
      break;
    default:
      break;
  }
  std::vector<Vertex> vertices;
  for (const int v : carried) {
    if (v >= 0) {  // a strip of fewer vertices carries them all
      vertices.push_back(batch.vertex(start + v));
    }
  }
  return vertices;
}

}  // namespace web
