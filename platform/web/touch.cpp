// How touches become GLUT's mouse on the web.
#include "touch.h"

#include <GL/glut.h>

#include <cmath>
#include <cstddef>
#include <iterator>

namespace web {
namespace {

// A position in window pixels rounded down, as the page maps every position.
int pixel(double value) {
  // A cast alone would round towards zero, taking -0.5 to 0 instead of -1.
  return static_cast<int>(std::floor(value));
}

}  // namespace

// Needs two fingers in the map. The gesture modes keep exactly two, since another landing or a
// lift ends them.
void TouchGestures::gesturePoint(double& x, double& y, double& distance) const {
  const Finger& a = fingers_.begin()->second;
  const Finger& b = std::next(fingers_.begin())->second;
  x = (a.x + b.x) / 2.0;
  y = (a.y + b.y) / 2.0;
  distance = std::hypot(b.x - a.x, b.y - a.y);
}

void TouchGestures::startGesture() {
  mode_ = Mode::kUndecided;
  gesturePoint(startX_, startY_, startDistance_);
}

// kUndecided has pressed nothing yet, so it has nothing to release. The release goes where the
// pointer was last put.
void TouchGestures::endButton(std::vector<MouseAction>& actions) {
  if (mode_ == Mode::kLeft || mode_ == Mode::kPan || mode_ == Mode::kZoom) {
    actions.push_back({MouseAction::kRelease, button_, x_, y_});
  }
}

std::vector<MouseAction> TouchGestures::land(const std::vector<Finger>& landed) {
  for (const Finger& finger : landed) {
    fingers_[finger.id] = finger;
  }
  std::vector<MouseAction> actions;
  const std::size_t count = fingers_.size();
  // The fingers are recorded before this return, so that lift can tell when the last one has left
  // the glass.
  if (mode_ == Mode::kEnded || landed.empty()) {
    return actions;
  }
  if (mode_ == Mode::kIdle && count == 1) {
    mode_ = Mode::kLeft;
    button_ = GLUT_LEFT_BUTTON;
    x_ = pixel(landed.front().x);
    y_ = pixel(landed.front().y);
    actions.push_back({MouseAction::kPress, button_, x_, y_});
    return actions;
  }
  // A second finger ends a one-finger drag and starts a gesture; a third ends the gesture.
  endButton(actions);
  // Two fingers landing in one event come here straight from kIdle, with no left press before the
  // gesture.
  if (count == 2 && (mode_ == Mode::kIdle || mode_ == Mode::kLeft)) {
    startGesture();
  } else {
    mode_ = Mode::kEnded;
  }
  return actions;
}

std::vector<MouseAction> TouchGestures::move(const std::vector<Finger>& moved) {
  bool ours = false;
  for (const Finger& finger : moved) {
    const auto found = fingers_.find(finger.id);
    if (found != fingers_.end()) {
      found->second = finger;
      ours = true;
    }
  }
  std::vector<MouseAction> actions;
  if (!ours || mode_ == Mode::kIdle || mode_ == Mode::kEnded) {
    return actions;
  }
  if (mode_ == Mode::kLeft) {
    x_ = pixel(fingers_.begin()->second.x);
    y_ = pixel(fingers_.begin()->second.y);
    actions.push_back({MouseAction::kMotion, 0, x_, y_});
    return actions;
  }
  double x = 0.0;
  double y = 0.0;
  double distance = 0.0;
  gesturePoint(x, y, distance);
  const double grown = distance - startDistance_;
  if (mode_ == Mode::kUndecided) {
    // Midpoint travel is weighed against the change in distance. Fingers at (100, 200) and (200,
    // 200) both moving up 10 give 10 against 0, a pan; spreading by 10 each gives 0 against 20, a
    // zoom. A tie is a zoom.
    const bool pan = std::hypot(x - startX_, y - startY_) > std::fabs(grown);
    mode_ = pan ? Mode::kPan : Mode::kZoom;
    button_ = pan ? GLUT_MIDDLE_BUTTON : GLUT_RIGHT_BUTTON;
    // The press goes where the gesture began, so the motion after it carries the whole movement so
    // far.
    actions.push_back({MouseAction::kPress, button_, pixel(startX_), pixel(startY_)});
  }
  if (mode_ == Mode::kPan) {
    x_ = pixel(x);
    y_ = pixel(y);
  } else {
    // Fingers spread apart move the pointer up, which zooms in.
    x_ = pixel(startX_);
    // Measured from the start, not the last move: a start at y 200 and a distance grown by 20 give
    // 180.
    y_ = pixel(startY_ - grown);
  }
  actions.push_back({MouseAction::kMotion, 0, x_, y_});
  return actions;
}

std::vector<MouseAction> TouchGestures::lift(const std::vector<int>& lifted) {
  std::vector<MouseAction> actions;
  bool ours = false;
  for (const int id : lifted) {
    ours = fingers_.erase(id) > 0 || ours;
  }
  // A finger left over from a gesture does not become a left drag; touches are ignored until all
  // have lifted.
  if (ours && mode_ != Mode::kIdle) {
    endButton(actions);
    mode_ = Mode::kEnded;
  }
  if (fingers_.empty()) {
    mode_ = Mode::kIdle;
  }
  return actions;
}

}  // namespace web
