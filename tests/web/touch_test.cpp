// Touches as GLUT's mouse: each sequence of touch events and the mouse calls it makes.
#include "touch.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using web::Finger;
using web::MouseAction;
using web::TouchGestures;

MouseAction press(int button, int x, int y) {
  return {MouseAction::kPress, button, x, y};
}
MouseAction release(int button, int x, int y) {
  return {MouseAction::kRelease, button, x, y};
}
// The button is 0 in every motion, so an expected motion is written the same way in a left, middle
// or right drag.
MouseAction motion(int x, int y) {
  return {MouseAction::kMotion, 0, x, y};
}

// In the cases below the left button is a one-finger drag, the middle a two-finger pan and the
// right a two-finger zoom.
constexpr int kLeft = GLUT_LEFT_BUTTON;
constexpr int kMiddle = GLUT_MIDDLE_BUTTON;
constexpr int kRight = GLUT_RIGHT_BUTTON;

// events drives the gestures it is given and returns the calls they made; expected is the whole
// list, in order.
struct Case {
  const char* name;
  std::function<std::vector<MouseAction>(TouchGestures&)> events;
  std::vector<MouseAction> expected;
};

// Named in the test's listing by its case.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Runs events and gathers every call they make.
std::vector<MouseAction> all(std::initializer_list<std::vector<MouseAction>> steps) {
  // The steps are written as a braced list, whose elements C++ evaluates from left to right. That
  // is what makes the touch events inside it happen in the order they are written; plain function
  // arguments would give no such promise.
  std::vector<MouseAction> calls;
  for (const auto& step : steps) {
    calls.insert(calls.end(), step.begin(), step.end());
  }
  return calls;
}

class Gestures : public ::testing::TestWithParam<Case> {};

