// The wireframe as a straightforward reading of its formula computes it: nine sine and cosine
// calls per vertex. The yardstick for the tabled drawHypersphere, and the source of the samples
// the floor replays.
#pragma once

#include <GL/gl.h>

#include <cmath>

#include "geometry/vectors.h"

// The projected sample (i, j, k) of the primary order at a step of s degrees.
inline Vec3 referenceImage(int i, int j, int k, int s, Vec4 v) {
  const auto radians = [](int degrees) {
    return static_cast<double>(
        static_cast<float>(static_cast<float>(degrees) * 3.1415927F / 180.0));
  };
  const double phi = radians(i * s);
  const double theta = radians(j * s);
  const double psi = radians(k * s);
  Vec4 p{};
  p.x = static_cast<float>(std::sin(psi) * (std::sin(theta) * std::cos(phi)));
  p.y = static_cast<float>(std::sin(psi) * (std::sin(theta) * std::sin(phi)));
  p.z = static_cast<float>(std::cos(psi));
  p.q = static_cast<float>(std::sin(psi) * std::cos(theta));
  return projectToSpace(p, v);
}

inline void drawHypersphereNineTrigPerVertex(int s, Vec4 v) {
  const int m = 360 / s;
  const int h = 180 / s;
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      glBegin(GL_LINE_STRIP);
      for (int k = 0; k <= h; ++k) {
        const Vec3 image = referenceImage(i, j, k, s, v);
        glVertex3d(image.x, image.y, image.z);
      }
      glEnd();
    }
  }
}
