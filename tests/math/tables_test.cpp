// Table look-ups: sine/cosine/tangent values, wrap and interpolation; the arc functions'
// clamps, truncation and branches; DzAngle2 quadrants; DzHypot; DzPow60's rounding
// boundary; DzUnitVectorFast's axes, ties and quantisation. Expected values are worked
// from the table rules (six-decimal entries, truncated arc entries) by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "math/math.h"
#include "math_test_util.h"

namespace {

struct AngleCase {
  const char* name;
  float (*look)(int);
  int angle;
  float want;
};

TEST(MathTables, SineCosineTangentValuesAndWrap) {
  const AngleCase cases[] = {
      {"sin quarter turn", DzSin, 0x4000, 1.0f},
      {"sin wraps past a full turn", DzSin, 0x10000 + 0x4000, 1.0f},
      {"sin ignores high bits", DzSin, 0x7FFF4000, 1.0f},
      {"sin negative quarter", DzSin, -0x4000, -1.0f},
      {"sin half turn", DzSin, 0x8000, 0.0f},
      // Entry 1 is sin(2 pi / 1024) = 0.006136 to six places.
      {"sin halfway into first step", DzSin, 0x20, 0.003068f},
      {"sin quarter into first step", DzSin, 0x10, 0.001534f},
      {"sin eighth turn", DzSin, 0x2000, 0.707107f},
      {"sin sixteenth turn", DzSin, 0x1000, 0.382683f},
      {"cos zero", DzCos, 0, 1.0f},
      {"cos half turn", DzCos, 0x8000, -1.0f},
      {"cos negative quarter", DzCos, -0x4000, 0.0f},
      {"cos halfway into first step", DzCos, 0x20, (1.0f + 0.999981f) / 2.0f},
      {"tan eighth turn", DzTan, 0x2000, 1.0f},
      {"tan pole", DzTan, 0x4000, 40000000.0f},
      {"tan negative pole", DzTan, -0x4000, -40000000.0f},
      {"tan three eighths", DzTan, 0x6000, -1.0f},
      {"tan half turn", DzTan, 0x8000, 0.0f},
  };
  for (const AngleCase& c : cases) {
    float got = c.look(c.angle);
    EXPECT_NEAR(got, c.want, 2e-7f * std::fmax(1.0f, std::fabs(c.want)))
        << c.name << ": given angle 0x" << std::hex << c.angle;
  }
}

// Linear interpolation between six-decimal entries stays within about 5e-6 of the true
// functions everywhere; a wrong index or fraction shows up far beyond that.
TEST(MathTables, SineAndCosineFollowTheTrueFunctions) {
  for (int angle = -0x10000; angle <= 0x10000; angle += 7) {
    double radians = angle * 2.0 * 3.14159265358979323846 / 65536.0;
    ASSERT_NEAR(DzSin(angle), std::sin(radians), 6e-6) << "angle " << angle;
    ASSERT_NEAR(DzCos(angle), std::cos(radians), 6e-6) << "angle " << angle;
  }
}

struct ArcCase {
  const char* name;
  int (*look)(float);
  float x;
  int want;
};

TEST(MathTables, ArcFunctionsClampTruncateAndBranch) {
  const ArcCase cases[] = {
      {"asin -1", DzAsin, -1.0f, -0x4000},
      {"asin 1", DzAsin, 1.0f, 0x4000},
      {"asin below range", DzAsin, -3.0f, -0x4000},
      {"asin above range", DzAsin, 2.0f, 0x4000},
      {"asin 0", DzAsin, 0.0f, 0},
      // asin(0.5) = 5461.33 units, truncated; toward zero on the negative side too.
      {"asin 0.5", DzAsin, 0.5f, 5461},
      {"asin -0.5", DzAsin, -0.5f, -5461},
      // Position 32800: entry 512 (0) and 513 (20), halfway: (20 x 32) / 64 = 10.
      {"asin interpolated", DzAsin, 0.0009765625f, 10},
      {"acos -1", DzAcos, -1.0f, 0x8000},
      {"acos 1", DzAcos, 1.0f, 0},
      {"acos 0", DzAcos, 0.0f, 0x4000},
      {"acos 0.5", DzAcos, 0.5f, 10922},
      // Entries 16384 and 16363: (-21 x 32) / 64 = -10.5 truncates toward zero to -10.
      {"acos interpolated", DzAcos, 0.0009765625f, 16374},
      {"atan 0", DzAtan, 0.0f, 0},
      {"atan 1 (small branch end)", DzAtan, 1.0f, 8192},
      {"atan -1 (large branch of 1)", DzAtan, -1.0f, -8192},
      {"atan 0.5", DzAtan, 0.5f, 4836},
      {"atan -0.5", DzAtan, -0.5f, -4836},
      {"atan 2", DzAtan, 2.0f, 11547},
      // Large table, halfway between entries 1 (8192) and 2 (11547).
      {"atan 1.5", DzAtan, 1.5f, 9869},
      {"atan 1023", DzAtan, 1023.0f, 16373},
      {"atan 1024 past the table", DzAtan, 1024.0f, 0x4000},
      {"atan 2000", DzAtan, 2000.0f, 0x4000},
      {"atan -2000", DzAtan, -2000.0f, -0x4000},
  };
  for (const ArcCase& c : cases) {
    EXPECT_EQ(c.look(c.x), c.want) << c.name << ": given " << c.x;
  }
}

TEST(MathTables, Angle2Quadrants) {
  struct {
    const char* name;
    float v[2];
    int want;
  } cases[] = {
      {"both below threshold", {0.00005f, -0.00009f}, 0},
      {"+x", {1.0f, 0.0f}, 0},
      {"+y", {0.0f, 1.0f}, 0x4000},
      {"-x", {-1.0f, 0.0f}, -0x8000},
      {"-y", {0.0f, -1.0f}, -0x4000},
      {"y just above threshold", {0.0f, 0.0002f}, 0x4000},
      {"first diagonal", {1.0f, 1.0f}, 8192},
      {"second diagonal", {-1.0f, 1.0f}, 24576},
      {"third diagonal", {-1.0f, -1.0f}, -24576},
      {"fourth diagonal", {1.0f, -1.0f}, -8192},
      // atan(0.5) = 4836 and atan(0.75) = 6711 from the small table.
      {"steep first quadrant", {1.0f, 2.0f}, 0x4000 - 4836},
      {"shallow third quadrant", {-2.0f, -1.0f}, -0x8000 + 4836},
      {"3-4-5", {3.0f, 4.0f}, 0x4000 - 6711},
      {"second quadrant 3-4-5", {-4.0f, 3.0f}, 0x8000 - 6711},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DzAngle2(c.v), c.want) << c.name << ": given (" << c.v[0] << ", " << c.v[1] << ")";
  }
}

