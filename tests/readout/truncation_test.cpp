// The integer power and the cut to decimals behind every number of the state lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "readout/projection_marker.h"

namespace {

std::string printed(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Values reached by repeated single-precision nudges of 0.1, as the keys make them.
float raised(float start, int times) {
  float value = start;
  for (int n = 0; n < times; ++n) {
    value += 0.1F;
  }
  return value;
}

float lowered(float start, int times) {
  float value = start;
  for (int n = 0; n < times; ++n) {
    value -= 0.1F;
  }
  return value;
}

TEST(PowInt, MultipliesOrDividesInSinglePrecision) {
  EXPECT_EQ(powInt(10.0F, 0), 1.0F);
  EXPECT_EQ(powInt(0.0F, 0), 1.0F);
  EXPECT_EQ(powInt(10.0F, 2), 100.0F);
  EXPECT_EQ(powInt(2.0F, 10), 1024.0F);
  EXPECT_EQ(powInt(10.0F, -2), 1.0F / 10.0F / 10.0F);
  EXPECT_EQ(powInt(-3.0F, 3), -27.0F);
  EXPECT_EQ(powInt(10.0F, 39), std::numeric_limits<float>::infinity());
}

struct CutCase {
  float value;
  const char* shown;
};

TEST(TruncateToDecimals, CutsTowardZeroNotRounding) {
  const CutCase cases[] = {
      {0.5F, "0.5"},
      {1.0F, "1"},
      {-1.5F, "-1.5"},
      {0.0F, "0"},
      {raised(0.5F, 2), "0.7"},     // a hair above 0.7
      {lowered(0.5F, 6), "-0.09"},  // a hair above -0.1
      {lowered(1.0F, 1), "0.89"},
      {lowered(1.0F, 9), "0.09"},
      {lowered(1.0F, 10), "0"},  // about -7e-8
      {lowered(1.0F, 11), "-0.1"},
      {-1.66666F, "-1.66"},
      {2.0699F, "2.06"},
      {5.0099F, "5"},
      {-1.4999F, "-1.49"},
      {123456.789F, "123457"},  // six significant digits of 123456.78
      // Seven significant digits: dividing by 100 and multiplying by 0.01 part here.
      {12345.65F, "12345.7"},
      {-12345.65F, "-12345.7"},
      {99999.95F, "100000"},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(printed(truncateToDecimals(c.value, 2)), c.shown) << c.value;
  }
  EXPECT_EQ(truncateToDecimals(1.23456F, 0), 1.0F);
  EXPECT_EQ(truncateToDecimals(-7.9F, 0), -7.0F);
}

TEST(TruncateToDecimals, TheFSequenceFromTheStart) {
  const char* shown[] = {"0.89", "0.79", "0.69", "0.59", "0.49", "0.39",
                         "0.29", "0.19", "0.09", "0",    "-0.1"};
  float q = 1.0F;
  for (const char* expected : shown) {
    q -= 0.1F;
    EXPECT_EQ(printed(truncateToDecimals(q, 2)), expected);
  }
}

TEST(TruncateToDecimals, ValuesBeyondAnIntegerComeBackUnchanged) {
  const float inf = std::numeric_limits<float>::infinity();
  const float cases[] = {
      2.81857e+07F, -2.81857e+07F, 2.8e9F, 1.0e30F, inf, -inf, std::numeric_limits<float>::max()};
  for (const float value : cases) {
    EXPECT_EQ(truncateToDecimals(value, 2), value) << value;
  }
  EXPECT_EQ(printed(truncateToDecimals(2.81857e+07F, 2)), "2.81857e+07");
  EXPECT_EQ(printed(truncateToDecimals(inf, 2)), "inf");
  EXPECT_EQ(printed(truncateToDecimals(-inf, 2)), "-inf");
  const float nan = truncateToDecimals(std::numeric_limits<float>::quiet_NaN(), 2);
  EXPECT_TRUE(std::isnan(nan));
  // The last values whose scaled form still fits are cut as usual.
  EXPECT_EQ(truncateToDecimals(21474836.0F, 2), 21474836.0F);
  EXPECT_EQ(truncateToDecimals(-21474836.0F, 2), -21474836.0F);
}

}  // namespace
