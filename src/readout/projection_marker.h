// The marker at the image of the reference point (0, 0, 0, size) and the state lines of the
// console report, with the truncation that cuts their numbers to two decimals.
#pragma once

// Draws the marker sphere, its line from the origin and, while showComponents is 1, the component
// lines; then writes the projection vector, projected point, eye and global step lines.
void drawProjectionMarker(float size);

// base raised to the integer power n, every step in single precision; powInt(b, 0) == 1.
float powInt(float base, int n);

// x cut toward zero to n decimals. Where x * 10^n is not finite or does not fit a 32-bit integer
// there is nothing to cut and x comes back unchanged.
float truncateToDecimals(float x, int n);
