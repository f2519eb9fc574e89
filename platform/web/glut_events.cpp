// GLUT's input for the browser: the page's mouse, wheel, keys and touches on the canvas as the
// callbacks' calls, and the on-screen keys' entry point. Every callback runs synchronously inside
// the browser's event, so each key and each motion with a button held draws its one frame before
// the next event.
#include "glut_events.h"

#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <vector>

#include "keys.h"
#include "touch.h"

namespace web {

GlutWindow& glutWindow() {
  // GLUT's default size until the program gives one, and no callbacks.
  static GlutWindow window = {300, 300, nullptr, nullptr, nullptr, nullptr};
  return window;
}

}  // namespace web

namespace {

web::GlutWindow& window = web::glutWindow();

unsigned heldButtons = 0;  // bit b set while GLUT button b is down
int pointerX = 0;
int pointerY = 0;
// Where the viewport's corner lay on the screen at the latest press, in CSS pixels: it stays put
// while the button is held.
long viewportOnScreenX = 0;
long viewportOnScreenY = 0;

// A position in the page (CSS pixels from the viewport's corner) in window pixels: from the
// canvas's corner, scaled to its drawing buffer where the page shows it smaller. Positions
// outside the canvas map the same way, so that a drag that leaves it goes on as it does in a
// desktop window.
// clang-format off
EM_JS(void, pageToWindow, (int clientX, int clientY, int width, int height, double* x, double* y), {
  const rect = Module.canvas.getBoundingClientRect();
  HEAPF64[x >> 3] = (clientX - rect.left) * width / rect.width;
  HEAPF64[y >> 3] = (clientY - rect.top) * height / rect.height;
});
// clang-format on

web::Finger finger(int id, long clientX, long clientY) {
  web::Finger result{id, 0.0, 0.0};
  pageToWindow(static_cast<int>(clientX), static_cast<int>(clientY), window.width, window.height,
               &result.x, &result.y);
  return result;
}

// Window positions are whole pixels, rounded down.
void toWindow(long clientX, long clientY) {
  const web::Finger point = finger(0, clientX, clientY);
  pointerX = static_cast<int>(std::floor(point.x));
  pointerY = static_cast<int>(std::floor(point.y));
}

void toWindow(const EmscriptenMouseEvent* event) {
  toWindow(event->clientX, event->clientY);
}

// clang-format off
EM_JS(void, viewportSize, (int* width, int* height), {
  HEAP32[width >> 2] = innerWidth;
  HEAP32[height >> 2] = innerHeight;
});
// clang-format on

// WebKitGTK makes a move of the pointer's leaving the page's view. Where that lands on the first
// column or row past the view's right or bottom edge, it puts the move a pixel farther out (so
// that it misses the view), then sends the pointer's own move there: two motions where X has one.
// The first one's screen position is the pointer's, and gives the column or row back.
long clientOfPointer(long client, long screen, long viewportOnScreen, int viewport) {
  return client == viewport + 1 && screen - viewportOnScreen == viewport ? viewport : client;
}

// DOM buttons 0, 1, 2 are GLUT's left, middle and right; further ones come after the four
// wheel buttons, as X numbers them.
int glutButton(unsigned short domButton) {
  return domButton <= 2 ? domButton : domButton + 4;
}

EM_BOOL onMouseDown(int /*type*/, const EmscriptenMouseEvent* event, void* /*data*/) {
  toWindow(event);
  viewportOnScreenX = event->screenX - event->clientX;
  viewportOnScreenY = event->screenY - event->clientY;
  const int button = glutButton(event->button);
  heldButtons |= 1U << button;
  if (window.mouse != nullptr) {
    window.mouse(button, GLUT_DOWN, pointerX, pointerY);
  }
  return EM_TRUE;  // no text selection, no scrolling with the middle button
}

EM_BOOL onMouseUp(int /*type*/, const EmscriptenMouseEvent* event, void* /*data*/) {
  const int button = glutButton(event->button);
  if ((heldButtons & (1U << button)) == 0) {
    return EM_FALSE;  // pressed elsewhere in the page
  }
  toWindow(event);
  heldButtons &= ~(1U << button);
  if (window.mouse != nullptr) {
    window.mouse(button, GLUT_UP, pointerX, pointerY);
  }
  return EM_TRUE;
}

// A move that leaves the pointer where it was is no motion, as on X: a drag that leaves a real
// browser window gets its move twice from Chromium, at the same place.
EM_BOOL onMouseMove(int /*type*/, const EmscriptenMouseEvent* event, void* /*data*/) {
  if (heldButtons == 0) {
    return EM_FALSE;
  }
  const int lastX = pointerX;
  const int lastY = pointerY;
  long clientX = event->clientX;
  long clientY = event->clientY;
  if (event->screenX - clientX != viewportOnScreenX ||
      event->screenY - clientY != viewportOnScreenY) {
    int width = 0;
    int height = 0;
    viewportSize(&width, &height);
    clientX = clientOfPointer(clientX, event->screenX, viewportOnScreenX, width);
    clientY = clientOfPointer(clientY, event->screenY, viewportOnScreenY, height);
  }
  toWindow(clientX, clientY);
  if (pointerX == lastX && pointerY == lastY) {
    return EM_TRUE;
  }
  if (window.motion != nullptr) {
    window.motion(pointerX, pointerY);
  }
  return EM_TRUE;
}

// A turn of the wheel is a press and release of a wheel button, as on X.
EM_BOOL onWheel(int /*type*/, const EmscriptenWheelEvent* event, void* /*data*/) {
  toWindow(&event->mouse);
  int button = -1;
  if (event->deltaY != 0.0) {
    button = event->deltaY < 0.0 ? 3 : 4;
  } else if (event->deltaX != 0.0) {
    button = event->deltaX < 0.0 ? 5 : 6;
  }
  if (button >= 0 && window.mouse != nullptr) {
    window.mouse(button, GLUT_DOWN, pointerX, pointerY);
    window.mouse(button, GLUT_UP, pointerX, pointerY);
  }
  return EM_TRUE;
}

// An EM_BOOL is an int in older Emscripten and a bool in newer, so it is read through a cast
// that takes either without an implicit conversion.
EM_BOOL onKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* /*data*/) {
  const int character = web::typedCharacter(event->key, static_cast<bool>(event->ctrlKey));
  if (character < 0) {
    return EM_FALSE;  // arrows, function keys and modifiers type nothing: the browser keeps them
  }
  if (window.keyboard != nullptr) {
    window.keyboard(static_cast<unsigned char>(character), pointerX, pointerY);
  }
  // Control and Meta combinations stay the browser's shortcuts too.
  const bool shortcut = static_cast<bool>(event->ctrlKey) || static_cast<bool>(event->metaKey);
  return shortcut ? EM_FALSE : EM_TRUE;
}