// Each case starts from a new TouchGestures, so no finger or button held at the end of one case
// reaches the next. Whole lists are compared, so an extra, missing or reordered call fails.
TEST_P(Gestures, MakeTheMouseCallsOfTheirButton) {
  TouchGestures gestures;
  EXPECT_EQ(GetParam().events(gestures), GetParam().expected);
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and hold only letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Touch, Gestures,
    ::testing::Values(Case{"OneFingerIsTheLeftButton",
                           [](TouchGestures& g) {
                             // Coordinates round down, not towards zero: 190.9 gives 190 and -20.2
                             // gives -21. A lift carries no position, so the release repeats the
                             // last one.
                             return all({g.land({{7, 100.0, 200.0}}), g.move({{7, 110.5, 190.9}}),
                                         g.move({{7, -20.2, 700.0}}), g.lift({7})});
                           },
                           {press(kLeft, 100, 200), motion(110, 190), motion(-21, 700),
                            release(kLeft, -21, 700)}},
                      Case{"ATapIsAPressAndARelease",
                           [](TouchGestures& g) {
                             return all({g.land({{1, 5.0, 6.0}}), g.lift({1})});
                           },
                           {press(kLeft, 5, 6), release(kLeft, 5, 6)}},
                      Case{"ASecondFingerEndsTheDragAndPansWhenTheMidpointMovesMost",
                           [](TouchGestures& g) {
                             // The second finger releases the left button at the first one's last
                             // point. The next move shifts the midpoint by 10 and stretches the
                             // distance from 120 to only some 121.7, so it is a pan, pressed at
                             // the starting midpoint (400, 300). Once finger 2 lifts, finger 1
                             // makes no more calls.
                             return all({g.land({{1, 400.0, 250.0}}), g.move({{1, 400.0, 240.0}}),
                                         g.land({{2, 400.0, 360.0}}), g.move({{1, 420.0, 240.0}}),
                                         g.move({{2, 440.0, 360.0}}), g.lift({2}),
                                         g.move({{1, 0.0, 0.0}}), g.lift({1})});
                           },
                           {press(kLeft, 400, 250), motion(400, 240), release(kLeft, 400, 240),
                            press(kMiddle, 400, 300), motion(410, 300), motion(430, 300),
                            release(kMiddle, 430, 300)}},
                      Case{"FingersSpreadApartZoomIn",
                           [](TouchGestures& g) {
                             // The distance starts at 100 and the pointer's y is 300 less its
                             // growth: 120 gives 280, 140 gives 260, and 20 gives 380. Closing the
                             // fingers later turns the zoom back within the same drag. Lifting
                             // both at once makes one release.
                             return all({g.land({{1, 400.0, 250.0}, {2, 400.0, 350.0}}),
                                         g.move({{1, 400.0, 230.0}}), g.move({{2, 400.0, 370.0}}),
                                         g.move({{1, 400.0, 290.0}, {2, 400.0, 310.0}}),
                                         g.lift({1, 2})});
                           },
                           {press(kRight, 400, 300), motion(400, 280), motion(400, 260),
                            motion(400, 380), release(kRight, 400, 380)}},
                      Case{"FingersPinchedTogetherZoomOut",
                           [](TouchGestures& g) {
                             // Shrinking counts as much as growing when the gesture is chosen: the
                             // distance falls by 20 while the midpoint moves 10, so this is a
                             // zoom. Distances of 80 and then 40 put y at 320 and 360.
                             return all({g.land({{1, 400.0, 250.0}, {2, 400.0, 350.0}}),
                                         g.move({{1, 400.0, 270.0}}), g.move({{2, 400.0, 310.0}}),
                                         g.lift({2, 1})});
                           },
                           {press(kRight, 400, 300), motion(400, 320), motion(400, 360),
                            release(kRight, 400, 360)}},
                      Case{"APanFollowsTheMidpointAcrossAndDown",
                           [](TouchGestures& g) {
                             // The first move shifts the midpoint by (5, 15), some 15.8, against a
                             // change in distance of some 5.1. One finger's lift is enough to
                             // release the button.
                             return all({g.land({{1, 100.0, 100.0}, {2, 200.0, 100.0}}),
                                         g.move({{1, 110.0, 130.0}}), g.move({{2, 230.0, 160.0}}),
                                         g.lift({1})});
                           },
                           {press(kMiddle, 150, 100), motion(155, 115), motion(170, 145),
                            release(kMiddle, 170, 145)}},
                      Case{"APinchKeepsThePointerAtTheXWhereItBegan",
                           [](TouchGestures& g) {
                             // At the first move the midpoint has gone some 14.1, less than the
                             // growth, so it is a zoom. The pointer's y is 300 less the growth,
                             // 278.3 and then 238.8, each rounded down.
                             return all({g.land({{1, 400.0, 250.0}, {2, 400.0, 350.0}}),
                                         g.move({{1, 380.0, 230.0}}), g.move({{2, 460.0, 370.0}}),
                                         g.lift({1, 2})});
                           },
                           // The distance grows some 21.7 and then 61.2 as the midpoint drifts
                           // right to x 390 and 420.
                           {press(kRight, 400, 300), motion(400, 278), motion(400, 238),
                            release(kRight, 400, 238)}},
                      Case{"APinchMovesThePointerByTheGrowthFromWhereItBegan",
                           [](TouchGestures& g) {
                             // The y is 50 - 20.4 = 29.6, rounded down to 29.
                             return all({g.land({{1, 0.0, 0.0}, {2, 0.0, 100.0}}),
                                         g.move({{2, 10.0, 120.0}}), g.lift({2})});
                           },
                           // Grown by hypot(10, 120) - 100, some 20.4, the midpoint at (5, 60).
                           {press(kRight, 0, 50), motion(0, 29), release(kRight, 0, 29)}},
                      Case{"APanOnNegativeFractionsRoundsDown",
                           [](TouchGestures& g) {
                             // The midpoints are (-15.25, 0.375) and (-25.25, 20.375). Rounding
                             // towards zero would give -15 and -25 in place of -16 and -26. The
                             // distance does not change, so it is a pan.
                             return all({g.land({{1, -10.5, 0.25}, {2, -20.0, 0.5}}),
                                         g.move({{1, -20.5, 20.25}, {2, -30.0, 20.5}}),
                                         g.lift({1, 2})});
                           },
                           {press(kMiddle, -16, 0), motion(-26, 20), release(kMiddle, -26, 20)}},
                      Case{"AZoomStaysAZoomWhenTheMidpointMovesMostLater",
                           [](TouchGestures& g) {
                             // The first move settles the kind: growth 40 against a midpoint shift
                             // of 20. The second takes the midpoint some 63 from its start, yet
                             // the zoom holds. A motion is expected even though the pointer stays
                             // at (0, 10).
                             return all({g.land({{1, 0.0, 0.0}, {2, 0.0, 100.0}}),
                                         g.move({{2, 0.0, 140.0}}),
                                         g.move({{1, 60.0, 0.0}, {2, 60.0, 140.0}}),
                                         g.lift({1})});
                           },
                           {press(kRight, 0, 50), motion(0, 10), motion(0, 10),
                            release(kRight, 0, 10)}},
                      Case{"APanStaysAPanWhenTheDistanceGrowsMostLater",
                           [](TouchGestures& g) {
                             // The reverse: the first move shifts the midpoint by 30 with the
                             // distance unchanged. Growth of 100 afterwards, against a shift of
                             // some 58, does not turn the pan into a zoom.
                             return all({g.land({{1, 0.0, 0.0}, {2, 100.0, 0.0}}),
                                         g.move({{1, 0.0, 30.0}, {2, 100.0, 30.0}}),
                                         g.move({{2, 200.0, 30.0}}), g.lift({2})});
                           },
                           {press(kMiddle, 50, 0), motion(50, 30), motion(100, 30),
                            release(kMiddle, 100, 30)}},
                      Case{"AMidpointMovedAsFarAsTheDistanceGrewIsAZoom",
                           [](TouchGestures& g) {
                             // The distance goes from 100 to 120 and the midpoint from 50 to 70,
                             // 20 each: a tie goes to the zoom.
                             return all({g.land({{1, 0.0, 0.0}, {2, 0.0, 100.0}}),
                                         g.move({{1, 0.0, 10.0}, {2, 0.0, 130.0}}),
                                         g.lift({1, 2})});
                           },
                           {press(kRight, 0, 50), motion(0, 30), release(kRight, 0, 30)}},
                      Case{"AMidpointMovedAPixelFartherIsAPan",
                           [](TouchGestures& g) {
                             // The growth is 20 again but the midpoint goes from 50 to 71, and 21
                             // is enough for a pan.
                             return all({g.land({{1, 0.0, 0.0}, {2, 0.0, 100.0}}),
                                         g.move({{1, 0.0, 11.0}, {2, 0.0, 131.0}}),
                                         g.lift({1, 2})});
                           },
                           {press(kMiddle, 0, 50), motion(0, 71), release(kMiddle, 0, 71)}},
                      Case{"AMoveThatChangesNothingIsAZoom",
                           [](TouchGestures& g) {
                             // No growth and no shift is a tie as well, so the right button is
                             // pressed and a motion follows at the same point.
                             return all({g.land({{1, 10.0, 10.0}, {2, 30.0, 10.0}}),
                                         g.move({{1, 10.0, 10.0}}), g.lift({2})});
                           },
                           {press(kRight, 20, 10), motion(20, 10), release(kRight, 20, 10)}},
                      Case{"TheFingerLeftStartsNothingUntilAllAreUp",
                           [](TouchGestures& g) {
                             // Two fingers that never moved have pressed no button, so the first
                             // lift releases none. Finger 2's move and finger 3's landing are both
                             // ignored, and only after those two lift does a new finger press the
                             // left button.
                             return all({g.land({{1, 0.0, 0.0}, {2, 100.0, 0.0}}), g.lift({1}),
                                         g.move({{2, 50.0, 50.0}}), g.land({{3, 5.0, 5.0}}),
                                         g.lift({2, 3}), g.land({{4, 9.0, 9.0}})});
                           },
                           {press(kLeft, 9, 9)}},
                      Case{"AThirdFingerEndsTheGesture",
                           [](TouchGestures& g) {
                             // The release comes as the third finger lands, at the pan's last
                             // midpoint. Going back to two fingers when it lifts does not resume
                             // the pan, so the final lifts add no second release.
                             return all({g.land({{1, 0.0, 0.0}, {2, 0.0, 100.0}}),
                                         g.move({{1, 30.0, 0.0}}), g.land({{3, 9.0, 9.0}}),
                                         g.move({{1, 60.0, 0.0}}), g.lift({3}), g.lift({1, 2})});
                           },
                           {press(kMiddle, 0, 50), motion(15, 50), release(kMiddle, 15, 50)}},
                      Case{"ThreeAtOnceStartNothing",
                           [](TouchGestures& g) {
                             return all({g.land({{1, 0.0, 0.0}, {2, 1.0, 1.0}, {3, 2.0, 2.0}}),
                                         g.move({{1, 5.0, 5.0}}), g.lift({1, 2, 3})});
                           },
                           {}},
                      Case{"TouchesThatBeganElsewhereAreNotFollowed",
                           [](TouchGestures& g) {
                             // Finger 9 never landed here, so its move and its lift leave finger
                             // 1's drag as it was, and the release is at (10, 10).
                             return all({g.land({{1, 10.0, 10.0}}), g.move({{9, 50.0, 50.0}}),
                                         g.lift({9}), g.lift({1})});
                           },
                           {press(kLeft, 10, 10), release(kLeft, 10, 10)}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
