// The parallel projection along a four-dimensional direction.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/vectors.h"

namespace {

struct ProjectionCase {
  Vec4 p;
  Vec4 v;
  Vec3 expected;
};

TEST(ProjectToSpace, ProjectsAlongTheVectorOntoQZero) {
  const ProjectionCase cases[] = {
      // Along the fourth axis the projection just drops q.
      {{0.25F, -0.5F, 0.75F, 9.0F}, {0, 0, 0, 1}, {0.25F, -0.5F, 0.75F}},
      // The reference point of the marker at the initial vector.
      {{0, 0, 0, 3}, {0.5F, 0.5F, 0.5F, 1}, {-1.5F, -1.5F, -1.5F}},
      // The poles of the two coordinate orders at the initial vector.
      {{0, 0, 1, 0}, {0.5F, 0.5F, 0.5F, 1}, {0, 0, 1}},
      {{0, 0, 0, 1}, {0.5F, 0.5F, 0.5F, 1}, {-0.5F, -0.5F, -0.5F}},
      {{1, 2, 3, 2}, {1, -1, 2, 4}, {0.5F, 2.5F, 2.0F}},
  };
  for (const ProjectionCase& c : cases) {
    const Vec3 q = projectToSpace(c.p, c.v);
    EXPECT_EQ(q.x, c.expected.x);
    EXPECT_EQ(q.y, c.expected.y);
    EXPECT_EQ(q.z, c.expected.z);
  }
}

TEST(ProjectToSpace, RoundsInSinglePrecisionInTheStatedOrder) {
  // (p.q * v) / v.q, not p.q * (v / v.q): the two differ for these values.
  const Vec4 p{0.1F, 0.7F, -0.3F, 0.9F};
  const Vec4 v{0.3F, 0.7F, 1.1F, 0.7F};
  const Vec3 q = projectToSpace(p, v);
  EXPECT_EQ(q.x, p.x - p.q * v.x / v.q);
  EXPECT_EQ(q.y, p.y - p.q * v.y / v.q);
  EXPECT_EQ(q.z, p.z - p.q * v.z / v.q);
  const float other = p.y - p.q * (v.y / v.q);
  EXPECT_NE(q.y, other);
}

TEST(ProjectToSpace, ZeroFourthComponentGivesNonFiniteCoordinates) {
  const Vec3 fromZero = projectToSpace({0.5F, 0.5F, 0.5F, 0.0F}, {0.5F, 0.5F, 0.5F, 0.0F});
  EXPECT_TRUE(std::isnan(fromZero.x));
  const Vec3 fromOne = projectToSpace({0.0F, 0.0F, 0.0F, 3.0F}, {0.5F, -0.5F, 0.5F, 0.0F});
  EXPECT_TRUE(std::isinf(fromOne.x));
  EXPECT_TRUE(std::isinf(fromOne.y));
  EXPECT_LT(fromOne.x, 0.0F);
  EXPECT_GT(fromOne.y, 0.0F);
}

}  // namespace
