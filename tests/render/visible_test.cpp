// The view-volume test, near-plane clipping and projection, on the default projection
// of a 640 x 480 drawing area (centre (320, 240), magnification 452.548, near 2.5, far
// 10000) in perspective and orthographic mode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pipeline_fixture.h"

namespace {

class VisibleTest : public PipelineTest {
 protected:
  void SetUp() override { Start(640, 480); }
};

struct ProjectCase {
  const char* name;
  DzVector point;
  DzPoint2 want;
};

TEST_F(VisibleTest, ProjectsWithTruncationTowardZero) {
  const ProjectCase cases[] = {
      {"on the axis", {0, 0, 10}, {320, 240}},
      // 0.5 x 452.548 = 226.27
      {"half right", {50, 0, 100}, {546, 240}},
      {"half left truncates toward zero", {-50, 0, 100}, {94, 240}},
      {"up is up the screen", {10, 10, 20}, {546, 14}},
      {"down and left", {-10, -10, 20}, {94, 466}},
  };
  for (const ProjectCase& c : cases) {
    DzPoint2 got;
    DzProjectPoint(&got, &c.point);
    EXPECT_TRUE(got.x == c.want.x && got.y == c.want.y)
        << c.name << ": given " << c.point << " wanted " << c.want << " got " << got;
  }
}

struct VisibleCase {
  const char* name;
  std::vector<DzVector> points;
  int visible;
  int crossesNear;
};

TEST_F(VisibleTest, RejectsOnlyWhatLiesOutsideOnePlane) {
  const VisibleCase cases[] = {
      {"point wholly right", {{100, 0, 100}}, 0, 0},
      {"point wholly left", {{-100, 0, 100}}, 0, 0},
      {"point wholly above", {{0, 60, 100}}, 0, 0},
      {"point wholly below", {{0, -60, 100}}, 0, 0},
      {"segment across the view", {{100, 0, 100}, {-100, 0, 100}}, 1, 0},
      {"outside two different planes is kept", {{100, 0, 100}, {0, 100, 100}}, 1, 0},
      {"at the far distance", {{0, 0, 10000}}, 1, 0},
      {"beyond the far distance", {{0, 0, 10001}}, 0, 0},
      {"on the near plane", {{0, 0, 2.5f}}, 1, 0},
      {"polygon behind the eye", {{0, 0, -5}, {1, 0, -5}, {0, 1, -5}}, 0, 1},
      {"segment from behind the near plane", {{0, 0, 1}, {0, 0, 11}}, 1, 1},
      {"segment from behind the eye", {{0, 0, -5}, {0, 0, 20}}, 1, 1},
      // measured at the near distance the point behind the eye stays on the right
      // (divided by its own depth it would swap sides)
      {"behind the eye and right stays right", {{10, 0, -5}, {20, 0, 20}}, 0, 1},
      {"no points", {}, 0, 0},
  };
  for (const VisibleCase& c : cases) {
    int crosses = -1;
    int got = DzTestVisible(&crosses, int(c.points.size()), c.points.data());
    EXPECT_TRUE(got == c.visible && crosses == c.crossesNear)
        << c.name << ": wanted visible " << c.visible << " crossesNear " << c.crossesNear << ", got " << got << " "
        << crosses;
  }
}

TEST_F(VisibleTest, BoxTestUsesAllEightCorners) {
  // Every corner lies outside some plane, but no plane has all eight outside.
  const DzVector inside[2] = {{-300, -300, 10}, {3, 200, 20}};
  int crosses;
  EXPECT_EQ(1, DzTestBoxVisible(&crosses, inside));
  const DzVector right[2] = {{100, -10, 10}, {200, 10, 20}};
  EXPECT_EQ(0, DzTestBoxVisible(&crosses, right));
  const DzVector nearBox[2] = {{-1, -1, 1}, {1, 1, 20}};
  EXPECT_EQ(1, DzTestBoxVisible(&crosses, nearBox));
  EXPECT_EQ(1, crosses);
}

// The decision as the plain reading computes it: each point's x and y divided by its
// depth (at least the near distance; the ortho distance in orthographic mode).
int DividingTest(int* crossesNear, int count, const DzVector* points) {
  const DzProjection* projection = DzGetProjection();
  const DzRenderExtents* e = DzGetExtents();
  bool behind = true, beyond = true, right = true, left = true, above = true, below = true;
  *crossesNear = 0;
  for (int i = 0; i < count; ++i) {
    const DzVector& p = points[i];
    float d = p.z > projection->nearZ ? p.z : projection->nearZ;
    if (DzGetProjectionMode() == DZ_PROJ_ORTHO) d = DzGetOrthoDist();
    const float u = p.x / d, v = p.y / d;
    if (p.z < projection->nearZ)
      *crossesNear = 1;
    else
      behind = false;
    if (p.z <= projection->farZ) beyond = false;
    if (u <= e->right) right = false;
    if (u >= -e->left) left = false;
    if (v <= e->top) above = false;
    if (v >= -e->bottom) below = false;
  }
  return count > 0 && !(behind || beyond || right || left || above || below);
}

// Points whose x / d and y / d land within a few float steps of a side plane, where a
// test that does not divide could round differently; single points, pairs and boxes, in
// both modes and for projections whose extents round either way.
TEST_F(VisibleTest, DecidesAsTheDivisionsWouldOnThePlanes) {
  uint32_t state = 99u;
  auto next = [&state](int n) {  // 0 .. n - 1
    state = state * 1664525u + 1013904223u;
    return int((state >> 8) % uint32_t(n));
  };
  auto nudge = [&](float v) {  // up to three float steps either way
    for (int k = next(7) - 3; k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? INFINITY : -INFINITY);
    return v;
  };
  const int widths[] = {640, 799, 800, 333};
  const float zooms[] = {1.0f, 1.37f, 0.61f};
  int checked = 0;
  for (int width : widths)
    for (float zoom : zooms)
      for (int mode : {DZ_PROJ_PERSPECTIVE, DZ_PROJ_ORTHO}) {
        DzProjection projection = DefaultProjection(width, width * 3 / 4);
        projection.magX *= zoom;
        projection.magY *= zoom * 1.1f;
        DzSetProjection(&projection);
        ASSERT_EQ(1, DzSetProjectionMode(mode));
        ASSERT_EQ(1, DzSetOrthoDist(mode == DZ_PROJ_ORTHO ? 1.0f + float(next(1000)) / 7 : 128.0f));
        const DzRenderExtents* e = DzGetExtents();
        const float sides[4] = {e->right, -e->left, e->top, -e->bottom};
        for (int i = 0; i < 4000; ++i) {
          DzVector corners[2];
          for (DzVector& p : corners) {
            p.z = next(10) == 0 ? 2.5f - float(next(100)) / 10 : 0.5f + float(next(1000000)) / 100;
            const float d = mode == DZ_PROJ_ORTHO ? DzGetOrthoDist() : (p.z > 2.5f ? p.z : 2.5f);
            p.x = nudge(sides[next(2) == 0 ? 0 : 1] * d);
            p.y = nudge(sides[next(2) == 0 ? 2 : 3] * d);
          }
          int wantNear, gotNear;
          for (int count : {1, 2}) {
            const int want = DividingTest(&wantNear, count, corners);
            const int got = DzTestVisible(&gotNear, count, corners);
            ASSERT_TRUE(want == got && wantNear == gotNear)
                << count << " point(s) from " << corners[0] << " " << corners[1] << ", mode " << mode << ": wanted "
                << want << "/" << wantNear << ", got " << got << "/" << gotNear;
          }
          const DzVector box[2] = {{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                                    std::min(corners[0].z, corners[1].z)},
                                   {std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y),
                                    std::max(corners[0].z, corners[1].z)}};
          DzVector eight[8];
          for (int k = 0; k < 8; ++k) eight[k] = {box[k & 1].x, box[(k >> 1) & 1].y, box[(k >> 2) & 1].z};
          const int want = DividingTest(&wantNear, 8, eight);
          const int got = DzTestBoxVisible(&gotNear, box);
          ASSERT_TRUE(want == got && wantNear == gotNear)
              << "box " << box[0] << " " << box[1] << ", mode " << mode << ": wanted " << want << "/" << wantNear
              << ", got " << got << "/" << gotNear;
          ++checked;
        }
      }
  EXPECT_EQ(checked, 4 * 3 * 2 * 4000);
}

