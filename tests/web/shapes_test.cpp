// GLUT's cone and spheres of the web layer, recorded as the primitives and vertices they send:
// the right number of each, every vertex on the shape's surface, the axis along +z.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

struct Primitive {
  GLenum mode;
  std::vector<std::array<double, 3>> vertices;
};

std::vector<Primitive> primitives;

double length(const std::array<double, 3>& v) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

}  // namespace

extern "C" {
void glBegin(GLenum mode) {
  primitives.push_back({mode, {}});
}
void glEnd() {}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  primitives.back().vertices.push_back({x, y, z});
}
}

namespace {

TEST(Shapes, WireSphereHasItsMeridiansAndParallels) {
  primitives.clear();
  glutWireSphere(0.1, 10, 10);
  ASSERT_EQ(primitives.size(), 10U + 9U);
  for (int j = 0; j < 10; ++j) {
    ASSERT_EQ(primitives[j].mode, static_cast<GLenum>(GL_LINE_STRIP));
    ASSERT_EQ(primitives[j].vertices.size(), 11U);
    EXPECT_NEAR(primitives[j].vertices.front()[2], 0.1, 1e-15);
    EXPECT_NEAR(primitives[j].vertices.back()[2], -0.1, 1e-15);
  }
  for (int i = 10; i < 19; ++i) {
    ASSERT_EQ(primitives[i].mode, static_cast<GLenum>(GL_LINE_LOOP));
    ASSERT_EQ(primitives[i].vertices.size(), 10U);
  }
  for (const Primitive& p : primitives) {
    for (const auto& v : p.vertices) {
      EXPECT_NEAR(length(v), 0.1, 1e-15);
    }
  }
}

TEST(Shapes, SolidSphereIsBandsOnTheSphere) {
  primitives.clear();
  glutSolidSphere(0.1, 10, 10);
  ASSERT_EQ(primitives.size(), 10U);  // one band a stack
  for (const Primitive& p : primitives) {
    EXPECT_EQ(p.mode, static_cast<GLenum>(GL_QUAD_STRIP));
    EXPECT_EQ(p.vertices.size(), 22U);
    for (const auto& v : p.vertices) {
      EXPECT_NEAR(length(v), 0.1, 1e-15);
    }
  }
  // The equator's slices, the first on +x.
  EXPECT_NEAR(primitives[4].vertices[1][0], 0.1, 1e-15);
  EXPECT_NEAR(primitives[4].vertices[1][2], 0.0, 1e-15);
}

TEST(Shapes, SolidConeStandsOnItsBaseAlongZ) {
  primitives.clear();
  glutSolidCone(0.1, 0.3, 12, 9);
  ASSERT_EQ(primitives.size(), 1U + 9U);
  ASSERT_EQ(primitives[0].mode, static_cast<GLenum>(GL_TRIANGLE_FAN));
  ASSERT_EQ(primitives[0].vertices.size(), 14U);  // the centre and the rim, closed
  for (std::size_t k = 1; k < primitives[0].vertices.size(); ++k) {
    const auto& v = primitives[0].vertices[k];
    EXPECT_EQ(v[2], 0.0);
    EXPECT_NEAR(std::hypot(v[0], v[1]), 0.1, 1e-15);
  }
  for (std::size_t i = 1; i < primitives.size(); ++i) {
    EXPECT_EQ(primitives[i].mode, static_cast<GLenum>(GL_QUAD_STRIP));
    for (const auto& v : primitives[i].vertices) {
      EXPECT_NEAR(std::hypot(v[0], v[1]), 0.1 * (1.0 - v[2] / 0.3), 1e-15);
    }
  }
  EXPECT_NEAR(primitives.back().vertices[1][2], 0.3, 1e-15);  // the apex
}

}  // namespace