TEST(MathTables, Hypot) {
  struct {
    const char* name;
    float a, b, want, tolerance;
  } cases[] = {
      {"3-4-5", 3.0f, 4.0f, 5.0f, 0.002f},
      {"4-3-5", 4.0f, 3.0f, 5.0f, 0.002f},
      {"negative 3-4-5", -3.0f, -4.0f, 5.0f, 0.002f},
      {"zero", 0.0f, 0.0f, 0.0f, 0.0f},
      {"on the a axis", -5.0f, 0.0f, 5.0f, 0.0f},
      {"on the b axis", 0.0f, 2.5f, 2.5f, 0.0f},
      // 2 / cos(45 degrees), cos taken as 0.707107.
      {"diagonal", 2.0f, 2.0f, 2.828426f, 2e-6f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DzHypot(c.a, c.b), c.want, c.tolerance)
        << c.name << ": given (" << c.a << ", " << c.b << ")";
  }
}

TEST(MathTables, Pow60ReadsRoundedEntriesWithoutInterpolation) {
  struct {
    const char* name;
    float x, want;
  } cases[] = {
      {"one", 1.0f, 1.0f},
      {"above one", 3.0f, 1.0f},
      {"negative", -0.5f, 0.0f},
      {"half", 0.5f, 0.0f},
      // (805/1024)^60 = 5.37e-7 rounds up to 0.000001; (804/1024)^60 = 4.98e-7 rounds to 0.
      {"entry 805", 805.0f / 1024.0f, 0.000001f},
      {"entry 804", 804.0f / 1024.0f, 0.0f},
      {"entry 1013", 1013.0f / 1024.0f, 0.523081f},
      {"between 1013 and 1014", 0.9895f, 0.523081f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(DzPow60(c.x), c.want) << c.name << ": given " << c.x;
  }
}

TEST(MathTables, UnitVectorFast) {
  // Quantised cases: ratios 1/4 and 1/2 become indices 7 and 15 (truncated toward zero),
  // and the table entry is (15, 7, 31) / sqrt(1235) = (0.426833, 0.199189, 0.882121).
  struct {
    const char* name;
    DzVector in, want;
    int result;
  } cases[] = {
      {"negative z", {0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -1.0f}, 1},
      {"x axis", {3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1},
      {"negative y axis", {0.0f, -7.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1},
      {"zero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0},
      {"below threshold", {0.00005f, -0.00009f, 0.00002f}, {0.0f, 0.0f, 0.0f}, 0},
      {"tie x and y goes to y", {3.0f, 3.0f, 0.0f}, {0.707107f, 0.707107f, 0.0f}, 1},
      {"tie x and z goes to z", {-2.0f, 0.0f, 2.0f}, {-0.707107f, 0.0f, 0.707107f}, 1},
      {"tie of all three", {2.0f, -2.0f, 2.0f}, {0.57735f, -0.57735f, 0.57735f}, 1},
      {"x dominant", {4.0f, 1.0f, 2.0f}, {0.882121f, 0.199189f, 0.426833f}, 1},
      {"negative y dominant", {1.0f, -4.0f, 2.0f}, {0.199189f, -0.882121f, 0.426833f}, 1},
      {"negative z dominant", {1.0f, 2.0f, -4.0f}, {0.199189f, 0.426833f, -0.882121f}, 1},
  };
  for (const auto& c : cases) {
    DzVector out = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(DzUnitVectorFast(&out, &c.in), c.result) << c.name << ": given " << c.in;
    EXPECT_TRUE(VectorNear(out, c.want, 2e-6f)) << c.name << ": given " << c.in;
  }
}

// Non-finite input must not reach a float-to-int conversion (undefined behaviour) or an
// index: angles stay in range and the fast unit vector stays in its table.
TEST(MathTables, NonFiniteInputsStayInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {inf, -inf, nan, 1e30f, -1e30f};
  for (float x : values) {
    EXPECT_GE(DzAsin(x), -0x4000) << x;
    EXPECT_LE(DzAsin(x), 0x4000) << x;
    EXPECT_GE(DzAcos(x), 0) << x;
    EXPECT_LE(DzAcos(x), 0x8000) << x;
    EXPECT_GE(DzAtan(x), -0x4000) << x;
    EXPECT_LE(DzAtan(x), 0x4000) << x;
    float v[2] = {x, 1.0f};
    EXPECT_LE(std::abs(DzAngle2(v)), 0x8000) << x;
    float p = DzPow60(x);
    EXPECT_TRUE(p == 0.0f || p == 1.0f) << x;
    DzVector in = {x, 2.0f, -3.0f}, out;
    int result = DzUnitVectorFast(&out, &in);
    EXPECT_TRUE(result == 0 || result == 1) << x;
  }
  EXPECT_EQ(DzAtan(inf), 0x4000);
  EXPECT_EQ(DzAtan(-inf), -0x4000);
}

}  // namespace
