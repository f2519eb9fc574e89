// The view as a short text of URL-safe characters: every state value the next frame and the next
// drag depend on, floats as the hex of their IEEE bits, so that a view reopens bit for bit.
#pragma once

#include <string>
#include <string_view>

#include "camera/orbit_camera.h"
#include "geometry/vectors.h"

// What a view text holds. The pointer's position and button are not in it: the next drag starts
// with a press, which sets them.
struct ViewState {
  int meridianStepIndex;  // 0..kMeridianStepCount-1
  Vec4 projectionVector;
  float globalStep;
  int showHypersphere;  // flags, 0 or 1
  int showComponents;
  OrbitCamera camera;  // showTarget 0 and up (0, 1, 0), as the viewer always has them
  float orbitAzimuth;
  float orbitElevation;  // within +-kElevationLimit
};

// "v1-" then the step index, the five flags, and the floats, each part after a "-".
constexpr std::string_view kViewTextPrefix = "v1-";

ViewState currentView();
void applyView(const ViewState& view);

std::string writeViewText(const ViewState& view);

// True and view filled in only for a well-formed text of this version whose every value is one
// the viewer reaches; otherwise false and view untouched.
bool readViewText(std::string_view text, ViewState& view);
