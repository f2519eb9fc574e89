// The mouse and keyboard handlers and the table of key bindings they act on.
#pragma once

#include <array>

struct KeyBinding {
  const char* keys;    // every key that selects the action
  const char* action;  // what it does, as the README and the manual page say it
  void (*apply)();
};

extern const std::array<KeyBinding, 16> kKeyBindings;

struct MouseBinding {
  const char* drag;    // the button held, as the README and the manual page name the drag
  const char* action;  // what the drag does to the camera
};

// What onMotion does with each button; the help text, the README and the manual page list it.
extern const std::array<MouseBinding, 3> kMouseBindings;

// Records the button and position of a press or release; never redraws.
void onMouse(int button, int state, int x, int y);

// Orbits, pans or zooms by the pointer's move since the last event, then redraws at once.
void onMotion(int x, int y);

// Applies the key's binding, if any, then redraws at once; unbound keys redraw too.
void onKeyboard(unsigned char key, int x, int y);
