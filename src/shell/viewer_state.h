// The viewer's state: module-level variables that live for the whole run, written only by
// initScene and the input handlers and read by the frame and drawing routines.
#pragma once

#include "camera/orbit_camera.h"
#include "geometry/vectors.h"

extern float windowWidth;      // pixels; never changes
extern float windowHeight;     // pixels; never changes
extern int meridianStepIndex;  // 0..21, index into the table of angular steps
extern Vec4 projectionVector;  // direction of the four-dimensional projection
extern float globalStep;       // free counter, shown in the report
extern int showHypersphere;    // flag
extern int showComponents;     // flag
extern int mouseMode;          // button of the last mouse press or release
extern int lastMouseX;         // last pointer position seen by the mouse handlers
extern int lastMouseY;
extern OrbitCamera camera;
