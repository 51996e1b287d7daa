// Triangulation: index triples of convex, concave and degenerate polygons checked against
// an independent area sum and hand-placed inside points; the span test's rows and ends;
// the contour family's hole merging, triangles, convexity and convex pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "memory/memory.h"
#include "triangulate/triangulate.h"

namespace {

// Twice the area of a 3D triangle, from the cross product.
double TriangleArea(const DzVector& a, const DzVector& b, const DzVector& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
  return std::sqrt(x * x + y * y + z * z) / 2;
}

// Points of the y = 0 plane given as (x, z) pairs.
std::vector<DzVector> Flat(std::initializer_list<std::pair<float, float>> xz) {
  std::vector<DzVector> out;
  for (auto [x, z] : xz) out.push_back({x, 0, z});
  return out;
}

// The L of six corners: a 4 x 4 square with its 2 x 2 top-right quarter cut away;
// area 12. Concave at (2, 2).
const auto kL = Flat({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});

// 1 when (x, z) lies inside the L (strictly, away from its edges).
bool InsideL(double x, double z) { return x > 0 && z > 0 && x < 4 && z < 4 && !(x > 2 && z > 2); }

struct TrisCase {
  const char* name;
  std::vector<DzVector> points;
  int result;
  int triangles;
  double area;  // of the polygon, by hand
};

TEST(Triangulate, PolygonsSplitIntoTrianglesCoveringTheirArea) {
  std::vector<DzVector> tilted;  // a 3 x 5 rectangle in the plane x = z, 15 units of area after scaling
  for (auto [u, v] : {std::pair{0.f, 0.f}, {3.f, 0.f}, {3.f, 5.f}, {0.f, 5.f}})
    tilted.push_back({u / std::sqrt(2.f), v, u / std::sqrt(2.f)});
  std::vector<DzVector> repeated = kL;
  repeated.push_back(kL[0]);
  // 64 points of a circle, the most allowed. The radius is large enough for the integer
  // inside test to see the thin slivers between neighbouring points.
  std::vector<DzVector> many;
  for (int i = 0; i < 64; ++i) many.push_back({10000 * std::cos(i * 6.2831853f / 64), 0, 10000 * std::sin(i * 6.2831853f / 64)});
  double manyArea = 0.5 * 64 * 10000.0 * 10000.0 * std::sin(6.2831853 / 64);
  const TrisCase cases[] = {
      {"convex square", Flat({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1, 2, 100},
      {"L hexagon", kL, 1, 4, 12},
      {"L with the first point repeated at the end", repeated, 1, 4, 12},
      // A point in the middle of the bottom edge and an arrow-head notch.
      {"collinear point and notch", Flat({{0, 0}, {3, 0}, {6, 0}, {6, 6}, {3, 2}, {0, 6}}), 1, 4, 24},
      {"tilted rectangle", tilted, 1, 2, 15},
      {"64-gon", many, 1, 62, manyArea},
  };
  for (const TrisCase& c : cases) {
    int tris[64][3];
    int count = -1;
    EXPECT_EQ(DzPolyg3ToTris(&count, tris, int(c.points.size()), c.points.data()), c.result) << c.name;
    ASSERT_EQ(count, c.triangles) << c.name;
    double sum = 0;
    for (int t = 0; t < count; ++t) {
      for (int k = 0; k < 3; ++k) ASSERT_TRUE(tris[t][k] >= 0 && tris[t][k] < int(c.points.size())) << c.name;
      sum += TriangleArea(c.points[tris[t][0]], c.points[tris[t][1]], c.points[tris[t][2]]);
    }
    EXPECT_NEAR(sum, c.area, c.area * 1e-4) << c.name;
  }
}

TEST(Triangulate, SquareSplitsAlongTheFirstOfItsEqualDiagonals) {
  const auto square = Flat({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  int tris[2][3], count;
  ASSERT_EQ(DzPolyg3ToTris(&count, tris, 4, square.data()), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::vector<int>(tris[0], tris[0] + 3), (std::vector<int>{0, 1, 2}));
  // The second triangle holds 2, 3 and 0 in list order from the diagonal's far end.
  EXPECT_EQ(std::vector<int>(tris[1], tris[1] + 3), (std::vector<int>{2, 3, 0}));
}

TEST(Triangulate, LTrianglesStayInsideTheL) {
  int tris[4][3], count;
  ASSERT_EQ(DzPolyg3ToTris(&count, tris, 6, kL.data()), 1);
  for (int t = 0; t < count; ++t) {
    const DzVector &a = kL[tris[t][0]], &b = kL[tris[t][1]], &c = kL[tris[t][2]];
    const double cx = (a.x + b.x + c.x) / 3, cz = (a.z + b.z + c.z) / 3;
    EXPECT_TRUE(InsideL(cx, cz)) << "triangle " << t << " centred at (" << cx << ", " << cz << ")";
  }
}

TEST(Triangulate, BadPolygonsFail) {
  std::vector<DzVector> tooMany;
  for (int i = 0; i < 65; ++i) tooMany.push_back({100 * std::cos(i * 0.0966f), 0, 100 * std::sin(i * 0.0966f)});
  const struct {
    const char* name;
    std::vector<DzVector> points;
  } cases[] = {
      {"65 points", tooMany},
      {"all collinear", Flat({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
      {"two points", Flat({{0, 0}, {1, 0}})},
      {"a line walked back and forth", Flat({{0, 0}, {5, 0}, {10, 0}, {5, 0}})},
  };
  for (const auto& c : cases) {
    int tris[64][3], count = -1;
    EXPECT_EQ(DzPolyg3ToTris(&count, tris, int(c.points.size()), c.points.data()), 0) << c.name;
  }
  int tris[64][3], count = -1;
  DzPolyg3ToTris(&count, tris, 65, tooMany.data());
  EXPECT_EQ(count, 0) << "a rejected count sets the triangle count to 0";
}

// A triangle with one horizontal edge and a vertex at the apex; crossings worked by hand.
TEST(TriangulateSpan, RowsAndSpanEnds) {
  const DzPoint2 tri[] = {{0, 0}, {10, 10}, {0, 10}};
  ASSERT_EQ(DzSpanSetup(3, tri), 1);
  const struct {
    int y;
    std::vector<int> want;
  } rows[] = {
      {-1, {}},         // above the box
      {0, {0, 0}},      // the apex: a peak counts twice
      {5, {0, 5}},      // left edge at 0, diagonal at 5
      {10, {0, 10}},    // the bottom vertices, each once
      {11, {}},
  };
  for (const auto& r : rows) {
    int xs[DZ_SPAN_MAX_POINTS], n = -1;
    EXPECT_EQ(DzSpanRow(&n, xs, r.y), 1);
    EXPECT_EQ(std::vector<int>(xs, xs + n), r.want) << "row " << r.y;
  }
  EXPECT_EQ(DzSpanInside(0, 5), 1) << "left end of a span";
  EXPECT_EQ(DzSpanInside(3, 5), 1);
  EXPECT_EQ(DzSpanInside(5, 5), 0) << "right end of a span";
  EXPECT_EQ(DzSpanInside(7, 5), 0);
  EXPECT_EQ(DzSpanInside(0, 0), 1) << "the apex is the left end of an empty span";

  // A vertex where the outline keeps going down: counted once, not twice.
  const DzPoint2 kite[] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {2, 3}};
  ASSERT_EQ(DzSpanSetup(5, kite), 1);
  int xs[DZ_SPAN_MAX_POINTS], n;
  DzSpanRow(&n, xs, 3);
  EXPECT_EQ(std::vector<int>(xs, xs + n), (std::vector<int>{2, 8}));

  // All horizontal: only the box's top row is inside.
  const DzPoint2 flat[] = {{0, 4}, {6, 4}, {3, 4}};
  ASSERT_EQ(DzSpanSetup(3, flat), 1);
  EXPECT_EQ(DzSpanInside(3, 4), 1);
  EXPECT_EQ(DzSpanInside(3, 5), 0);

  EXPECT_EQ(DzSpanSetup(2, tri), 0);
  EXPECT_EQ(DzSpanInside(0, 5), 0) << "a failed setup forgets the old polygon";
  DzSpanSetup(3, tri);
  DzSpanClear();
  EXPECT_EQ(DzSpanInside(3, 5), 0);
}

// A 10 x 10 square (counter-clockwise seen from +y) with a 4 x 4 hole at (3..7, 3..7).
std::vector<DzVector> kOuter = Flat({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
std::vector<DzVector> HoleWinding(bool reversed) {
  auto hole = Flat({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
  if (reversed) std::reverse(hole.begin(), hole.end());
  return hole;
}

TEST(TriangulateContours, SquareWithHoleMergesAndTriangulates) {
  for (bool reversed : {false, true}) {
    auto hole = HoleWinding(reversed);
    const DzContour3 contours[] = {{4, kOuter.data()}, {4, hole.data()}};
    DzContour3 merged;
    ASSERT_EQ(DzPolygs3ToPolyg3(&merged, 2, contours), 1);
    EXPECT_EQ(merged.count, 10);
    DzFree(merged.points);

    DzVector tris[16][3];
    int count = -1;
    ASSERT_EQ(DzPolygs3ToTris(&count, tris, 16, 2, contours), 1) << "hole reversed " << reversed;
    EXPECT_EQ(count, 8);
    double sum = 0;
    for (int t = 0; t < count; ++t) {
      sum += TriangleArea(tris[t][0], tris[t][1], tris[t][2]);
      const double cx = (tris[t][0].x + tris[t][1].x + tris[t][2].x) / 3, cz = (tris[t][0].z + tris[t][1].z + tris[t][2].z) / 3;
      EXPECT_FALSE(cx > 3 && cx < 7 && cz > 3 && cz < 7) << "triangle " << t << " lies in the hole";
      for (const DzVector& p : tris[t]) EXPECT_EQ(p.y, 0) << "mapped back onto the input points";
    }
    EXPECT_NEAR(sum, 100 - 16, 1e-3) << "hole reversed " << reversed;

    // Too small an output array: no overrun, a failure.
    DzVector few[3][3];
    EXPECT_EQ(DzPolygs3ToTris(&count, few, 3, 2, contours), 0);
  }
}

TEST(TriangulateContours, ConvexityAndConvexPieces) {
  const auto square = Flat({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const auto squareWithMidpoint = Flat({{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}});
  const auto triangle = Flat({{0, 0}, {1, 0}, {0, 1}});
  const struct {
    const char* name;
    std::vector<DzVector> points;
    int convex;
  } cases[] = {
      {"square", square, 1},
      {"square with a point on an edge", squareWithMidpoint, 1},
      {"triangle", triangle, 1},
      {"L", kL, 0},
  };
  for (const auto& c : cases) {
    const DzContour3 polygon = {int(c.points.size()), const_cast<DzVector*>(c.points.data())};
    EXPECT_EQ(DzIsConvexPolyg3(&polygon), c.convex) << c.name;
  }

  const DzContour3 l = {6, const_cast<DzVector*>(kL.data())};
  int pieceCount = 0;
  DzContour3* pieces = nullptr;
  ASSERT_EQ(DzPolyg3ToConvex(&pieceCount, &pieces, &l), 1);
  EXPECT_EQ(pieceCount, 2);
  double sum = 0;
  for (int p = 0; p < pieceCount; ++p) {
    EXPECT_EQ(DzIsConvexPolyg3(&pieces[p]), 1) << "piece " << p;
    for (int k = 1; k + 1 < pieces[p].count; ++k)
      sum += TriangleArea(pieces[p].points[0], pieces[p].points[k], pieces[p].points[k + 1]);
  }
  EXPECT_NEAR(sum, 12, 1e-3);
  DzFreeContours(pieceCount, pieces);
}

TEST(TriangulateContours, OutlineOfTwoPointsWarnsAndAddsNothing) {
  DzPoint2F points[] = {{0, 0}, {1, 0}};
  const DzContour2 outline = {2, points};
  DzPoint2F tris[1][3];
  int count = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(DzOnePolyg2ToTris(&count, tris, 1, &outline), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "DzOnePolyg2ToTris@ilncross\nWarning:less than 3 edges of polygon appeared.\n");
  EXPECT_EQ(count, 0);
}

}  // namespace
