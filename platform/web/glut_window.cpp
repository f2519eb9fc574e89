// GLUT's window, callbacks and main loop for the browser: the page's canvas is the window, its
// WebGL context the GL context.
#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "glut_events.h"
#include "immediate_mode.h"
#include "webgl_backend.h"

namespace {

constexpr const char* kCanvas = "#canvas";

web::GlutWindow& window = web::glutWindow();

unsigned displayMode = GLUT_RGB | GLUT_SINGLE;
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
bool webgl2 = false;

// Tells the page that the viewer cannot start, in words a visitor reads in place of the canvas.
// clang-format off
EM_JS(void, showStartupFailure, (const char* sentence), {
  if (Module.showStartupFailure) Module.showStartupFailure(UTF8ToString(sentence));
});

// Tells the page that the picture is gone until the browser gives the context back, and that it
// has: the page says so if it does not.
EM_JS(void, tellContextLost, (), {
  if (Module.contextLost) Module.contextLost();
});
EM_JS(void, tellContextRestored, (), {
  if (Module.contextRestored) Module.contextRestored();
});
// Emscripten's getContext, mended for an old Safari, tests what it got against
// WebGLRenderingContext, which WebKit with WebGL turned off does not define: the test would
// throw where it should find no context.
EM_JS(int, browserHasWebGL, (), { return typeof WebGLRenderingContext !== "undefined"; });
// clang-format on

// EM_BOOL is an int in older Emscripten and a bool in newer: the cast takes either.
bool enableMultiDraw() {
  return static_cast<bool>(emscripten_webgl_enable_WEBGL_multi_draw(context));
}

bool createContext() {
  if (browserHasWebGL() == 0) {
    return false;
  }
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = (displayMode & GLUT_DEPTH) != 0 ? EM_TRUE : EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  // The picture stays in the canvas after the frame, as in a desktop window.
  attributes.preserveDrawingBuffer = EM_TRUE;
  // Only the extensions the layer asks for: Emscripten would otherwise enable every one the
  // browser has, each a round trip to the GPU process that holds the main thread (36 in
  // Chromium, 25 to 85 ms with SwiftShader).
  attributes.enableExtensionsByDefault = EM_FALSE;
  attributes.majorVersion = 2;
  context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    attributes.majorVersion = 1;
    context = emscripten_webgl_create_context(kCanvas, &attributes);
  }
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    return false;
  }
  webgl2 = attributes.majorVersion == 2;
  return web::initBackend(enableMultiDraw(), webgl2);
}

// True prevents the default, which is never to give the context back.
EM_BOOL onContextLost(int /*type*/, const void* /*reserved*/, void* /*data*/) {
  web::loseContext();
  tellContextLost();
  return EM_TRUE;
}

// The context comes back empty, its extensions off: everything is made again, and the window
// painted once, as X has a window painted that was covered.
EM_BOOL onContextRestored(int /*type*/, const void* /*reserved*/, void* /*data*/) {
  if (!web::initBackend(enableMultiDraw(), webgl2)) {
    return EM_TRUE;  // lost again before this: the next restore tries anew
  }
  web::restoreContext();
  tellContextRestored();
  if (window.display != nullptr) {
    window.display();
  }
  return EM_TRUE;
}

}  // namespace

extern "C" {

void glutInit(int* /*argc*/, char** /*argv*/) {}

void glutInitDisplayMode(unsigned int mode) {
  displayMode = mode;
}

void glutInitWindowSize(int width, int height) {
  window.width = width;
  window.height = height;
}

// A page places its canvas itself.
void glutInitWindowPosition(int /*x*/, int /*y*/) {}

int glutCreateWindow(const char* title) {
  emscripten_set_window_title(title);
  emscripten_set_canvas_element_size(kCanvas, window.width, window.height);
  if (!createContext()) {
    const char* sentence =
        "Orvanta cannot start: this browser has WebGL turned off or does not support it.";
    (void)std::fprintf(stderr, "orvanta: %s\n", sentence);
    showStartupFailure(sentence);
    emscripten_force_exit(1);
  }
  web::resetState(window.width, window.height);
  web::listenForEvents(kCanvas);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
  return 1;
}

void glutDisplayFunc(void (*callback)()) {
  window.display = callback;
}

void glutMouseFunc(void (*callback)(int, int, int, int)) {
  window.mouse = callback;
}

void glutMotionFunc(void (*callback)(int, int)) {
  window.motion = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
  window.keyboard = callback;
}

void glutSwapBuffers() {
  glFlush();  // the layer's own: what is gathered is drawn first
}

// Paints the window once, as its first expose does on a desktop, then leaves the page's events
// to the callbacks; like GLUT's loop it never returns.
void glutMainLoop() {
  if (window.display != nullptr) {
    window.display();
  }
  emscripten_exit_with_live_runtime();
}

}  // extern "C"
