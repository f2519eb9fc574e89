// The web layer's WebGL backend over a recording WebGL: every object it makes is deleted or kept
// for a reason, so that nothing grows however long the page runs.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "recording_webgl.h"
#include "webgl_backend.h"

namespace {

using webgl::Kind;

constexpr int kLargeDraw = 1 << 18;  // vertices: a draw the backend hands to the renderer at once

const std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const std::array<float, 3> kBlack = {0.0F, 0.0F, 0.0F};

// One draw of vertices vertices as one run, each with its colour or all with one.
void drawVertices(int vertices, bool colours) {
  static std::vector<float> data;
  data.resize(3 * static_cast<std::size_t>(vertices));
  const int first = 0;
  web::draw({GL_LINE_STRIP, data.data(), 3, vertices, colours ? data.data() : nullptr,
             kBlack.data(), kIdentity.data(), &first, &vertices, 1});
}

struct FenceCase {
  const char* name;
  bool webgl2;
  bool angle;
  int vertices;  // of each draw
  int draws;
  int fences;  // made
};

// Named in the test's listing by its case.
void PrintTo(const FenceCase& c, std::ostream* out) {
  *out << c.name;
}

class Fences : public ::testing::TestWithParam<FenceCase> {};

TEST_P(Fences, AreMadeOnlyAfterALargeDrawOnAngleWebGl2AndDeletedInIt) {
  const FenceCase& c = GetParam();
  webgl::newContext(c.angle);
  const int before = webgl::made(Kind::kSync);
  ASSERT_TRUE(web::initBackend(false, c.webgl2));
  for (int i = 0; i < c.draws; ++i) {
    drawVertices(c.vertices, true);
    EXPECT_EQ(webgl::alive(Kind::kSync), 0) << "after draw " << i;
  }
  web::endFrame();
  EXPECT_EQ(webgl::made(Kind::kSync) - before, c.fences);
  EXPECT_EQ(webgl::misuses(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Backend, Fences,
    ::testing::Values(FenceCase{"ALargeDraw", true, true, kLargeDraw, 1, 1},
                      FenceCase{"EveryLargeDrawOfAFrame", true, true, kLargeDraw, 5, 5},
                      FenceCase{"OneVertexShortOfLarge", true, true, kLargeDraw - 1, 3, 0},
                      FenceCase{"WebGl2NotOnAngle", true, false, kLargeDraw, 2, 0},
                      FenceCase{"WebGl1HasNoFences", false, true, kLargeDraw, 2, 0}),
    [](const ::testing::TestParamInfo<FenceCase>& info) { return std::string(info.param.name); });

class Buffers : public ::testing::TestWithParam<bool> {};  // WebGL 2

TEST_P(Buffers, AreTheRingAtMostAndAFarSmallerFrameGivesTheirStorageBack) {
  const bool webgl2 = GetParam();
  webgl::newContext(false);
  ASSERT_TRUE(web::initBackend(false, webgl2));
  const int ring = webgl2 ? 4 : 2;  // two buffers an attribute on WebGL 2, one on WebGL 1
  const int large = 1 << 16;
  const int small = 1 << 10;
  const std::vector<int> frames = {large, large, small, small, large, small, small};
  for (const int vertices : frames) {
    for (int draw = 0; draw < 3; ++draw) {
      drawVertices(vertices, draw != 1);
      EXPECT_LE(webgl::alive(Kind::kBuffer), ring);
    }
    web::endFrame();
  }
  // The last two frames were small: what is kept is no more than a small draw's.
  const std::size_t smallDraw = sizeof(float) * 3 * small;
  EXPECT_LE(webgl::bufferBytes(), static_cast<std::size_t>(ring) * smallDraw);
  EXPECT_EQ(webgl::made(Kind::kBuffer) - webgl::deleted(Kind::kBuffer),
            webgl::alive(Kind::kBuffer));
  EXPECT_EQ(webgl::misuses(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Backend, Buffers, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WebGl2" : "WebGl1");
                         });

TEST(Backend, ShadersAndTheProgramAreMadeOnceAContextAndALostOnesObjectsLeftAlone) {
  webgl::newContext(true);
  const int shaders = webgl::made(Kind::kShader);
  const int programs = webgl::made(Kind::kProgram);
  ASSERT_TRUE(web::initBackend(true, true));
  for (int frame = 0; frame < 50; ++frame) {
    drawVertices(kLargeDraw, true);
    drawVertices(64, false);
    web::endFrame();
  }
  EXPECT_EQ(webgl::made(Kind::kShader) - shaders, 2);
  EXPECT_EQ(webgl::made(Kind::kProgram) - programs, 1);
  const int buffersDeleted = webgl::deleted(Kind::kBuffer);
  // Restored: the lost context's buffers are not deleted (WebGL would refuse their names) nor
  // drawn from; new ones are made.
  webgl::newContext(true);
  ASSERT_TRUE(web::initBackend(true, true));
  drawVertices(64, true);
  drawVertices(64, true);
  web::endFrame();
  EXPECT_EQ(webgl::made(Kind::kShader) - shaders, 4);
  EXPECT_EQ(webgl::made(Kind::kProgram) - programs, 2);
  EXPECT_EQ(webgl::deleted(Kind::kBuffer), buffersDeleted);
  EXPECT_EQ(webgl::alive(Kind::kBuffer), 4);
  EXPECT_EQ(webgl::misuses(), std::vector<std::string>{});
}

}  // namespace
