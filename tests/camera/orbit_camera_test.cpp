// Orbit camera arithmetic, without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/orbit_camera.h"

namespace {

// reset() also sets orbitAzimuth and orbitElevation, which live outside the camera object, so a
// test that starts here does not inherit the angles left by an earlier one.
OrbitCamera resetCamera() {
  OrbitCamera camera{};
  camera.reset();
  return camera;
}

TEST(OrbitCamera, ResetSetsPoseFlagsAndAngles) {
  OrbitCamera camera{};
  // The grid flag and the azimuth are moved off their reset values first, so the checks below show
  // that reset() overwrites them.
  camera.showGrid = 1;
  orbitAzimuth = 7.0F;
  camera.reset();
  EXPECT_EQ(camera.eye.x, -1.6F);
  EXPECT_EQ(camera.eye.y, 5.0F);
  EXPECT_EQ(camera.eye.z, 2.0F);
  EXPECT_EQ(camera.center.x, 0.0F);
  EXPECT_EQ(camera.center.y, 0.0F);
  EXPECT_EQ(camera.center.z, 0.0F);
  EXPECT_EQ(camera.up.x, 0.0F);
  EXPECT_EQ(camera.up.y, 1.0F);
  EXPECT_EQ(camera.up.z, 0.0F);
  EXPECT_EQ(camera.showTarget, 0);
  EXPECT_EQ(camera.showGrid, 0);
  EXPECT_EQ(camera.showAxes, 1);
  EXPECT_EQ(orbitAzimuth, -2.2F);
  EXPECT_EQ(orbitElevation, -1.1F);
}

TEST(OrbitCamera, DistanceSumsSquaresAsFloatsThenRootsInDouble) {
  OrbitCamera camera = resetCamera();
  const float dx = -1.6F;
  // The order of rounding matters: the square of dx is rounded to float, the sum with 25 is
  // rounded again, and only the last term is added in double before the root, giving sqrt(31.56),
  // about 5.618.
  const float partial = static_cast<float>(static_cast<float>(static_cast<double>(dx) * dx) + 25.0);
  EXPECT_EQ(camera.distance(), static_cast<float>(std::sqrt(partial + 4.0)));
  EXPECT_NEAR(camera.distance(), 5.61783, 1e-5);

  // The offset (3, 4, 0) gives exactly 5, and coinciding points give 0.
  camera.center.set(1.0F, 1.0F, 1.0F);
  camera.eye.set(4.0F, 5.0F, 1.0F);
  EXPECT_EQ(camera.distance(), 5.0F);
  camera.eye = camera.center;
  EXPECT_EQ(camera.distance(), 0.0F);
}

// From this eye d.x^2 + d.y^2 = 17.41 is no float: stored as one (17.4099998) the distance is the
// float below the one that the sum kept in double gives, and rotate carries it into the eye.
TEST(OrbitCamera, DistanceRoundsThePartialSumToAFloat) {
  OrbitCamera camera = resetCamera();
  camera.eye.set(-3.0F, -2.9F, 0.8F);
  EXPECT_EQ(camera.distance(), 0x1.0fe7e6p+2F);  // 4.24852896, not 4.24852943
  // The angles are still those of reset() and do not describe this eye, so a zero rotation moves
  // it to azimuth -2.2 and elevation -1.1 at the measured distance. That is how the last bit of
  // distance() shows up in the coordinates.
  camera.rotate(0.0F, 0.0F);
  EXPECT_EQ(camera.eye.x, -0x1.22550ap+0F);
  EXPECT_EQ(camera.eye.y, 0x1.e4a624p+1F);
  EXPECT_EQ(camera.eye.z, 0x1.8edd72p+0F);
}

TEST(OrbitCamera, RotateZeroAfterResetMovesEyeOntoTheAngles) {
  OrbitCamera camera = resetCamera();
  const float r = camera.distance();
  camera.rotate(0.0F, 0.0F);
  EXPECT_EQ(orbitAzimuth, -2.2F);
  EXPECT_EQ(orbitElevation, -1.1F);
  // The float angles are widened, not written as double literals, because the exact comparisons
  // below need the same arguments to sin and cos.
  const double az = -2.2F;
  const double el = -1.1F;
  EXPECT_EQ(camera.eye.x, static_cast<float>(0.0F + r * std::cos(-az) * std::cos(el)));
  EXPECT_EQ(camera.eye.z, static_cast<float>(0.0F + r * std::sin(-az) * std::cos(el)));
  EXPECT_EQ(camera.eye.y, static_cast<float>(0.0F + r * std::sin(-el)));
  // About (-1.50, 5.01, 2.06), x a little above -1.50.
  EXPECT_GT(camera.eye.x, -1.50F);
  // Within these bounds x is cut to -1.49, not -1.5, when the marker prints the eye.
  EXPECT_LT(camera.eye.x, -1.49F);
  EXPECT_NEAR(camera.eye.y, 5.01, 0.005);
  EXPECT_NEAR(camera.eye.z, 2.06, 0.005);
  EXPECT_NEAR(camera.distance(), r, 1e-5);
  EXPECT_EQ(camera.up.y, 1.0F);
}

TEST(OrbitCamera, RotateTurnsOneRadianPer200UnitsAndKeepsTheDistance) {
  OrbitCamera camera = resetCamera();
  camera.center.set(1.0F, -2.0F, 0.5F);
  const float r = camera.distance();
  // 200 / 200 adds 1 to the azimuth, giving -1.2, and -60 / 200 takes the elevation from -1.1 to
  // -1.4, still inside the clamp.
  camera.rotate(200.0F, -60.0F);
  EXPECT_EQ(orbitAzimuth, static_cast<float>(-2.2F + 1.0));
  EXPECT_EQ(orbitElevation, static_cast<float>(-1.1F - 0.3));
  EXPECT_NEAR(camera.distance(), r, 1e-5);
  EXPECT_NEAR(camera.eye.y, -2.0 + r * std::sin(1.4), 1e-5);
}

TEST(OrbitCamera, ElevationStopsAtTheClampOnBothSides) {
  // The limit lies 0.01 short of a quarter turn, pi/2.
  EXPECT_NEAR(kElevationLimit, 1.5607964, 1e-7);
  for (const float drag : {1.0e6F, -1.0e6F, 400.0F, -400.0F}) {
    OrbitCamera camera = resetCamera();
    camera.rotate(0.0F, drag);
    // The second drag is needed for 400: the first adds 2 radians and reaches only 0.9, the second
    // would give 2.9 and is clamped. The other drags hit the limit at once.
    camera.rotate(0.0F, drag);
    EXPECT_EQ(orbitElevation, drag > 0 ? kElevationLimit : -kElevationLimit) << drag;
    // The eye stays off the pole: it keeps a horizontal offset from the centre.
    EXPECT_GT(std::hypot(camera.eye.x, camera.eye.z), 0.05F) << drag;
  }
}

TEST(OrbitCamera, PanMovesEyeAndCenterByTenths) {
  OrbitCamera camera = resetCamera();
  camera.pan(0, 0, 0);
  EXPECT_EQ(camera.eye.x, -1.6F);
  EXPECT_EQ(camera.center.x, 0.0F);

  // Eye and centre shift by the same tenths, so the view direction and the distance are kept apart
  // from rounding.
  camera.pan(1, -2, 0);
  EXPECT_EQ(camera.center.x, 0.1F);
  EXPECT_EQ(camera.center.y, -0.2F);
  EXPECT_EQ(camera.center.z, 0.0F);
  EXPECT_EQ(camera.eye.x, kStartEye.x + 0.1F);
  EXPECT_EQ(camera.eye.y, kStartEye.y - 0.2F);
  EXPECT_EQ(camera.eye.z, kStartEye.z);

  const float azimuth = orbitAzimuth;
  camera.pan(0, 0, 30);
  EXPECT_EQ(camera.center.z, 3.0F);
  EXPECT_EQ(orbitAzimuth, azimuth);
}

// A positive percent moves the eye toward the centre by that share of the current distance, a
// negative one away from it. The field moves says whether the resulting distance lies strictly
// between 1 and 550.
struct ZoomCase {
  float startDistance;
  int percent;
  bool moves;
};

TEST(OrbitCamera, ZoomMovesByPercentInsideTheWindowAndRefusesAtItsEdges) {
  const ZoomCase cases[] = {
      {10.0F, 10, true},      // 10 % toward the centre
      {10.0F, -50, true},     // away from it
      {10.0F, 100, false},    // distance 0
      {10.0F, 90, false},     // distance exactly 1
      {10.0F, 89, true},      // 1.1
      {300.0F, -100, false},  // 600
      {500.0F, -10, false},   // exactly 550
      {500.0F, -9, true},     // 545
      {1.5F, 50, false},      // 0.75
      {1.5F, -50, true},
  };
  for (const ZoomCase& c : cases) {
    OrbitCamera camera = resetCamera();
    camera.center.set(1.0F, 2.0F, 3.0F);
    // The offset lies along z alone, so the distance equals startDistance and a zoom can change
    // only eye.z.
    camera.eye.set(1.0F, 2.0F, 3.0F + c.startDistance);
    camera.zoom(c.percent);
    // From 10 by 10 percent the eye goes from z = 13 to 12. A refused zoom leaves it where it was;
    // it is not moved to the edge of the window.
    const float expected =
        c.moves ? 3.0F + c.startDistance - c.startDistance * static_cast<float>(c.percent) / 100.0F
                : 3.0F + c.startDistance;
    EXPECT_EQ(camera.eye.z, expected) << c.startDistance << " by " << c.percent;
    EXPECT_EQ(camera.eye.x, 1.0F);
    EXPECT_EQ(camera.center.z, 3.0F);
  }
}

}  // namespace
