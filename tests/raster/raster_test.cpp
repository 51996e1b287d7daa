// Raster primitives on headless frame buffers of both depths: the pixels that lines,
// rectangles, polygons, discs and ellipses paint, the span-table rules (crossing limit,
// reset between shapes) and the span-row writers' exact byte ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "raster/raster.h"
#include "support/support.h"

namespace {

// Green, red and blue all different, so a channel swap or the wrong depth's conversion
// gives a different pixel value.
const DzColor kInk = {200, 40, 120};
const DzColor kOtherInk = {30, 230, 90};

void Clear(DzFrameBuffer* fb) {
  for (int y = 0; y < fb->height; ++y) std::memset(fb->rows[y], 0, size_t(fb->width) * fb->bitsPerPixel / 8);
}

// Columns of row y that hold value, as runs: "3-7,9,12-13".
std::string Runs(const DzFrameBuffer* fb, int y, unsigned value) {
  std::string out;
  for (int x = 0; x < fb->width; ++x) {
    if (PixelValue(fb, x, y) != value) continue;
    int end = x;
    while (end + 1 < fb->width && PixelValue(fb, end + 1, y) == value) ++end;
    if (!out.empty()) out += ",";
    out += std::to_string(x);
    if (end > x) out += "-" + std::to_string(end);
    x = end;
  }
  return out;
}

// Every row that holds value, with its runs: "10:10 11:10-19 ...".
std::string Painted(const DzFrameBuffer* fb, DzColor color) {
  unsigned value = ColorValue(fb, color);
  std::string out;
  for (int y = 0; y < fb->height; ++y) {
    std::string runs = Runs(fb, y, value);
    if (runs.empty()) continue;
    if (!out.empty()) out += " ";
    out += std::to_string(y) + ":" + runs;
  }
  return out;
}

// Every pixel that holds the colour, ordered by x then y: "(0,0) (1,0) ...".
std::string PaintedPixels(const DzFrameBuffer* fb, DzColor color) {
  unsigned value = ColorValue(fb, color);
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < fb->height; ++y)
    for (int x = 0; x < fb->width; ++x)
      if (PixelValue(fb, x, y) == value) pixels.push_back({x, y});
  std::sort(pixels.begin(), pixels.end());
  std::string out;
  for (auto [x, y] : pixels) out += (out.empty() ? "(" : " (") + std::to_string(x) + "," + std::to_string(y) + ")";
  return out;
}

std::string Describe(const std::vector<DzPoint2>& points) {
  std::string out;
  for (const DzPoint2& p : points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return out;
}

class Raster : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { fb = BindHeadless(64, 48, GetParam()); ASSERT_EQ(fb->valid, 1); Clear(fb); }
  DzFrameBuffer* fb = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Depths, Raster, testing::Values(8, 16),
                         [](const testing::TestParamInfo<int>& info) { return "bits" + std::to_string(info.param); });

TEST_P(Raster, LinesPlotTheSteppedPixels) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    const char* want;
  };
  const Case cases[] = {
      {"x-major", 0, 0, 5, 2, "(0,0) (1,0) (2,1) (3,1) (4,2) (5,2)"},
      {"y-major", 0, 0, 2, 5, "(0,0) (0,1) (1,2) (1,3) (2,4) (2,5)"},
      // Traced from its first end point, so the reverse of (0,0)-(4,1) steps y elsewhere.
      {"x-major reversed", 4, 1, 0, 0, "(0,0) (1,0) (2,0) (3,1) (4,1)"},
      {"x-major forward", 0, 0, 4, 1, "(0,0) (1,0) (2,1) (3,1) (4,1)"},
      {"single point", 3, 3, 3, 3, "(3,3)"},
      {"horizontal leftward", 5, 7, 2, 7, "(2,7) (3,7) (4,7) (5,7)"},
      {"vertical upward", 9, 4, 9, 1, "(9,1) (9,2) (9,3) (9,4)"},
      {"anti-diagonal", 5, 2, 2, 5, "(2,5) (3,4) (4,3) (5,2)"},
      {"far corner", 63, 47, 61, 47, "(61,47) (62,47) (63,47)"},
  };
  for (const Case& c : cases) {
    Clear(fb);
    DzRasterLine(fb, c.x0, c.y0, c.x1, c.y1, kInk);
    EXPECT_EQ(PaintedPixels(fb, kInk), c.want)
        << c.name << ": (" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")";
  }
}

