// Scene set-up and the frame routine: what one redraw draws and writes, in order.
#include "shell/frame.h"

#include <GL/glut.h>

#include <iostream>

#include "readout/projection_marker.h"
#include "shell/viewer_state.h"

void initScene() {
  meridianStepIndex = 11;  // 18 degrees, 20 meridians
  projectionVector.set(0.5F, 0.5F, 0.5F, 1.0F);
  globalStep = 0.0F;
  camera.reset();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Set once: the aspect ratio stays 800:600 whatever happens to the window.
  gluPerspective(kFieldOfView, static_cast<double>(windowWidth) / windowHeight, kNearPlane,
                 kFarPlane);
}

void onDisplay() {
  std::cout << "           Start Draw           " << std::endl;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.center.x, camera.center.y,
            camera.center.z, camera.up.x, camera.up.y, camera.up.z);
  camera.drawTargetIfShown();
  camera.drawGridIfShown();
  camera.drawAxesIfShown();
  if (camera.showAxes == 1) {
    drawProjectionMarker(3.0F);
  }
  if (showHypersphere == 1) {
    glLineWidth(1.0F);
    glColor3f(0.0F, 0.0F, 0.0F);
    drawHypersphere();
  }
  std::cout << "-----------End Draw-----------" << std::endl;
  std::cout << "==============================" << std::endl;
  glFlush();
  glutSwapBuffers();
}
