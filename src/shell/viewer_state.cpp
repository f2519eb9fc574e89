// Load-time values of the viewer state; initScene sets the rest.
#include "shell/viewer_state.h"

float windowWidth = 800.0F;
float windowHeight = 600.0F;
int meridianStepIndex = 0;
Vec4 projectionVector{};
float globalStep = 0.0F;
int showHypersphere = 1;
int showComponents = 0;
int mouseMode = 0;
int lastMouseX = -1;
int lastMouseY = -1;
OrbitCamera camera{};