TEST_P(Raster, PixelAndRectangle) {
  DzRasterPixel(fb, 3, 4, kInk);
  EXPECT_EQ(Painted(fb, kInk), "4:3");

  Clear(fb);
  EXPECT_EQ(DzRasterRect(fb, 7, 2, 3, 4, kInk), 0);  // columns given right to left
  EXPECT_EQ(Painted(fb, kInk), "2:3-7 3:3-7 4:3-7");

  Clear(fb);
  EXPECT_EQ(DzRasterRect(fb, 3, 4, 7, 2, kInk), 0);  // y1 < y0: nothing
  EXPECT_EQ(Painted(fb, kInk), "");
}

TEST_P(Raster, PolygonsFillTheirRows) {
  struct Case {
    const char* name;
    std::vector<DzPoint2> vertices;
    const char* want;
  };
  const Case cases[] = {
      {"triangle with flat top",
       {{10, 10}, {20, 10}, {15, 20}},
       "10:10 11:10-19 12:11-19 13:11-18 14:12-18 15:12-17 16:13-17 17:13-16 18:14-16 19:14-15 20:15"},
      // The horizontal top edge adds no crossings: row 5 holds only the closing turn.
      {"square", {{5, 5}, {10, 5}, {10, 10}, {5, 10}}, "5:5 6:5-10 7:5-10 8:5-10 9:5-10 10:5-10"},
      {"right triangle",
       {{10, 10}, {20, 20}, {10, 20}},
       "10:10 11:10-11 12:10-12 13:10-13 14:10-14 15:10-15 16:10-16 17:10-17 18:10-18 19:10-19 20:10-20"},
      // Edges flatter than 1 in 4 take floor(k * dx / m): rightward and leftward.
      {"flat edge rightward", {{0, 10}, {40, 12}, {0, 12}}, "10:0 11:0-20 12:0-40"},
      {"flat edge leftward", {{40, 10}, {0, 13}, {40, 13}}, "10:40 11:26-40 12:13-40 13:0-40"},
      // A self-crossing outline: crossings pair up across the waist.
      {"bow tie",
       {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
       "0:0,10 1:0-1,9-10 2:0-2,8-10 3:0-3,7-10 4:0-4,6-10 5:0-10 6:0-4,6-10 7:0-3,7-10 8:0-2,8-10 "
       "9:0-1,9-10 10:0,10"},
  };
  // In 16 bits the second ink is the pixel 0x4242, whose equal bytes the fill writes with
  // memset rather than with the repeated pixel.
  const DzColor kEqualBytesInk = DzColorRgb(128, 144, 16);
  unsigned short pixel;
  DzColorToPixel16(&pixel, kEqualBytesInk);
  ASSERT_EQ(pixel, 0x4242);
  for (const DzColor ink : {kInk, kEqualBytesInk})
    for (const Case& c : cases) {
      Clear(fb);
      EXPECT_EQ(DzRasterPolygon(fb, int(c.vertices.size()), c.vertices.data()), 0) << c.name;
      EXPECT_EQ(Painted(fb, ink), "") << c.name << ": the polygon call alone paints nothing";
      EXPECT_EQ(DzRasterFillSpans(fb, ink), 0);
      EXPECT_EQ(Painted(fb, ink), c.want) << c.name << ": " << Describe(c.vertices) << ", ink " << ink.red;
    }
}

TEST_P(Raster, EachShapeStartsFromEmptySpans) {
  // Crossings left by one shape must never paint with the next, whether the shapes
  // come through the library's record or a copy of it (the copy shares the table).
  const DzPoint2 big[] = {{0, 0}, {60, 2}, {30, 40}};
  DzRasterPolygon(fb, 3, big);  // spans pending, never filled

  const DzPoint2 two[] = {{5, 5}, {20, 30}};
  EXPECT_EQ(DzRasterPolygon(fb, 2, two), 1);
  DzRasterFillSpans(fb, kInk);
  EXPECT_EQ(Painted(fb, kInk), "") << "2-vertex polygon";

  DzFrameBuffer copy;
  DzGetFrameBuffer(&copy);
  DzRasterCircle(&copy, {30, 20}, 15);
  DzRasterCircle(&copy, {40, 40}, 1);
  DzRasterFillSpans(&copy, kInk);
  EXPECT_EQ(Painted(fb, kInk), "39:39-41 40:39-41 41:39-41") << "small disc after a large one";

  Clear(fb);
  const DzPoint2 square[] = {{5, 5}, {10, 5}, {10, 10}, {5, 10}};
  DzRasterPolygon(fb, 4, square);
  DzRasterFillSpans(fb, kOtherInk);
  EXPECT_EQ(Painted(fb, kOtherInk), "5:5 6:5-10 7:5-10 8:5-10 9:5-10 10:5-10");
  EXPECT_EQ(Painted(fb, kInk), "");
}

TEST_P(Raster, FifteenthCrossingOfARowIsDropped) {
  // Sixteen vertical edges into row 1, rightmost first: the first fourteen are kept in
  // ascending order, so the two leftmost never pair up.
  DzRasterResetSpans(fb);
  for (int x = 30; x >= 0; x -= 2) DzRasterEdge(fb, x, 0, x, 1);
  fb->spanTop = 1;
  fb->spanBottom = 1;
  DzRasterFillSpans(fb, kInk);
  EXPECT_EQ(Painted(fb, kInk), "1:4-6,8-10,12-14,16-18,20-22,24-26,28-30");
}

TEST_P(Raster, DiscsAndEllipses) {
  struct Case {
    const char* name;
    DzPoint2 centre;
    int rx, ry;  // rx == ry: DzRasterCircle
    const char* want;
  };
  const Case cases[] = {
      {"radius 0", {20, 20}, 0, 0, "20:20"},
      {"radius 1", {20, 20}, 1, 1, "19:19-21 20:19-21 21:19-21"},
      {"radius 2", {20, 20}, 2, 2, "18:19-21 19:18-22 20:18-22 21:18-22 22:19-21"},
      {"ellipse 6x2", {30, 10}, 6, 2, "8:27-33 9:24-36 10:24-36 11:24-36 12:27-33"},
      // Half widths 3,4,4,4,5,5,5,4,4,4,3 cut at column 0.
      {"centre left of column 0", {-3, 20}, 5, 5,
       "15:0 16:0-1 17:0-1 18:0-1 19:0-2 20:0-2 21:0-2 22:0-1 23:0-1 24:0-1 25:0"},
      // Rows whose span ends left of column 0 add nothing (not a sliver at column 0).
      {"rows wholly off the left edge", {-4, 20}, 5, 5,
       "16:0 17:0 18:0 19:0-1 20:0-1 21:0-1 22:0 23:0 24:0"},
      {"centre right of the frame buffer", {67, 20}, 5, 5,
       "16:63 17:63 18:63 19:62-63 20:62-63 21:62-63 22:63 23:63 24:63"},
      {"wholly off the left", {-6, 20}, 5, 5, ""},
      {"rows cut at the top", {30, 1}, 2, 2, "0:28-32 1:28-32 2:28-32 3:29-31"},
  };
  for (const Case& c : cases) {
    Clear(fb);
    int result = c.rx == c.ry ? DzRasterCircle(fb, c.centre, c.rx) : DzRasterEllipse(fb, c.centre, c.rx, c.ry);
    EXPECT_EQ(result, 0) << c.name;
    DzRasterFillSpans(fb, kInk);
    EXPECT_EQ(Painted(fb, kInk), c.want)
        << c.name << ": centre (" << c.centre.x << "," << c.centre.y << ") radii " << c.rx << "," << c.ry;
  }
}

TEST_P(Raster, EllipseTenByFour) {
  fb = BindHeadless(128, 112, GetParam());
  Clear(fb);
  EXPECT_EQ(DzRasterEllipse(fb, {100, 100}, 10, 4), 0);
  DzRasterFillSpans(fb, kInk);
  // Half widths 5, 7, 7, 10, 10, 10, 7, 7, 5; the frame buffer is 128 wide.
  EXPECT_EQ(Painted(fb, kInk), "96:95-105 97:93-107 98:93-107 99:90-110 100:90-110 101:90-110 "
                               "102:93-107 103:93-107 104:95-105");
}

// floor(sqrt(v)) in integers, independent of the rasteriser's midpoint loop.
int IntSqrt(int v) {
  int r = int(std::sqrt(double(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

TEST_P(Raster, DiscHalfWidthsFollowTheRoot) {
  // Half width of row offset i is floor(sqrt(r^2 - (max(|i|, 1) - 1)^2)); checked on
  // discs that overhang the frame buffer's top and bottom too.
  const DzPoint2 centres[] = {{32, 24}, {31, 3}, {33, 44}};
  for (DzPoint2 c : centres)
    for (int r = 0; r <= 40; ++r) {
      Clear(fb);
      DzRasterCircle(fb, c, r);
      DzRasterFillSpans(fb, kInk);
      std::string want;
      for (int y = std::max(c.y - r, 0); y <= std::min(c.y + r, fb->height - 1); ++y) {
        int k = std::max(std::abs(y - c.y), 1) - 1;
        int w = IntSqrt(r * r - k * k);
        int left = std::max(c.x - w, 0), right = std::min(c.x + w, fb->width - 1);
        want += (want.empty() ? "" : " ") + std::to_string(y) + ":" + std::to_string(left);
        if (right > left) want += "-" + std::to_string(right);
      }
      ASSERT_EQ(Painted(fb, kInk), want) << "centre (" << c.x << "," << c.y << ") radius " << r;
    }
}

TEST_P(Raster, InvalidFrameBufferDrawsNothing) {
  DzFrameBuffer blank = {};
  const DzPoint2 tri[] = {{1, 1}, {9, 1}, {5, 9}};
  EXPECT_EQ(DzRasterPolygon(&blank, 3, tri), 1);
  EXPECT_EQ(DzRasterCircle(&blank, {5, 5}, 3), 1);
  EXPECT_EQ(DzRasterEllipse(&blank, {5, 5}, 3, 2), 1);
  EXPECT_EQ(DzRasterFillSpans(&blank, kInk), 1);
  EXPECT_EQ(DzRasterRect(&blank, 0, 0, 5, 5, kInk), 1);
  DzRasterPixel(&blank, 1, 1, kInk);
  DzRasterLine(&blank, 0, 0, 5, 5, kInk);
  DzRasterResetSpans(&blank);
  DzRasterEdge(&blank, 0, 0, 5, 5);

  // The library's own record after the device is destroyed.
  DzDestroyDevice();
  EXPECT_EQ(fb->valid, 0);
  EXPECT_EQ(DzRasterPolygon(fb, 3, tri), 1);
  EXPECT_EQ(DzRasterFillSpans(fb, kInk), 1);
  DzRasterLine(fb, 0, 0, 5, 5, kInk);
}

// --- span-row writers ---------------------------------------------------------------------------

struct SpanCase {
  const char* name;
  int x0, x1;  // x1 < x0: nothing
};
const SpanCase kSpanCases[] = {
    {"one even column", 4, 4},  {"one odd column", 5, 5},     {"even to odd", 2, 9},
    {"odd to even", 3, 10},     {"odd to odd", 1, 7},         {"even to even", 0, 12},
    {"two columns", 6, 7},      {"odd pair", 7, 8},           {"long", 1, 29},
    {"empty", 9, 8},            {"from column 0", 0, 0},
    // the widths at which the writers' stores change size (2, 4, 8, 16 bytes; past 16
    // bytes the 8-bit writer calls memset) and where the last store overlaps the one before
    {"three columns", 3, 5},    {"four columns", 4, 7},      {"eight columns", 8, 15},
    {"nine columns", 1, 9},     {"sixteen columns", 2, 17},  {"seventeen columns", 3, 19},
};

TEST(SpanRows, EightBitWritesExactlyTheColumns) {
  for (int offset = 0; offset < 4; ++offset)  // rows of any alignment
    for (const SpanCase& c : kSpanCases) {
      alignas(8) unsigned char buffer[48];
      std::memset(buffer, 0xEE, sizeof buffer);
      unsigned char* row = buffer + 4 + offset;
      DzRasterSpanRow8(row, c.x0, c.x1, 0x5A);
      for (int i = 0; i < int(sizeof buffer); ++i) {
        int x = i - 4 - offset;
        unsigned char want = x >= c.x0 && x <= c.x1 ? 0x5A : 0xEE;
        ASSERT_EQ(buffer[i], want) << c.name << " (" << c.x0 << ".." << c.x1 << ") offset " << offset
                                   << ", column " << x;
      }
    }
}

TEST(SpanRows, SixteenBitWritesExactlyTheColumns) {
  for (int offset = 0; offset < 2; ++offset)
    for (const SpanCase& c : kSpanCases) {
      alignas(8) unsigned short buffer[40];
      for (unsigned short& v : buffer) v = 0xEEEE;
      unsigned char* row = reinterpret_cast<unsigned char*>(buffer + 2 + offset);
      DzRasterSpanRow16(row, c.x0, c.x1, 0x1234);  // unequal bytes expose a byte swap
      for (int i = 0; i < 40; ++i) {
        int x = i - 2 - offset;
        unsigned short want = x >= c.x0 && x <= c.x1 ? 0x1234 : 0xEEEE;
        ASSERT_EQ(buffer[i], want) << c.name << " (" << c.x0 << ".." << c.x1 << ") offset " << offset
                                   << ", column " << x;
      }
    }
}

}  // namespace
