// GLUT's window, callbacks and main loop for the browser: the page's canvas is the window, its
// WebGL context the GL context. Every callback runs synchronously inside the browser's event, so
// each key and each motion with a button held draws its one frame before the next event.
#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "immediate_mode.h"
#include "keys.h"
#include "webgl_backend.h"

namespace {

constexpr const char* kCanvas = "#canvas";

int windowWidth = 300;
int windowHeight = 300;
unsigned displayMode = GLUT_RGB | GLUT_SINGLE;
void (*displayCallback)() = nullptr;
void (*mouseCallback)(int, int, int, int) = nullptr;
void (*motionCallback)(int, int) = nullptr;
void (*keyboardCallback)(unsigned char, int, int) = nullptr;
unsigned heldButtons = 0;  // bit b set while GLUT button b is down
int pointerX = 0;
int pointerY = 0;

// Tells the page that the viewer cannot start, in words a visitor reads in place of the canvas.
// clang-format off
EM_JS(void, showStartupFailure, (const char* sentence), {
  if (Module.showStartupFailure) Module.showStartupFailure(UTF8ToString(sentence));
});
// clang-format on

// The canvas's place in the page, so that positions are window coordinates even for events
// outside it: a drag that leaves the canvas goes on as it does in a desktop window.
// clang-format off
EM_JS(void, canvasOrigin, (int* left, int* top), {
  const rect = Module.canvas.getBoundingClientRect();
  HEAP32[left >> 2] = Math.round(rect.left);
  HEAP32[top >> 2] = Math.round(rect.top);
});
// clang-format on

void toWindow(const EmscriptenMouseEvent* event) {
  int left = 0;
  int top = 0;
  canvasOrigin(&left, &top);
  pointerX = static_cast<int>(event->clientX) - left;
  pointerY = static_cast<int>(event->clientY) - top;
}

// DOM buttons 0, 1, 2 are GLUT's left, middle and right; further ones come after the four
// wheel buttons, as X numbers them.
int glutButton(unsigned short domButton) {
  return domButton <= 2 ? domButton : domButton + 4;
}

EM_BOOL onMouseDown(int /*type*/, const EmscriptenMouseEvent* event, void* /*data*/) {
  toWindow(event);
  const int button = glutButton(event->button);
  heldButtons |= 1U << button;
  if (mouseCallback != nullptr) {
    mouseCallback(button, GLUT_DOWN, pointerX, pointerY);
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
  if (mouseCallback != nullptr) {
    mouseCallback(button, GLUT_UP, pointerX, pointerY);
  }
  return EM_TRUE;
}

EM_BOOL onMouseMove(int /*type*/, const EmscriptenMouseEvent* event, void* /*data*/) {
  if (heldButtons == 0) {
    return EM_FALSE;
  }
  toWindow(event);
  if (motionCallback != nullptr) {
    motionCallback(pointerX, pointerY);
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
  if (button >= 0 && mouseCallback != nullptr) {
    mouseCallback(button, GLUT_DOWN, pointerX, pointerY);
    mouseCallback(button, GLUT_UP, pointerX, pointerY);
  }
  return EM_TRUE;
}

EM_BOOL onKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* /*data*/) {
  const int character = web::typedCharacter(event->key, event->ctrlKey != 0);
  if (character < 0) {
    return EM_FALSE;  // arrows, function keys and modifiers type nothing: the browser keeps them
  }
  if (keyboardCallback != nullptr) {
    keyboardCallback(static_cast<unsigned char>(character), pointerX, pointerY);
  }
  // Control and Meta combinations stay the browser's shortcuts too.
  return event->ctrlKey == 0 && event->metaKey == 0 ? EM_TRUE : EM_FALSE;
}

bool createContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = (displayMode & GLUT_DEPTH) != 0 ? EM_TRUE : EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  // The picture stays in the canvas after the frame, as in a desktop window.
  attributes.preserveDrawingBuffer = EM_TRUE;
  attributes.majorVersion = 2;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    attributes.majorVersion = 1;
    context = emscripten_webgl_create_context(kCanvas, &attributes);
  }
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    return false;
  }
  const bool multiDraw = emscripten_webgl_enable_WEBGL_multi_draw(context) != 0;
  return web::initBackend(multiDraw, attributes.majorVersion == 2);
}

}  // namespace

extern "C" {

void glutInit(int* /*argc*/, char** /*argv*/) {}

void glutInitDisplayMode(unsigned int mode) {
  displayMode = mode;
}

void glutInitWindowSize(int width, int height) {
  windowWidth = width;
  windowHeight = height;
}

// A page places its canvas itself.
void glutInitWindowPosition(int /*x*/, int /*y*/) {}

int glutCreateWindow(const char* title) {
  emscripten_set_window_title(title);
  emscripten_set_canvas_element_size(kCanvas, windowWidth, windowHeight);
  emscripten_set_element_css_size(kCanvas, windowWidth, windowHeight);
  if (!createContext()) {
    const char* sentence =
        "Orvanta cannot start: this browser has WebGL turned off or does not support it.";
    (void)std::fprintf(stderr, "orvanta: %s\n", sentence);
    showStartupFailure(sentence);
    emscripten_force_exit(1);
  }
  web::resetState(windowWidth, windowHeight);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouseDown);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseUp);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseMove);
  emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, onWheel);
  emscripten_set_keydown_callback(kCanvas, nullptr, EM_FALSE, onKeyDown);
  return 1;
}

void glutDisplayFunc(void (*callback)()) {
  displayCallback = callback;
}

void glutMouseFunc(void (*callback)(int, int, int, int)) {
  mouseCallback = callback;
}

void glutMotionFunc(void (*callback)(int, int)) {
  motionCallback = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
  keyboardCallback = callback;
}

void glutSwapBuffers() {
  glFlush();  // the layer's own: what is gathered is drawn first
}

// Paints the window once, as its first expose does on a desktop, then leaves the page's events
// to the callbacks; like GLUT's loop it never returns.
void glutMainLoop() {
  if (displayCallback != nullptr) {
    displayCallback();
  }
  emscripten_exit_with_live_runtime();
}

}  // extern "C"
