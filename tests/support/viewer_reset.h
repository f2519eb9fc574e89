// Puts the viewer state back to its load-time values and runs initScene, as a fresh start would.
#pragma once

#include <tuple>

#include "shell/frame.h"
#include "shell/viewer_state.h"
#include "support/gl_recorder.h"

// Every variable of the viewer state, to copy or assign as one.
inline auto viewerState() {
  return std::tie(windowWidth, windowHeight, meridianStepIndex, projectionVector, globalStep,
                  showHypersphere, showComponents, mouseMode, lastMouseX, lastMouseY, camera);
}

// The values viewer_state.cpp gives them, copied before any test runs: their initialisers are
// constants, which take effect before any dynamic initialisation such as this copy.
inline const auto kLoadTimeState =
    std::apply([](const auto&... value) { return std::make_tuple(value...); }, viewerState());

inline void startViewerAfresh() {
  viewerState() = kLoadTimeState;
  initScene();
  recorder::reset();
}
