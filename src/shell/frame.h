// One-time scene set-up and the frame routine.
#pragma once

// The perspective initScene sets: the vertical field of view in degrees and the clip planes.
constexpr double kFieldOfView = 50.0;
constexpr double kNearPlane = 0.3;
constexpr double kFarPlane = 300.0;

// Resets the viewer state and the camera and sets the projection matrix; called once by main.
void initScene();

// Draws one complete frame and writes its report. The GLUT display callback, also called directly
// by the motion and keyboard handlers.
void onDisplay();
