// Vector helpers: normalising (and leaving short vectors alone), cross product order,
// perpendiculars, the polygon normal's corner choice and degenerate corners, slerp through
// the perpendicular for opposite vectors, and the 2D rotation.
#include <gtest/gtest.h>

#include "math/math.h"
#include "math_test_util.h"

namespace {

TEST(MathVectors, NormalizeScalesToUnitLength) {
  DzVector v = {3.0f, 0.0f, 4.0f};
  DzNormalize(&v, &v);  // in place
  // DzHypot(3, 4) is 4.99967 from the tables.
  EXPECT_TRUE(VectorNear(v, {0.6f, 0.0f, 0.8f}, 2e-4f));

  float v2[2] = {0.0f, -2.0f}, out2[2] = {5.0f, 5.0f};
  DzNormalize2(out2, v2);
  EXPECT_FLOAT_EQ(out2[0], 0.0f);
  EXPECT_FLOAT_EQ(out2[1], -1.0f);
}

TEST(MathVectors, NormalizeLeavesOutputAloneForShortVectors) {
  DzVector in = {0.00005f, -0.00003f, 0.0f}, out = {7.0f, 8.0f, 9.0f};
  DzNormalize(&out, &in);
  EXPECT_TRUE(VectorNear(out, {7.0f, 8.0f, 9.0f}, 0.0f));

  float in2[2] = {0.00002f, 0.00006f}, out2[2] = {7.0f, 8.0f};
  DzNormalize2(out2, in2);
  EXPECT_EQ(out2[0], 7.0f);
  EXPECT_EQ(out2[1], 8.0f);
}

TEST(MathVectors, CrossProduct) {
  DzVector x = {1, 0, 0}, y = {0, 1, 0}, out;
  DzCross(&out, &x, &y);
  EXPECT_TRUE(VectorNear(out, {0, 0, 1}, 0.0f)) << "x cross y";
  // Asymmetric operands expose swapped terms: (2*6 - 5*3, 3*4 - 6*1, 1*5 - 2*4).
  DzVector a = {1, 2, 3}, b = {4, 5, 6};
  DzCross(&a, &a, &b);  // output aliases the first operand
  EXPECT_TRUE(VectorNear(a, {-3, 6, -3}, 0.0f)) << "(1,2,3) cross (4,5,6)";
}

TEST(MathVectors, Perpendicular) {
  struct {
    const char* name;
    DzVector in, want;
  } cases[] = {
      {"no x", {0.0f, 5.0f, 5.0f}, {1, 0, 0}},
      {"no y", {3.0f, 0.0f, 4.0f}, {0, 1, 0}},
      {"no z", {3.0f, 4.0f, 0.0f}, {0, 0, 1}},
      // (2yz, -xz, -xy) = (12, -3, -2) over sqrt(157).
      {"general", {1.0f, 2.0f, 3.0f}, {0.957704f, -0.239426f, -0.159617f}},
  };
  for (const auto& c : cases) {
    DzVector out;
    DzPerpendicular(&out, &c.in);
    EXPECT_TRUE(VectorNear(out, c.want, 5e-4f)) << c.name << ": given " << c.in;
  }
}

TEST(MathVectors, PolygonNormalPicksTheSquarestCorner) {
  struct {
    const char* name;
    int count;
    DzVector points[4];
    DzVector want;
    int result;
  } cases[] = {
      {"right-angle corner", 3, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}}, {0, 0, 6}, 1},
      {"clockwise corner points down", 3, {{0, 0, 0}, {0, 3, 0}, {2, 3, 0}}, {0, 0, -6}, 1},
      // Corner 0 has |cos| 0.89, corner 1 has 0.45: corner 1 gives (2,1,0) x (0,3,0).
      {"later corner is squarer", 4, {{0, 0, 0}, {3, 0, 0}, {5, 1, 0}, {5, 4, 0}}, {0, 0, 6}, 1},
      // Both corners are right angles; the first wins (the second would give (0, 0, 18)).
      {"equal corners keep the first", 4, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {-4, 3, 0}},
       {0, 0, 6}, 1},
      {"collinear along an axis", 3, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0, 0, 0}, 0},
      {"two points", 2, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}, 0},
      // A zero-length edge keeps its raw length, so its dot product is 0: the corner is
      // taken and its cross product is zero.
      {"coincident points", 3, {{1, 1, 1}, {1, 1, 1}, {2, 1, 1}}, {0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    DzVector out = {9, 9, 9};
    EXPECT_EQ(DzPolygonNormal(&out, c.count, c.points), c.result) << c.name;
    EXPECT_TRUE(VectorNear(out, c.want, 1e-5f)) << c.name;
  }
}

