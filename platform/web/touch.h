// Touches on the canvas as GLUT's mouse: one finger is the left button, two are a pan (the
// middle button) or a zoom (the right button) decided by their first move. Pure arithmetic on
// window positions, so that it is tested without a browser.
#pragma once

#include <map>
#include <vector>

namespace web {

struct Finger {
  int id;
  double x;  // window pixels, not yet rounded
  double y;
};

// A call of GLUT's mouse callback (press, release) or motion callback.
struct MouseAction {
  enum Kind { kPress, kRelease, kMotion } kind;
  int button;  // GLUT_LEFT_BUTTON, ...; unused for a motion
  int x;
  int y;

  bool operator==(const MouseAction& other) const {
    return kind == other.kind && (kind == kMotion || button == other.button) && x == other.x &&
           y == other.y;
  }
};

class TouchGestures {
 public:
  // One touch event each: the fingers that landed, moved or were lifted (or cancelled) in it.
  // Each returns the mouse calls it makes, at most one motion a move.
  std::vector<MouseAction> land(const std::vector<Finger>& landed);
  std::vector<MouseAction> move(const std::vector<Finger>& moved);
  std::vector<MouseAction> lift(const std::vector<int>& lifted);

 private:
  enum class Mode { kIdle, kLeft, kUndecided, kPan, kZoom, kEnded };

  void startGesture();
  void gesturePoint(double& x, double& y, double& distance) const;
  void endButton(std::vector<MouseAction>& actions);

  std::map<int, Finger> fingers_;  // on the glass, each landed on the canvas
  Mode mode_ = Mode::kIdle;
  int button_ = 0;  // the button held, in kLeft, kPan and kZoom
  int x_ = 0;       // where the pointer is, in window pixels
  int y_ = 0;
  double startX_ = 0.0;  // the gesture's midpoint and the fingers' distance as it began
  double startY_ = 0.0;
  double startDistance_ = 0.0;
};

}  // namespace web
