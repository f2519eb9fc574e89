// Orvanta: an interactive viewer of the four-dimensional unit hypersphere. It samples the
// hypersphere on a grid of three angles, projects it into space along a four-dimensional vector
// and draws the wireframe in perspective with an orbit camera; every redraw writes a report to
// standard output.
//
// Mouse: left drag orbits, middle drag pans, right drag zooms.
// Keys (either case): q/a w/s e/d r/f raise/lower the x, y, z, q components of the projection
// vector by 0.1; o/l coarser/finer wireframe; . > and , < raise/lower the global step; v toggles
// the hypersphere, b the component lines, c the axes with the marker and its report, x the grid.
// The full table is kKeyBindings in input.cpp. Options: --help, --version, --view VIEW; the rest
// go to GLUT.
#include <GL/glut.h>

#include <iostream>
#include <optional>

#include "shell/command_line.h"
#include "shell/frame.h"
#include "shell/input.h"
#include "shell/view_text.h"
#include "shell/viewer_state.h"

namespace {

constexpr const char* kWindowTitle = "Quiltrane Vantorel (https://orvanta.example). Release 1.1";

}  // namespace

int main(int argc, char** argv) {
  // Before glutInit, which would need a display first.
  std::optional<ViewState> view;
  const int status = handleCommandLine(argc, argv, std::cout, std::cerr, view);
  if (status != kStartViewer) {
    return status;
  }
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(static_cast<int>(windowWidth), static_cast<int>(windowHeight));
  glutInitWindowPosition(100, 150);
  glutCreateWindow(kWindowTitle);
  glutDisplayFunc(onDisplay);
  glClearColor(1.0F, 1.0F, 1.0F, 0.0F);
  glEnable(GL_DEPTH_TEST);
  initScene();
  if (view) {
    applyView(*view);
  }
  glutMouseFunc(onMouse);
  glutMotionFunc(onMotion);
  glutKeyboardFunc(onKeyboard);
  glViewport(0, 0, static_cast<int>(windowWidth), static_cast<int>(windowHeight));
  glutMainLoop();
  return 0;
}