struct SegmentCase {
  const char* name;
  DzVector in[2];
  DzVector want[2];
};

TEST_F(VisibleTest, ClipsSegmentsAtTheNearPlane) {
  const SegmentCase cases[] = {
      {"both in front", {{1, 2, 3}, {4, 5, 6}}, {{1, 2, 3}, {4, 5, 6}}},
      {"start behind", {{0, 0, 1}, {0, 0, 11}}, {{0, 0, 2.5f}, {0, 0, 11}}},
      {"end behind", {{0, 0, 11}, {0, 0, 1}}, {{0, 0, 11}, {0, 0, 2.5f}}},
      {"slanted through the eye", {{0, 0, 0}, {10, -20, 10}}, {{2.5f, -5, 2.5f}, {10, -20, 10}}},
      // one end on the plane and the other behind it: flattened onto the plane
      {"on the plane and behind", {{4, 2, 2.5f}, {8, 6, 1}}, {{4, 2, 2.5f}, {8, 6, 2.5f}}},
  };
  for (const SegmentCase& c : cases) {
    DzVector got[2];
    DzClipSegmentNear(got, c.in, 2.5f);
    for (int k = 0; k < 2; ++k)
      EXPECT_TRUE(std::abs(got[k].x - c.want[k].x) < 1e-4f && std::abs(got[k].y - c.want[k].y) < 1e-4f &&
                  std::abs(got[k].z - c.want[k].z) < 1e-4f)
          << c.name << ": point " << k << " wanted " << c.want[k] << " got " << got[k];
  }
}