TEST(MathVectors, PolygonNormalOfCollinearPointsIsNeverATrueNormal) {
  // Table-based normalisation may leave parallel edges a hair short of a dot product of 1,
  // so a collinear triple may be accepted; its normal must then still be zero.
  const DzVector triples[][3] = {
      {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}},
      {{1, 2, 3}, {2, 4, 6}, {4, 8, 12}},
      {{-1, 0, 5}, {0, 0.5f, 4}, {2, 1.5f, 2}},
  };
  for (const auto& points : triples) {
    DzVector out = {9, 9, 9};
    DzPolygonNormal(&out, 3, points);
    EXPECT_TRUE(VectorNear(out, {0, 0, 0}, 1e-5f)) << "given " << points[0] << points[1]
                                                   << points[2];
  }
}

TEST(MathVectors, Lerp) {
  DzVector a = {1, 2, 3}, b = {3, 2, -1}, out;
  DzLerp(&out, &a, &b, 0.25f);
  EXPECT_TRUE(VectorNear(out, {1.5f, 2.0f, 2.0f}, 1e-6f));
}

TEST(MathVectors, SlerpUnit) {
  const float third = 1.0f / 3.0f;
  const float s3 = 0.57735027f;  // 1 / sqrt(3)
  struct {
    const char* name;
    DzVector a, b;
    float t;
    DzVector want;
    float tolerance;
  } cases[] = {
      // Opposite vectors pass through DzPerpendicular(a) at t = 0.5.
      {"opposite x at half", {1, 0, 0}, {-1, 0, 0}, 0.5f, {0, 1, 0}, 1e-5f},
      {"opposite z at half", {0, 0, 1}, {0, 0, -1}, 0.5f, {1, 0, 0}, 1e-5f},
      {"opposite diagonal at half", {s3, s3, s3}, {-s3, -s3, -s3}, 0.5f,
       {0.816497f, -0.408248f, -0.408248f}, 2e-3f},
      {"opposite x at a quarter", {1, 0, 0}, {-1, 0, 0}, 0.25f, {0.707107f, 0.707107f, 0}, 1e-3f},
      {"opposite x at three quarters", {1, 0, 0}, {-1, 0, 0}, 0.75f, {-0.707107f, 0.707107f, 0},
       1e-3f},
      {"right angle at half", {1, 0, 0}, {0, 1, 0}, 0.5f, {0.707107f, 0.707107f, 0}, 1e-3f},
      // A third of the way round a right angle is 30 degrees, not a third of the chord.
      {"right angle at a third", {1, 0, 0}, {0, 1, 0}, third, {0.866025f, 0.5f, 0}, 2e-3f},
      {"right angle at start", {1, 0, 0}, {0, 1, 0}, 0.0f, {1, 0, 0}, 1e-5f},
      {"right angle at end", {1, 0, 0}, {0, 1, 0}, 1.0f, {0, 1, 0}, 1e-5f},
      // Five degrees apart: below 1024 units the chord is interpolated linearly.
      {"small angle at half", {1, 0, 0}, {0.996195f, 0.087156f, 0}, 0.5f,
       {0.999048f, 0.043619f, 0}, 1e-3f},
  };
  for (const auto& c : cases) {
    DzVector out;
    DzSlerpUnit(&out, &c.a, &c.b, c.t);
    EXPECT_TRUE(VectorNear(out, c.want, c.tolerance))
        << c.name << ": given " << c.a << " to " << c.b << " at " << c.t;
  }
}

TEST(MathVectors, SlerpUnitOutputMayAliasAnInput) {
  DzVector a = {1, 0, 0}, b = {-1, 0, 0};
  DzSlerpUnit(&a, &a, &b, 0.5f);
  EXPECT_TRUE(VectorNear(a, {0, 1, 0}, 1e-5f));
}

TEST(MathVectors, Rotate2) {
  struct {
    const char* name;
    float in[2];
    int angle;
    float want[2];
  } cases[] = {
      {"quarter turn", {1, 0}, 0x4000, {0, 1}},
      {"half turn", {2, 1}, 0x8000, {-2, -1}},
      {"negative quarter turn", {2, 1}, -0x4000, {1, -2}},
      {"eighth turn", {1, 0}, 0x2000, {0.707107f, 0.707107f}},
  };
  for (const auto& c : cases) {
    float out[2] = {c.in[0], c.in[1]};
    DzRotate2(out, out, c.angle);  // in place
    EXPECT_NEAR(out[0], c.want[0], 1e-6f) << c.name;
    EXPECT_NEAR(out[1], c.want[1], 1e-6f) << c.name;
  }
}

}  // namespace
