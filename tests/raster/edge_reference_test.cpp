// The polygon filler's crossings against a reference: the edge tracer that walks every
// pixel of an edge with the line stepping rule and keeps the first pixel of each row
// (the straightforward reading of the edge rule), and a polygon built from it with the
// turning-vertex rule. The filler steps each edge once per row instead; both must leave
// exactly the same span table for every edge and polygon, random and degenerate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "raster/raster.h"
#include "support/support.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

int Sign(int v) { return (v > 0) - (v < 0); }

// The span table as the reference builds it: per row a count and ascending crossings.
struct Table {
  std::vector<std::vector<int>> rows = std::vector<std::vector<int>>(kHeight);
  void Add(int y, int x) {
    if (y < 0 || y >= kHeight) return;
    std::vector<int>& row = rows[size_t(y)];
    if (row.size() >= DZ_SPAN_MAX) return;
    size_t i = 0;
    while (i < row.size() && row[i] < x) ++i;  // behind smaller ones, before the first equal
    row.insert(row.begin() + long(i), x);
  }
};

// Every pixel of the line from (x0, y0) to (x1, y1) in order, with the error terms of the
// line rule: the test on e comes before its update.
template <typename Visit>
void ReferenceTrace(int x0, int y0, int x1, int y1, Visit visit) {
  const int n = std::abs(x1 - x0), m = std::abs(y1 - y0);
  const int sx = Sign(x1 - x0), sy = Sign(y1 - y0);
  int x = x0, y = y0, e = 0;
  if (m < n) {
    while (x != x1 || y != y1) {
      visit(x, y);
      x += sx;
      if (e < 0) {
        y += sy;
        e += n - m;
      } else {
        e -= m;
      }
    }
  } else if (m > n) {
    while (x != x1 || y != y1) {
      visit(x, y);
      y += sy;
      if (e > 0) {
        x += sx;
        e += n - m;
      } else {
        e += n;
      }
    }
  } else {
    while (x != x1) {
      visit(x, y);
      x += sx;
      y += sy;
    }
  }
  visit(x1, y1);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0); }

void ReferenceEdge(Table* table, int x0, int y0, int x1, int y1) {
  if (y0 == y1) return;
  const int dx = x1 - x0, sy = Sign(y1 - y0), m = std::abs(y1 - y0);
  if (dx == 0) {
    for (int k = 1; k <= m; ++k) table->Add(y0 + k * sy, x0);
  } else if (4 * int64_t(m) < std::abs(dx)) {
    for (int k = 1; k <= m; ++k) table->Add(y0 + k * sy, int(x0 + FloorDiv(int64_t(k) * dx, m)));
  } else {
    // From the left end; the first pixel of each row is its crossing, except on P's row.
    int lastRow = INT32_MIN;
    auto take = [&](int x, int y) {
      if (y == lastRow) return;
      lastRow = y;
      if (y != y0) table->Add(y, x);
    };
    if (dx > 0)
      ReferenceTrace(x0, y0, x1, y1, take);
    else
      ReferenceTrace(x1, y1, x0, y0, take);
  }
}

void ReferencePolygon(Table* table, const std::vector<DzPoint2>& v) {
  int previous = 0, first = 0, last = 0;
  for (size_t k = 0; k < v.size(); ++k) {
    const DzPoint2 p = v[k], q = v[(k + 1) % v.size()];
    const int d = Sign(q.y - p.y);
    if (d == 0) continue;
    if (previous * d < 0) table->Add(p.y, p.x);
    previous = last = d;
    if (first == 0) first = d;
    ReferenceEdge(table, p.x, p.y, q.x, q.y);
  }
  if (first * last < 0) table->Add(v[0].y, v[0].x);
}

// The frame buffer's span table in the reference's form.
Table Read(const DzFrameBuffer* fb) {
  Table table;
  for (int y = 0; y < kHeight; ++y) {
    const int* entry = fb->spans + size_t(y) * DZ_SPAN_INTS;
    table.rows[size_t(y)].assign(entry + 1, entry + 1 + entry[0]);
  }
  return table;
}

// The first row where the two tables differ, as text; empty when they agree.
std::string Difference(const Table& want, const Table& got) {
  for (int y = 0; y < kHeight; ++y) {
    if (want.rows[size_t(y)] == got.rows[size_t(y)]) continue;
    auto text = [](const std::vector<int>& row) {
      std::string out;
      for (int x : row) out += " " + std::to_string(x);
      return out;
    };
    return "row " + std::to_string(y) + ": wanted" + text(want.rows[size_t(y)]) + ", got" + text(got.rows[size_t(y)]);
  }
  return "";
}

