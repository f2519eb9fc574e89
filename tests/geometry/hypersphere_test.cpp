// The hypersphere wireframe, built once per coordinate order: counts, the count line and every
// vertex bit for bit against the sampling formula evaluated directly (support/reference_sphere.h).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/vectors.h"
#include "shell/viewer_state.h"
#include "support/gl_recorder.h"
#include "support/reference_sphere.h"

namespace {

constexpr int kSteps[kMeridianStepCount] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 12, 15,
                                            18, 20, 24, 30, 36, 40, 45, 60, 72, 90, 120};

bool sameBits(double emitted, float expected) {
  const auto asFloat = static_cast<float>(emitted);
  return emitted == static_cast<double>(asFloat) &&
         std::memcmp(&asFloat, &expected, sizeof expected) == 0;
}

// std::sin and std::cos, each value computed once per argument and then remembered: the
// reference's arguments are a few hundred angles, its calls tens of millions at the finest step.
// The same call on the same double gives the same bits, so the reference's values are unchanged.
class RememberedTrig {
 public:
  double sin(double x) { return find(x).sin; }
  double cos(double x) { return find(x).cos; }

 private:
  struct Entry {
    std::uint64_t bits = 0;
    bool used = false;
    double sin = 0.0;
    double cos = 0.0;
  };
  // Open addressing keyed by the argument's bits; room for every angle of a step (at most 361).
  // The table (64 KiB) is on the heap: on the stack it would outgrow a WebAssembly program's.
  static constexpr int kSlotBits = 11;

  Entry& find(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    auto slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
    while (entries_[slot].used && entries_[slot].bits != bits) {
      slot = (slot + 1) % entries_.size();
    }
    Entry& entry = entries_[slot];
    if (!entry.used) {
      entry = Entry{bits, true, std::sin(x), std::cos(x)};
    }
    return entry;
  }

  std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << kSlotBits);
};

// Walks the expected meridians alongside the emitted vertices.
struct VertexCheck {
  int s;
  int h;
  int m;
  Vec4 v;
  long index = 0;
  long mismatches = 0;
  RememberedTrig trig{};

  static void accept(void* context, double x, double y, double z) {
    auto& self = *static_cast<VertexCheck*>(context);
    const long perStrip = self.h + 1;
    const long strip = self.index / perStrip;
    const int i = static_cast<int>(strip / self.m);
    const int j = static_cast<int>(strip % self.m);
    const int k = static_cast<int>(self.index % perStrip);
    const Vec3 e = referenceImageWith(self.trig, i, j, k, self.s, self.v);
    if (!sameBits(x, e.x) || !sameBits(y, e.y) || !sameBits(z, e.z)) {
      if (self.mismatches++ < 3) {
        ADD_FAILURE() << "vertex (" << i << ", " << j << ", " << k << ") step " << self.s;
      }
    }
    ++self.index;
  }
};

// Draws the wireframe at a step index and vector with the recorder reset; returns its lines.
std::vector<std::string> drawAt(int index, Vec4 v) {
  meridianStepIndex = index;
  projectionVector = v;
  recorder::reset();
  ConsoleCapture console;
  drawHypersphere();
  return console.lines();
}

constexpr Vec4 kInitialVector{0.5F, 0.5F, 0.5F, 1.0F};

class Hypersphere : public ::testing::TestWithParam<int> {};

TEST_P(Hypersphere, EveryVertexMatchesTheFormulaBitForBit) {
  const int index = GetParam();
  const int s = kSteps[index];
  const int m = 360 / s;
  const int h = 180 / s;
  meridianStepIndex = index;
  projectionVector.set(0.3F, -0.7F, 1.1F, 0.9F);
  VertexCheck check{s, h, m, projectionVector};
  recorder::reset();
  recorder::setVertexSink(&VertexCheck::accept, &check);
  std::vector<std::string> lines;
  {
    ConsoleCapture console;
    drawHypersphere();
    lines = console.lines();
  }
  EXPECT_EQ(lines, std::vector<std::string>{"Number of meridians " + std::to_string(m)});
  EXPECT_EQ(check.mismatches, 0);
  EXPECT_EQ(check.index, static_cast<long>(m) * m * (h + 1));
  // Only strips: begin and end for each (i, j), nothing else.
  const auto& calls = recorder::calls();
  ASSERT_EQ(calls.size(), 2U * m * m);
  for (size_t n = 0; n < calls.size(); n += 2) {
    ASSERT_EQ(calls[n].name, "glBegin");
    ASSERT_EQ(calls[n].args[0], GL_LINE_STRIP);
    ASSERT_EQ(calls[n + 1].name, "glEnd");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, Hypersphere, ::testing::Range(0, kMeridianStepCount));

TEST(HypersphereShape, CountsAtTheInitialAndCoarsestSteps) {
  struct Case {
    int index;
    size_t strips;
    size_t vertices;
    const char* line;
  };
  for (const Case& c :
       {Case{11, 400, 11, "Number of meridians 20"}, Case{21, 9, 2, "Number of meridians 3"},
        Case{6, 45 * 45, 23, "Number of meridians 45"}}) {
    EXPECT_EQ(drawAt(c.index, kInitialVector), std::vector<std::string>{c.line});
    const auto strips = recorder::lineStrips();
    ASSERT_EQ(strips.size(), c.strips);
    for (const auto& strip : strips) {
      ASSERT_EQ(strip.size(), c.vertices);
    }
  }
}

TEST(HypersphereShape, EveryMeridianStartsAtTheImageOfThePole) {
  drawAt(11, kInitialVector);
  const double start = ORVANTA_ALTERNATE_ORDER ? -0.5 : 0.0;
  const double startZ = ORVANTA_ALTERNATE_ORDER ? -0.5 : 1.0;
  for (const auto& strip : recorder::lineStrips()) {
    EXPECT_EQ(strip.front()[0], start);
    EXPECT_EQ(strip.front()[1], start);
    EXPECT_EQ(strip.front()[2], startZ);
  }
}

TEST(HypersphereShape, ZeroFourthComponentEmitsNonFiniteVerticesAndCarriesOn) {
  drawAt(21, Vec4{0.5F, 0.5F, 0.5F, 0.0F});
  const auto strips = recorder::lineStrips();
  ASSERT_EQ(strips.size(), 9U);
  for (const auto& strip : strips) {
    for (const auto& vertex : strip) {
      EXPECT_FALSE(std::isfinite(vertex[0]) && std::isfinite(vertex[1]) &&
                   std::isfinite(vertex[2]));
    }
  }
}

}  // namespace
