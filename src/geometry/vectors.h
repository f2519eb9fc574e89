// Points and directions in space and in four-dimensional space, the parallel projection between
// them, and the sampled wireframe of the unit hypersphere.
#pragma once

struct Vec3 {
  float x;
  float y;
  float z;

  void set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  void add(float dx, float dy, float dz) {
    x += dx;
    y += dy;
    z += dz;
  }
};

struct Vec4 {
  float x;
  float y;
  float z;
  float q;  // the fourth axis

  void set(float newX, float newY, float newZ, float newQ) {
    x = newX;
    y = newY;
    z = newZ;
    q = newQ;
  }
};

// Number of entries in the table of angular steps that meridianStepIndex indexes.
constexpr int kMeridianStepCount = 22;

// The angular steps of the wireframe in degrees, finest first.
inline constexpr int kMeridianSteps[kMeridianStepCount] = {
    1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24, 30, 36, 40, 45, 60, 72, 90, 120};

// Parallel projection of p along v onto the space q = 0. No guard against v.q == 0: a zero fourth
// component gives non-finite coordinates, which the callers pass on as they are. Inline because
// the wireframe calls it once per vertex.
inline Vec3 projectToSpace(Vec4 p, Vec4 v) {
  // Single precision throughout, each component as (p.q * v) / v.q, z first.
  Vec3 result{};
  result.z = p.z - p.q * v.z / v.q;
  result.y = p.y - p.q * v.y / v.q;
  result.x = p.x - p.q * v.x / v.q;
  return result;
}

// Writes the meridian-count line and emits the wireframe, one GL_LINE_STRIP per meridian, in the
// current colour and line width, from meridianStepIndex and projectionVector.
void drawHypersphere();
