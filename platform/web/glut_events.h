// What GLUT's window and its input share: the window's size and the program's callbacks.
#pragma once

namespace web {

struct GlutWindow {
  int width;
  int height;
  void (*display)();
  void (*mouse)(int, int, int, int);
  void (*motion)(int, int);
  void (*keyboard)(unsigned char, int, int);
};

// The one window, shared by the two files.
GlutWindow& glutWindow();

// Hands the page's events on the canvas (and the mouse's outside it) to the callbacks.
void listenForEvents(const char* canvas);

}  // namespace web