std::string Describe(const std::vector<DzPoint2>& points) {
  std::string out;
  for (const DzPoint2& p : points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return out;
}

struct Random {
  uint32_t state = 7u;
  int Between(int low, int high) {  // inclusive
    state = state * 1664525u + 1013904223u;
    return low + int((state >> 8) % uint32_t(high - low + 1));
  }
};

class EdgeReference : public testing::Test {
 protected:
  void SetUp() override {
    fb = BindHeadless(kWidth, kHeight, 16);
    ASSERT_EQ(fb->valid, 1);
    ASSERT_EQ(fb->height, kHeight);
  }
  // Both fillers on one edge; a failure names the edge.
  void CheckEdge(int x0, int y0, int x1, int y1) {
    Table want;
    ReferenceEdge(&want, x0, y0, x1, y1);
    DzRasterResetSpans(fb);
    DzRasterEdge(fb, x0, y0, x1, y1);
    const std::string difference = Difference(want, Read(fb));
    ASSERT_EQ(difference, "") << "edge (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  }
  void CheckPolygon(const std::vector<DzPoint2>& points) {
    Table want;
    ReferencePolygon(&want, points);
    DzRasterPolygon(fb, int(points.size()), points.data());
    const std::string difference = Difference(want, Read(fb));
    ASSERT_EQ(difference, "") << "polygon " << Describe(points);
  }
  DzFrameBuffer* fb = nullptr;
};

// Every edge from a centre point to each point of a 121 x 121 block around it: every slope
// up to 60 rows, both directions, and the 1-in-4 boundary on both sides.
TEST_F(EdgeReference, EverySmallEdgeGivesTheTracersCrossings) {
  for (int dy = -60; dy <= 60; ++dy)
    for (int dx = -60; dx <= 60; ++dx) {
      CheckEdge(300, 300, 300 + dx, 300 + dy);
      if (HasFatalFailure()) return;
    }
}

// Long edges over the whole height, their widths reaching past the 1-in-4 boundary, and
// end points off the frame buffer's columns (crossings are x values, not pixels).
TEST_F(EdgeReference, RandomLongEdgesGiveTheTracersCrossings) {
  Random random;
  for (int i = 0; i < 20000; ++i) {
    const int y0 = random.Between(0, kHeight - 1), y1 = random.Between(0, kHeight - 1);
    const int span = 4 * std::abs(y1 - y0) + 8;
    const int x0 = random.Between(-1000, 1800);
    const int x1 = x0 + random.Between(-span, span);
    CheckEdge(x0, y0, x1, y1);
    if (HasFatalFailure()) return;
  }
}

// Named shapes that stress the turning-vertex rule and the crossing limit, then random
// polygons of 3 to 24 vertices, some self-crossing, some with horizontal runs.
TEST_F(EdgeReference, PolygonsLeaveTheSameSpanTable) {
  const std::vector<std::vector<DzPoint2>> named = {
      {{10, 10}, {20, 10}, {15, 20}},                       // flat top
      {{5, 5}, {10, 5}, {10, 10}, {5, 10}},                 // square: horizontal edges
      {{10, 10}, {20, 20}, {10, 20}},                       // diagonal edge
      {{0, 0}, {1, 0}, {0, 1}},                             // one-pixel triangle
      {{7, 7}, {7, 7}, {7, 7}},                             // a point
      {{3, 3}, {40, 3}, {80, 3}},                           // a flat line
      {{100, 100}, {101, 400}, {99, 200}},                  // needle
      {{0, 0}, {799, 1}, {0, 2}},                           // flat sliver
      {{50, 50}, {400, 60}, {60, 400}, {420, 410}},         // bow tie (self-crossing)
      {{10, 300}, {30, 10}, {50, 300}, {70, 10}, {90, 300}, {110, 10}, {130, 300}, {150, 10},
       {170, 300}, {190, 10}, {210, 300}, {230, 10}, {250, 300}, {270, 10}, {290, 300},
       {310, 10}, {330, 300}, {330, 590}, {10, 590}},       // comb: more than 14 crossings a row
  };
  for (const std::vector<DzPoint2>& points : named) {
    CheckPolygon(points);
    if (HasFatalFailure()) return;
  }
  Random random;
  for (int i = 0; i < 5000; ++i) {
    std::vector<DzPoint2> points(size_t(random.Between(3, 24)));
    const int size = random.Between(1, 4) == 1 ? 599 : random.Between(2, 60);
    const int cx = random.Between(0, 799), cy = random.Between(0, 599);
    for (DzPoint2& p : points) {
      p.x = std::clamp(cx + random.Between(-size, size), 0, 799);
      p.y = std::clamp(cy + random.Between(-size, size), 0, 599);
      if (random.Between(1, 6) == 1 && &p != &points[0]) p.y = (&p - 1)->y;  // horizontal edge
    }
    CheckPolygon(points);
    if (HasFatalFailure()) return;
  }
}

// A random triangle: mostly small, some across the whole frame buffer, some with a
// horizontal edge or two equal vertices, columns reaching off both sides of the frame
// buffer (whose rows are wider than the drawing area) and, where rowsOff, rows reaching
// off it too.
std::vector<DzPoint2> RandomTriangle(Random* random, bool rowsOff) {
  std::vector<DzPoint2> points(3);
  const int size = random->Between(1, 5) == 1 ? 700 : random->Between(1, 40);
  const int cx = random->Between(0, 1100), cy = random->Between(0, kHeight - 1);
  const int low = rowsOff ? -60 : 0, high = rowsOff ? kHeight + 59 : kHeight - 1;
  for (DzPoint2& p : points) {
    p.x = std::clamp(cx + random->Between(-size, size), -60, 1100);
    p.y = std::clamp(cy + random->Between(-size, size), low, high);
  }
  switch (random->Between(1, 8)) {
    case 1: points[1].y = points[0].y; break;  // a horizontal edge
    case 2: points[2].y = points[1].y; break;
    case 3: points[2] = points[0]; break;      // two vertices the same
    default: break;
  }
  return points;
}

TEST_F(EdgeReference, TrianglesLeaveTheSameSpanTable) {
  Random random;
  for (int i = 0; i < 30000; ++i) {
    CheckPolygon(RandomTriangle(&random, i % 10 == 0));
    if (HasFatalFailure()) return;
  }
}

// The frame buffer's rows y0..y1, pixels and span entries, as bytes.
std::vector<unsigned char> Rows(const DzFrameBuffer* fb, int y0, int y1) {
  std::vector<unsigned char> out;
  const size_t rowBytes = size_t(fb->width) * size_t(fb->bitsPerPixel / 8);
  for (int y = y0; y <= y1; ++y) {
    out.insert(out.end(), fb->rows[y], fb->rows[y] + rowBytes);
    const auto* entry = reinterpret_cast<const unsigned char*>(fb->spans + size_t(y) * DZ_SPAN_INTS);
    out.insert(out.end(), entry, entry + DZ_SPAN_INTS * sizeof(int));
  }
  return out;
}

// DzRasterFillPolygon against DzRasterPolygon followed by DzRasterFillSpans: the same
// pixels, span table and span rows, at both depths, for random triangles (painted while
// traced), a few with rows off the frame buffer and some quadrilaterals (traced, then
// filled). The 16-bit pixel of the second ink has two equal bytes.
TEST(FillPolygon, PaintsAsTraceThenFill) {
  const DzColor inks[] = {{200, 40, 120}, DzColorRgb(128, 144, 16)};
  for (const int bits : {8, 16}) {
    DzFrameBuffer* fb = BindHeadless(kWidth, kHeight, bits);
    ASSERT_EQ(fb->valid, 1);
    const size_t rowBytes = size_t(fb->width) * size_t(bits / 8);
    Random random;
    ASSERT_LT(fb->width, 1100);
    for (int i = 0; i < 1500; ++i) {
      std::vector<DzPoint2> points = RandomTriangle(&random, i % 10 == 0);
      if (i % 7 == 0) points.push_back({random.Between(0, kWidth - 1), random.Between(0, kHeight - 1)});
      const DzColor ink = inks[i % 2];
      int y0 = kHeight, y1 = -1;
      for (const DzPoint2& p : points) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      y0 = std::max(y0, 0), y1 = std::min(y1, kHeight - 1);
      auto clearRows = [&] {
        for (int y = y0; y <= y1; ++y) std::memset(fb->rows[y], 0x5A, rowBytes);
      };
      clearRows();
      const int traced = DzRasterPolygon(fb, int(points.size()), points.data());
      DzRasterFillSpans(fb, ink);
      const std::vector<unsigned char> want = Rows(fb, y0, y1);
      const int wantTop = fb->spanTop, wantBottom = fb->spanBottom;
      clearRows();
      DzRasterResetSpans(fb);
      EXPECT_EQ(DzRasterFillPolygon(fb, int(points.size()), points.data(), ink), traced);
      ASSERT_TRUE(Rows(fb, y0, y1) == want) << bits << " bits, polygon " << Describe(points);
      ASSERT_EQ(fb->spanTop, wantTop);
      ASSERT_EQ(fb->spanBottom, wantBottom);
    }
  }
}

}  // namespace
