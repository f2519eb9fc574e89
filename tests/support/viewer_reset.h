// Puts the viewer state back to its load-time values and runs initScene, as a fresh start would.
#pragma once

#include "shell/frame.h"
#include "shell/viewer_state.h"
#include "support/gl_recorder.h"

inline void startViewerAfresh() {
  meridianStepIndex = 0;
  projectionVector = Vec4{};
  globalStep = 0.0F;
  showHypersphere = 1;
  showComponents = 0;
  mouseMode = 0;
  lastMouseX = -1;
  lastMouseY = -1;
  camera = OrbitCamera{};
  initScene();
  recorder::reset();
}