struct PolygonCase {
  const char* name;
  std::vector<DzVector> in;
  std::vector<DzVector> want;
};

TEST_F(VisibleTest, ClipsPolygonsAtTheNearPlane) {
  const PolygonCase cases[] = {
      {"all in front", {{0, 0, 10}, {10, 0, 10}, {5, 3, 4}}, {{0, 0, 10}, {10, 0, 10}, {5, 3, 4}}},
      // t = 7.5 / 9 on the edge to the hidden vertex and 1.5 / 9 on the way back from it
      {"one vertex behind becomes a quadrilateral",
       {{0, 0, 10}, {10, 0, 10}, {5, 9, 1}},
       {{0, 0, 10}, {10, 0, 10}, {5.833333f, 7.5f, 2.5f}, {4.166667f, 7.5f, 2.5f}}},
      {"vertex on the plane appears twice",
       {{0, 0, 10}, {10, 0, 10}, {5, 0, 2.5f}},
       {{0, 0, 10}, {10, 0, 10}, {5, 0, 2.5f}, {5, 0, 2.5f}}},
      {"all behind", {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}}, {}},
  };
  for (const PolygonCase& c : cases) {
    std::vector<DzVector> got(2 * c.in.size());
    int count = -1;
    DzClipPolygonNear(&count, got.data(), int(c.in.size()), c.in.data(), 2.5f);
    ASSERT_EQ(int(c.want.size()), count) << c.name;
    for (int k = 0; k < count; ++k)
      EXPECT_TRUE(std::abs(got[k].x - c.want[k].x) < 1e-4f && std::abs(got[k].y - c.want[k].y) < 1e-4f &&
                  std::abs(got[k].z - c.want[k].z) < 1e-4f)
          << c.name << ": vertex " << k << " wanted " << c.want[k] << " got " << got[k];
  }
}

// The segment reaches the near plane at one end only and lies behind it otherwise: it is
// drawn as the flat segment on the plane, from x = 0.2 to 0.4 of the magnification.
TEST_F(VisibleTest, SegmentEndingOnTheNearPlaneIsDrawnFlat) {
  const DzVector a = {0.5f, 0, 2.5f}, b = {1, 0, 1};
  int crosses;
  const DzVector both[2] = {a, b};
  ASSERT_EQ(1, DzTestVisible(&crosses, 2, both));
  ASSERT_EQ(1, crosses);
  const DzColor green = {255, 0, 0};
  DzLine3Now(&a, &b, green);
  EXPECT_TRUE(Painted(410, 240, green));
  EXPECT_TRUE(Painted(450, 240, green));
  EXPECT_TRUE(Painted(501, 240, green));
  EXPECT_TRUE(Black(520, 240));
  EXPECT_TRUE(Black(400, 240));
}

TEST_F(VisibleTest, OrthographicModeDividesByTheOrthoDistance) {
  ASSERT_EQ(1, DzSetProjectionMode(DZ_PROJ_ORTHO));
  // 64 / 128 = 0.5 of the magnification whatever the depth
  const DzVector p = {64, 0, 500};
  DzPoint2 got;
  DzProjectPoint(&got, &p);
  EXPECT_EQ(546, got.x);
  EXPECT_EQ(240, got.y);
  int crosses;
  EXPECT_EQ(1, DzTestVisible(&crosses, 1, &p));
  // 100 / 128 lies beyond the right extent 0.7071 at any depth
  const DzVector right = {100, 0, 10};
  EXPECT_EQ(0, DzTestVisible(&crosses, 1, &right));
  // near and far still use the point's own depth
  const DzVector behind = {0, 0, 1};
  EXPECT_EQ(0, DzTestVisible(&crosses, 1, &behind));
  const DzVector far = {0, 0, 20000};
  EXPECT_EQ(0, DzTestVisible(&crosses, 1, &far));
}

}  // namespace
