// One-time scene set-up and the frame routine.
#pragma once

// Resets the viewer state and the camera and sets the projection matrix; called once by main.
void initScene();

// Draws one complete frame and writes its report. The GLUT display callback, also called directly
// by the motion and keyboard handlers.
void onDisplay();
