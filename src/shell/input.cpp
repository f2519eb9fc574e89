// Mouse and keyboard handlers: each turns one event into a state change and, for motion and keys,
// exactly one frame before returning.
#include "shell/input.h"

#include <GL/glut.h>

#include <cmath>

#include "shell/frame.h"
#include "shell/viewer_state.h"

namespace {

constexpr float kVectorNudge = 0.1F;
constexpr float kGlobalNudge = 1.0F;

// Swaps 0 and 1 only; a flag holding 2 would become -1, which the drawing code treats as unset.
int toggled(int flag) {
  return 1 - flag;
}

bool bindsKey(const KeyBinding& binding, unsigned char key) {
  for (const char* c = binding.keys; *c != '\0'; ++c) {
    // Plain char may be signed, so without the cast a key code above 127 could fail to match.
    if (static_cast<unsigned char>(*c) == key) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The help text lists the bindings in this order, and onKeyboard applies the first match, so a
// character repeated in a later row would have no effect there. The o and l actions may step the
// index one past either end; onKeyboard brings it back. Since 0.1 has no exact float value,
// repeated nudges need not land exactly on zero.
const std::array<KeyBinding, 16> kKeyBindings = {{
    {"qQ", "raise the x component of the projection vector by 0.1",
     [] { projectionVector.x += kVectorNudge; }},
    {"aA", "lower the x component of the projection vector by 0.1",
     [] { projectionVector.x -= kVectorNudge; }},
    {"wW", "raise the y component of the projection vector by 0.1",
     [] { projectionVector.y += kVectorNudge; }},
    {"sS", "lower the y component of the projection vector by 0.1",
     [] { projectionVector.y -= kVectorNudge; }},
    {"eE", "raise the z component of the projection vector by 0.1",
     [] { projectionVector.z += kVectorNudge; }},
    {"dD", "lower the z component of the projection vector by 0.1",
     [] { projectionVector.z -= kVectorNudge; }},
    {"rR", "raise the fourth (q) component of the projection vector by 0.1",
     [] { projectionVector.q += kVectorNudge; }},
    {"fF", "lower the fourth (q) component of the projection vector by 0.1",
     [] { projectionVector.q -= kVectorNudge; }},
    {"oO", "coarser angular step: fewer meridians", [] { meridianStepIndex += 1; }},
    {"lL", "finer angular step: more meridians", [] { meridianStepIndex -= 1; }},
    {".>", "raise the global step by 1", [] { globalStep += kGlobalNudge; }},
    {",<", "lower the global step by 1", [] { globalStep -= kGlobalNudge; }},
    {"vV", "show or hide the hypersphere", [] { showHypersphere = toggled(showHypersphere); }},
    {"bB", "show or hide the component lines of the projection marker",
     [] { showComponents = toggled(showComponents); }},
    {"cC", "show or hide the axes, the projection marker and its report lines",
     [] { camera.showAxes = toggled(camera.showAxes); }},
    {"xX", "show or hide the grid", [] { camera.showGrid = toggled(camera.showGrid); }},
}};

// Text only: the behaviour is in the switch of onMotion, so the two must change together.
const std::array<MouseBinding, 3> kMouseBindings = {{
    {"left drag", "orbit the camera about the point looked at"},
    {"middle drag", "pan the camera in steps of 0.1 along the world x and y axes"},
    {"right drag",
     "zoom: up moves toward the point looked at, one percent of the distance per pixel"},
}};

void onMouse(int button, int /*state*/, int x, int y) {
  // A release updates the mode and position just as a press does.
  lastMouseX = x;
  lastMouseY = y;
  mouseMode = button;
}

void onMotion(int x, int y) {
  // Moving the pointer right or down gives negative deltas.
  const int dx = lastMouseX - x;
  const int dy = lastMouseY - y;
  switch (mouseMode) {
    case GLUT_LEFT_BUTTON:
      // 200 pixels to the right give dx = -200, which turns the azimuth by -1 radian.
      camera.rotate(static_cast<float>(dx), static_cast<float>(dy));
      break;
    case GLUT_MIDDLE_BUTTON:
      // Truncated toward zero: fewer than 10 pixels along an axis do not pan along it.
      camera.pan(static_cast<int>(std::trunc(dx / 10.0)),
                 static_cast<int>(std::trunc(-static_cast<double>(dy) / 10.0)), 0);
      break;
    case GLUT_RIGHT_BUTTON:
      // Moving up 10 pixels gives dy = 10, so a distance of 5 becomes 4.5; zoom ignores a step
      // that would leave its limits.
      camera.zoom(dy);
      break;
    default:
      break;
  }
  // Each delta runs from the previous event, not from the start of the drag; otherwise every event
  // would apply the whole move again.
  lastMouseX = x;
  lastMouseY = y;
  onDisplay();
}

void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (bindsKey(binding, key)) {
      binding.apply();
      break;
    }
  }
  // The clamp must come before onDisplay, because drawHypersphere indexes kMeridianSteps with this
  // value unchecked. Pressing l at index 0 gives -1, which returns to 0; pressing o at 21 gives
  // 22, which returns to 21.
  if (meridianStepIndex < 0) {
    meridianStepIndex = 0;
  }
  if (meridianStepIndex > kMeridianStepCount - 1) {
    meridianStepIndex = kMeridianStepCount - 1;
  }
  onDisplay();
}
