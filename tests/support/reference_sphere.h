// The wireframe as a straightforward reading of its formula computes it: nine sine and cosine
// calls per vertex. The tests hold drawHypersphere's vertices to it bit for bit (remembering each
// call's value by its argument); the benchmarks time the program against it, calling every time,
// and replay its samples as the floor.
#pragma once

#include <cmath>

#include "geometry/vectors.h"

// The sample (i, j, k) at a step of s degrees, in the build's coordinate order, projected along
// v, each component written out rather than through the code's projectToSpace. trig.sin and
// trig.cos stand for std::sin and std::cos, called nine times.
template <class Trig>
Vec3 referenceImageWith(Trig& trig, int i, int j, int k, int s, Vec4 v) {
  const auto radians = [](int degrees) {
    return static_cast<float>(static_cast<float>(degrees) * 3.1415927F / 180.0);
  };
  // Widened before the calls: std::sin(float) would be the single-precision overload.
  const double phi = radians(i * s);
  const double theta = radians(j * s);
  const double psi = radians(k * s);
  float p[4];
  p[0] = static_cast<float>(trig.sin(psi) * (trig.sin(theta) * trig.cos(phi)));
  p[1] = static_cast<float>(trig.sin(psi) * (trig.sin(theta) * trig.sin(phi)));
  const float polar = static_cast<float>(trig.cos(psi));
  const float other = static_cast<float>(trig.sin(psi) * trig.cos(theta));
  if (ORVANTA_ALTERNATE_ORDER) {
    p[2] = other;
    p[3] = polar;
  } else {
    p[2] = polar;
    p[3] = other;
  }
  const float qz = p[2] - p[3] * v.z / v.q;
  const float qy = p[1] - p[3] * v.y / v.q;
  const float qx = p[0] - p[3] * v.x / v.q;
  return {qx, qy, qz};
}

// std::sin and std::cos as they are, called each time: the benchmarks time these nine calls.
struct LibraryTrig {
  static double sin(double x) { return std::sin(x); }
  static double cos(double x) { return std::cos(x); }
};

inline Vec3 referenceImage(int i, int j, int k, int s, Vec4 v) {
  LibraryTrig trig;
  return referenceImageWith(trig, i, j, k, s, v);
}