web::TouchGestures gestures;

// The mouse calls a touch event makes, made in turn; each motion draws its frame.
void perform(const std::vector<web::MouseAction>& actions) {
  for (const web::MouseAction& action : actions) {
    pointerX = action.x;
    pointerY = action.y;
    if (action.kind == web::MouseAction::kMotion) {
      if (window.motion != nullptr) {
        window.motion(action.x, action.y);
      }
    } else if (window.mouse != nullptr) {
      window.mouse(action.button, action.kind == web::MouseAction::kPress ? GLUT_DOWN : GLUT_UP,
                   action.x, action.y);
    }
  }
}

// The touches that changed in the event, the ones that began on the canvas being the only ones
// the gestures follow. True keeps them from the page: no scrolling, no zoom, no mouse events
// made from them.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* /*data*/) {
  std::vector<web::Finger> changed;
  std::vector<int> ids;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (static_cast<bool>(touch.isChanged)) {
      changed.push_back(finger(touch.identifier, touch.clientX, touch.clientY));
      ids.push_back(touch.identifier);
    }
  }
  switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
      perform(gestures.land(changed));
      break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
      perform(gestures.move(changed));
      break;
    default:
      perform(gestures.lift(ids));
      break;
  }
  return EM_TRUE;
}

}  // namespace

namespace web {

void listenForEvents(const char* canvas) {
  emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, onMouseDown);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseUp);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseMove);
  emscripten_set_wheel_callback(canvas, nullptr, EM_FALSE, onWheel);
  emscripten_set_keydown_callback(canvas, nullptr, EM_FALSE, onKeyDown);
  emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, onTouch);
}

}  // namespace web

extern "C" {

// The page's on-screen keys: the character a key types, as if typed on the canvas.
EMSCRIPTEN_KEEPALIVE void orvanta_type(int character) {
  if (window.keyboard != nullptr) {
    window.keyboard(static_cast<unsigned char>(character), pointerX, pointerY);
  }
}

}  // extern "C"
