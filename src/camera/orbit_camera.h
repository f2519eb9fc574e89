// The orbit camera: where the viewer looks from and at, how drags move it, and the reference aids
// it draws (axes with cone arrowheads, the grid, the target sphere).
#pragma once

#include "geometry/vectors.h"

// Orbit angles in radians, shared by the module rather than held per camera.
extern float orbitAzimuth;    // turn about the vertical
extern float orbitElevation;  // tilt, kept within +-kElevationLimit by rotate

constexpr float kRotationSensitivity = 200.0F;                // mouse units per radian
constexpr float kElevationLimit = 3.1415927F / 2.0F - 0.01F;  // about 1.5607964 radians
constexpr float kZoomMinDistance = 1.0F;         // zoom keeps the distance strictly above this
constexpr float kZoomMaxDistance = 550.0F;       // and strictly below this
constexpr Vec3 kStartEye = {-1.6F, 5.0F, 2.0F};  // where reset puts the eye

class OrbitCamera {
 public:
  Vec3 eye;
  Vec3 center;  // the point looked at and the orbit pivot
  Vec3 up;
  int showTarget;  // flags count as set only when equal to 1
  int showGrid;
  int showAxes;

  void reset();
  [[nodiscard]] float distance() const;
  void rotate(float dx, float dy);   // mouse deltas, kRotationSensitivity units per radian
  void pan(int dx, int dy, int dz);  // tenths of a unit along the world axes
  void zoom(int percent);            // positive moves the eye toward center
  void drawTargetIfShown() const;
  void drawGridIfShown() const;
  void drawAxesIfShown() const;
};

// Axes from the origin, red x, green y, blue z, each with a cone at its tip; a flag equal to 1
// draws that axis.
void drawAxes(int showX, int showY, int showZ, int length);

// Grid lines at every integer from -extent to extent in each selected coordinate plane.
void drawGrid(int planeXY, int planeYZ, int planeXZ, int extent);
