// Point, line and plane helpers on small hand-worked cases, including the degenerate
// inputs: a zero line direction, a zero plane normal, a line parallel to the plane.
#include <gtest/gtest.h>

#include "math/math.h"
#include "math_test_util.h"

namespace {

TEST(MathGeometry, LineOffsetPointsFromThePointToItsFoot) {
  DzLine line = {{0, 0, 0}, {2, 0, 0}};
  DzVector point = {3, 4, 0}, out;
  DzLineOffset(&out, &point, &line);
  EXPECT_TRUE(VectorNear(out, {0, -4, 0}, 1e-6f));

  // Without a direction the line point stands in for the foot.
  DzLine dot = {{1, 1, 1}, {0, 0, 0}};
  DzLineOffset(&out, &point, &dot);
  EXPECT_TRUE(VectorNear(out, {-2, -3, 1}, 1e-6f));
}

TEST(MathGeometry, DistancePointLine) {
  DzLine2D line2 = {{1, 1}, {0, 5}};
  float point2[2] = {4, 7};
  EXPECT_FLOAT_EQ(DzDistancePointLine2(&line2, point2), 3.0f);

  // 3-4-5 off the z axis, through the tables' DzHypot.
  DzLine line = {{0, 0, 0}, {0, 0, 2}};
  DzVector point = {3, 4, 9};
  EXPECT_NEAR(DzDistancePointLine(&line, &point), 5.0f, 0.002f);
}

TEST(MathGeometry, PlaneFromPolygon) {
  const DzVector triangle[] = {{1, 1, 1}, {3, 1, 1}, {3, 4, 1}};
  DzPlane plane;
  EXPECT_EQ(DzPlaneFromPolygon(&plane, 3, triangle), 1);
  EXPECT_TRUE(VectorNear(plane.point, {1, 1, 1}, 0.0f));
  EXPECT_TRUE(VectorNear(plane.normal, {0, 0, 6}, 1e-6f));

  const DzVector line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  EXPECT_EQ(DzPlaneFromPolygon(&plane, 3, line), 0) << "collinear";
  EXPECT_EQ(DzPlaneFromPolygon(&plane, 0, nullptr), 0) << "no points";
}

TEST(MathGeometry, ProjectOntoPlane) {
  DzPlane plane = {{0, 2, 0}, {0, 3, 0}};  // y = 2, normal not unit
  DzVector point = {5, 7, -1}, out;
  DzProjectOntoPlane(&out, &plane, &point);
  EXPECT_TRUE(VectorNear(out, {5, 2, -1}, 1e-6f));

  DzPlane flat = {{0, 2, 0}, {0, 0, 0}};
  out = {9, 9, 9};
  DzProjectOntoPlane(&out, &flat, &point);
  EXPECT_TRUE(VectorNear(out, {9, 9, 9}, 0.0f)) << "zero normal leaves out alone";
}

TEST(MathGeometry, IntersectLinePlane) {
  struct {
    const char* name;
    DzLine line;
    DzPlane plane;
    int result;
    DzVector want;
  } cases[] = {
      {"head-on", {{1, 1, -5}, {0, 0, 2}}, {{0, 0, 3}, {0, 0, 1}}, 1, {1, 1, 3}},
      {"oblique, normal facing back", {{0, 0, 0}, {1, 1, 1}}, {{7, -2, 3}, {0, 0, -2}}, 1, {3, 3, 3}},
      {"behind the line point", {{0, 0, 5}, {0, 0, 1}}, {{0, 0, 3}, {0, 0, 1}}, 1, {0, 0, 3}},
      {"parallel", {{1, 1, -5}, {1, 0, 0}}, {{0, 0, 3}, {0, 0, 1}}, 0, {9, 9, 9}},
  };
  for (const auto& c : cases) {
    DzVector out = {9, 9, 9};
    EXPECT_EQ(DzIntersectLinePlane(&out, &c.line, &c.plane), c.result) << c.name;
    EXPECT_TRUE(VectorNear(out, c.want, 1e-5f)) << c.name;
  }
}

TEST(MathGeometry, FrameUpLine) {
  DzPosAtt pose = {{1, 2, 3}, {0, 0, 0x4000}};
  DzFrame frame;
  DzFrameFromPose(&frame, &pose);
  DzLine line;
  DzFrameUpLine(&line, &frame);
  EXPECT_TRUE(VectorNear(line.point, {1, 2, 3}, 0.0f));
  EXPECT_TRUE(VectorNear(line.direction, {-1, 0, 0}, 1e-6f)) << "banked left";

  pose.attitude = {0x4000, 0x4000, 0};
  DzFrameFromPose(&frame, &pose);
  DzFrameUpLine(&line, &frame);
  // Pitched straight up, then turned left: the up axis points back and then to +x.
  EXPECT_TRUE(VectorNear(line.direction, {1, 0, 0}, 1e-6f)) << "pitched and turned";
}

}  // namespace
