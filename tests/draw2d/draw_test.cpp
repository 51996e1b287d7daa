// The clipped drawing operations and the public family, drawn into a headless
// 241 x 141 frame buffer (1 pixel wider than a round size, 256 pixels per row, so that
// the columns beyond the drawing width show any clipping fault).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw2d/draw2d.h"
#include "draw2d/points.h"
#include "memory/memory.h"
#include "raster/raster.h"
#include "support/support.h"

namespace {

constexpr int kWidth = 241;
constexpr int kHeight = 141;
// Distinct channel values, so that a channel swap shows.
constexpr DzColor kInk = {64, 200, 8};

alignas(8) unsigned char gArea[1 << 16];

DzFrameBuffer* Frame() {
  static DzFrameBuffer* fb = BindHeadless(kWidth, kHeight, 16);
  return fb;
}

class Draw : public ::testing::Test {
 protected:
  void SetUp() override {
    fb = Frame();
    ASSERT_EQ(fb->valid, 1);
    for (int y = 0; y < fb->height; ++y) memset(fb->rows[y], 0, size_t(fb->width) * fb->bitsPerPixel / 8);
    DzSetSecondWorkArea(nullptr, 0);
    DzSetThirdWorkArea(nullptr, 0);
    DzSetMainWorkArea(gArea, sizeof gArea);
    DzSetClipWindow({0, 0}, {32767, 32767});
  }
  DzFrameBuffer* fb = nullptr;
};

// The pixels of a rectangle, both corners included, row by row.
std::vector<DzPoint2> Rect(int x0, int y0, int x1, int y1) {
  std::vector<DzPoint2> points;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) points.push_back({x, y});
  return points;
}

// Row by row, as LitPixels lists them; duplicates dropped.
std::vector<DzPoint2> RowOrder(std::vector<std::vector<DzPoint2>> parts) {
  std::vector<DzPoint2> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  auto before = [](DzPoint2 a, DzPoint2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
  std::sort(all.begin(), all.end(), before);
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

bool Contains(const std::vector<DzPoint2>& points, DzPoint2 p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

TEST_F(Draw, ShapesLightExactlyTheirPixels) {
  std::vector<DzPoint2> cross;
  for (int k = 0; k <= 8; ++k) {
    cross.push_back({96 + k, 96 + k});
    cross.push_back({104 - k, 96 + k});
  }
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<DzPoint2> want;
  };
  const Case cases[] = {
      {"line entering from the left", [] { DzDrawLine2({-10, 5}, {10, 5}, kInk); }, Rect(0, 5, 10, 5)},
      {"line touching one corner pixel", [] { DzDrawLine2({-5, -5}, {0, 0}, kInk); }, {}},
      {"line across the whole width", [] { DzDrawLine2({-5, 7}, {300, 7}, kInk); }, Rect(0, 7, 240, 7)},
      {"line leaving at the bottom", [] { DzDrawLine2({3, 130}, {3, 500}, kInk); }, Rect(3, 130, 3, 140)},
      {"dot", [] { DzDrawDot2({3, 4}, kInk); }, Rect(3, 4, 4, 5)},
      {"dot at the right edge", [] { DzDrawDot2({kWidth - 1, 0}, kInk); }, {}},
      {"box, second corner above the first", [] { DzDrawBox2({10, 20}, {30, 5}, kInk); }, {}},
      {"box over the left edge", [] { DzDrawBox2({-10, 20}, {30, 5}, kInk); }, Rect(0, 5, 30, 20)},
      {"box over the bottom-right corner", [] { DzDrawBox2({300, 200}, {230, 130}, kInk); },
       Rect(230, 130, 240, 140)},
      {"box wholly outside", [] { DzDrawBox2({-10, -10}, {-1, -1}, kInk); }, {}},
      {"square marker", [] { DzDrawMarker2({50, 50}, DZ_MARKER_BOX, kInk); }, Rect(48, 48, 52, 52)},
      {"disc marker of radius 3", [] { DzDrawMarker2({50, 50}, DZ_MARKER_DISC, kInk); },
       // half widths 2, 2, 3, 3, 3, 2, 2 from the disc rule
       RowOrder({Rect(48, 47, 52, 48), Rect(47, 49, 53, 51), Rect(48, 52, 52, 53)})},
      {"cross marker", [] { DzDrawMarker2({100, 100}, DZ_MARKER_CROSS, kInk); }, RowOrder({cross})},
      {"marker of unknown kind", [] { DzDrawMarker2({50, 50}, 3, kInk); }, {}},
      {"outline box", [] { DzDrawOutlineBox2({10, 10}, {20, 15}, kInk); },
       RowOrder({Rect(10, 10, 20, 10), Rect(10, 15, 20, 15), Rect(10, 11, 10, 14), Rect(20, 11, 20, 14)})},
      {"outline box over the top edge", [] { DzDrawOutlineBox2({10, -5}, {20, 3}, kInk); },
       RowOrder({Rect(10, 3, 20, 3), Rect(10, 0, 10, 2), Rect(20, 0, 20, 2)})},
      {"open polyline", [] {
         const DzPoint2 v[] = {{10, 30}, {20, 30}, {20, 35}};
         DzDrawPolyline2(3, v, kInk);
       },
       RowOrder({Rect(10, 30, 20, 30), Rect(20, 31, 20, 35)})},
      {"closed polyline of one vertex", [] {
         const DzPoint2 v[] = {{7, 8}};
         DzDrawClosedPolyline2(1, v, kInk);
       },
       {{7, 8}}},
      {"closed polyline of a right triangle", [] {
         const DzPoint2 v[] = {{10, 30}, {20, 30}, {20, 40}};
         DzDrawClosedPolyline2(3, v, kInk);
       },
       RowOrder({Rect(10, 30, 20, 30), Rect(20, 31, 20, 40),
                 {{11, 31}, {12, 32}, {13, 33}, {14, 34}, {15, 35}, {16, 36}, {17, 37}, {18, 38}, {19, 39}}})},
      {"disc whose centre is outside", [] { DzDrawDisc2({-1, 50}, 10, 10, kInk); }, {}},
      {"ellipse of radii 2 and 1", [] { DzDrawDisc2({50, 50}, 2, 1, kInk); },
       RowOrder({Rect(48, 49, 52, 51)})},
      {"polygon of two vertices", [] {
         const DzPoint2 v[] = {{10, 10}, {20, 20}};
         DzDrawPolygon2(2, v, kInk);
       },
       {}},
  };
  for (const Case& c : cases) {
    for (int y = 0; y < fb->height; ++y) memset(fb->rows[y], 0, size_t(fb->width) * 2);
    c.draw();
    EXPECT_EQ(LitPixels(fb), c.want) << c.name;
  }
}

TEST_F(Draw, EllipseOutlinePassesThroughItsFourExtremes) {
  const DzPoint2 c = {120, 70};
  DzDrawEllipse2(c, 100, 50, kInk);
  std::vector<DzPoint2> lit = LitPixels(fb);
  for (DzPoint2 p : {DzPoint2{20, 70}, DzPoint2{220, 70}, DzPoint2{120, 20}, DzPoint2{120, 120}})
    EXPECT_TRUE(Contains(lit, p)) << p;
  EXPECT_FALSE(Contains(lit, c)) << "an outline, not a disc";
  for (DzPoint2 p : lit) {
    EXPECT_TRUE(p.x >= 20 && p.x <= 220 && p.y >= 20 && p.y <= 120) << p << " outside the bounding box";
    EXPECT_TRUE(Contains(lit, {2 * c.x - p.x, p.y}) && Contains(lit, {p.x, 2 * c.y - p.y}))
        << p << " has no mirror image";
  }
}

TEST_F(Draw, PolygonsAreClippedToTheDrawingArea) {
  // A plus sign whose arms leave the drawing area through all four edges. The cut top
  // edge is horizontal and, as every top edge, adds no crossings: row 1 is checked.
  const DzPoint2 plus[] = {{100, -50}, {140, -50}, {140, 50}, {300, 50}, {300, 90}, {140, 90},
                           {140, 190}, {100, 190}, {100, 90}, {-50, 90}, {-50, 50}, {100, 50}};
  DzSetClipWindow({7, 9}, {30, 31});
  DzDrawPolygon2(12, plus, kInk);
  std::vector<DzPoint2> lit = LitPixels(fb);
  for (DzPoint2 p : {DzPoint2{120, 1}, DzPoint2{0, 70}, DzPoint2{240, 70}, DzPoint2{120, 140}, DzPoint2{120, 70}})
    EXPECT_TRUE(Contains(lit, p)) << p << " should be filled";
  for (DzPoint2 p : {DzPoint2{5, 5}, DzPoint2{200, 120}, DzPoint2{90, 40}})
    EXPECT_FALSE(Contains(lit, p)) << p << " is outside the plus";
  for (DzPoint2 p : lit) ASSERT_LT(p.x, kWidth) << "filled beyond the drawing width";
  DzPoint2 a, b;
  DzGetClipWindow(&a, &b);
  EXPECT_EQ(a, (DzPoint2{7, 9}));
  EXPECT_EQ(b, (DzPoint2{30, 31})) << "the caller's clip window comes back";
  EXPECT_EQ(DzWorkUsed(), 0u) << "scratch released";
}

// Two vertices, one outside, are clipped into three and fill a thin sliver between
// (0, 10) and (10, 15), while two inside vertices fill nothing.
TEST_F(Draw, TwoVertexPolygonCutByTheEdgeFillsASliver) {
  const DzPoint2 v[] = {{-10, 5}, {10, 15}};
  DzDrawPolygon2(2, v, kInk);
  std::vector<DzPoint2> lit = LitPixels(fb);
  EXPECT_FALSE(lit.empty());
  for (DzPoint2 p : lit) EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.y >= 10 && p.y <= 15) << p;
}

TEST_F(Draw, PolygonNeedingScratchIsDroppedWhenTheAreaIsFull) {
  DzSetMainWorkArea(gArea, 8);
  const DzPoint2 overEdge[] = {{-50, 10}, {50, 10}, {0, 60}};
  DzDrawPolygon2(3, overEdge, kInk);
  EXPECT_TRUE(LitPixels(fb).empty()) << "a clipped polygon without scratch memory";
  EXPECT_EQ(DzWorkUsed(), 0u);
  const DzPoint2 inside[] = {{10, 10}, {20, 10}, {15, 20}};
  DzDrawPolygon2(3, inside, kInk);
  EXPECT_FALSE(LitPixels(fb).empty()) << "an inside polygon needs no scratch";
}

// Cells are 8 x 16 and p is 16 pixels below a line's top: each line's glyphs must fall
// inside its own cells. "HHHH" has ink in its fourth cell, "HH" nothing past its second.
TEST_F(Draw, TextBlocksAreAlignedByCells) {
  const char* const lines[] = {"HH", "HHHH", nullptr};
  struct Case {
    const char* name;
    int alignH, alignV;
    int left, top;  // the block's top-left corner
  };
  const Case cases[] = {
      {"right edge at p, first top above p", DZ_ALIGN_RIGHT, DZ_ALIGN_TOP, 68, 99},
      {"left edge at p, block ending at p", DZ_ALIGN_LEFT, DZ_ALIGN_BOTTOM, 100, 52},
      {"centred both ways", DZ_ALIGN_CENTRE, DZ_ALIGN_CENTRE, 84, 76},
  };
  for (const Case& c : cases) {
    for (int y = 0; y < fb->height; ++y) memset(fb->rows[y], 0, size_t(fb->width) * 2);
    DzDrawTextBlock2({100, 100}, lines, c.alignH, c.alignV, kInk);
    std::vector<DzPoint2> lit = LitPixels(fb);
    bool fourthCell = false, firstLine = false;
    for (DzPoint2 p : lit) {
      EXPECT_TRUE(p.x >= c.left && p.x < c.left + 32 && p.y >= c.top && p.y < c.top + 32)
          << c.name << ": " << p << " outside the block";
      if (p.y < c.top + 16) {
        firstLine = true;
        EXPECT_LT(p.x, c.left + 16) << c.name << ": first line past its two cells at " << p;
      } else if (p.x >= c.left + 24) {
        fourthCell = true;
      }
    }
    EXPECT_TRUE(firstLine) << c.name << ": first line missing";
    EXPECT_TRUE(fourthCell) << c.name << ": second line's fourth character missing";
  }
}

TEST_F(Draw, TextIsDrawnInItsColourOrNotAtAll) {
  DzDrawText2({20, kHeight}, "H", kInk);
  DzDrawText2({-1, 40}, "H", kInk);
  EXPECT_TRUE(LitPixels(fb).empty()) << "reference point outside the drawing area";

  DzDrawText2({20, 40}, "H", DzColor{0, 255, 0});
  std::vector<DzPoint2> lit = LitPixels(fb);
  ASSERT_FALSE(lit.empty());
  for (DzPoint2 p : lit) {
    EXPECT_TRUE(p.x >= 20 && p.x < 28 && p.y >= 24 && p.y < 40) << p << " outside the cell";
    EXPECT_EQ(PixelRgb(fb, p.x, p.y), (Rgb{255, 0, 0})) << p;
  }
}

TEST_F(Draw, PublicFamilyDrawsIntoTheFrameBuffer) {
  const DzColor white = {255, 255, 255};
  DzRasterRect(fb, 0, 0, fb->width - 1, fb->height - 1, white);
  DzClearScreen();
  EXPECT_EQ(LitPixels(fb), RowOrder({Rect(kWidth, 0, fb->width - 1, kHeight - 1)}))
      << "only the drawing area is cleared";

  for (int y = 0; y < fb->height; ++y) memset(fb->rows[y], 0, size_t(fb->width) * 2);
  DzLine2({-10, 5}, {10, 5}, kInk);
  DzBox2({30, 30}, {31, 31}, kInk);
  DzDot2({40, 40}, kInk);
  EXPECT_EQ(LitPixels(fb), RowOrder({Rect(0, 5, 10, 5), Rect(30, 30, 31, 31), Rect(40, 40, 41, 41)}));
}

// Two rectangles over a white frame, the upper one's bottom row shared with the lower
// one's top row. The filler paints only the first pixel of a rectangle's top row when its
// outline starts at the top left and runs clockwise (the turn at the start is counted with
// the edge that ends there): row 0 is left white by both fills and must come out cleared,
// every other row is painted whole and keeps no trace of a clear.
TEST_F(Draw, ClearUnderTwoPolygonsClearsOnlyTheRowsTheyLeave) {
  const DzColor white = {255, 255, 255}, upper = {200, 16, 64}, lower = {8, 96, 240};
  const DzPoint2 a[] = {{0, 0}, {kWidth - 1, 0}, {kWidth - 1, 70}, {0, 70}};
  const DzPoint2 b[] = {{0, 70}, {kWidth - 1, 70}, {kWidth - 1, kHeight - 1}, {0, kHeight - 1}};
  for (int bits : {16, 8}) {
    DzFrameBuffer* frame = BindHeadless(kWidth, kHeight, bits);
    DzRasterRect(frame, 0, 0, frame->width - 1, frame->height - 1, white);
    DzClearFrameUnder(4, a, upper, 4, b, lower);
    const unsigned want[] = {ColorValue(frame, {0, 0, 0}), ColorValue(frame, upper), ColorValue(frame, lower),
                             ColorValue(frame, white)};
    auto wanted = [&](int x, int y) {
      if (x >= kWidth) return want[3];  // beyond the drawing area: untouched
      if (y == 0) return x == 0 ? want[1] : want[0];
      if (y == 70 && x == 0) return want[2];  // the lower one's top row: its first pixel
      return y <= 70 ? want[1] : want[2];
    };
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < frame->width; ++x)
        if (PixelValue(frame, x, y) != wanted(x, y) && ++wrong <= 5)
          ADD_FAILURE() << bits << " bits: pixel (" << x << ", " << y << ") is " << PixelValue(frame, x, y)
                        << ", wanted " << wanted(x, y);
    EXPECT_EQ(wrong, 0) << bits << " bits";
  }
  BindHeadless(kWidth, kHeight, 16);  // the fixture's frame buffer again
}

// --- mirrors ---------------------------------------------------------------------------------------------
// Two recording outputs: the family draws first, then calls the image renderer's entry
// and then the hard copy's, with the caller's unclipped coordinates; an output that is
// not installed and a missing entry are passed over.
std::vector<std::string> gCalls;

std::string Text(DzPoint2 p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string Text(int count, const DzPoint2* v) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + Text(v[i]);
  return text;
}

// The entries of output 0 (the image renderer) and 1 (the hard copy) record their calls.
int Record(int output, const std::string& call) {
  gCalls.push_back(std::string(output == 0 ? "image " : "eps ") + call);
  return 1;
}
std::string Radii(DzPoint2 centre, int radiusX, int radiusY) {
  return Text(centre) + " " + std::to_string(radiusX) + " " + std::to_string(radiusY);
}
template <int Output>
int RecordLine(DzPoint2 a, DzPoint2 b, DzColor) {
  return Record(Output, "line " + Text(a) + " " + Text(b));
}
template <int Output>
int RecordMarker(DzPoint2 p, int kind, DzColor) {
  return Record(Output, "marker " + Text(p) + " " + std::to_string(kind));
}
template <int Output>
int RecordDisc(DzPoint2 centre, int radiusX, int radiusY, DzColor) {
  return Record(Output, "disc " + Radii(centre, radiusX, radiusY));
}
template <int Output>
int RecordEllipse(DzPoint2 centre, int radiusX, int radiusY, DzColor) {
  return Record(Output, "ellipse " + Radii(centre, radiusX, radiusY));
}
template <int Output>
int RecordPolyline(int count, const DzPoint2* v, DzColor) {
  return Record(Output, "polyline " + Text(count, v));
}
template <int Output>
int RecordClosedPolyline(int count, const DzPoint2* v, DzColor) {
  return Record(Output, "closed polyline " + Text(count, v));
}
template <int Output>
int RecordOutlineBox(DzPoint2 a, DzPoint2 b, DzColor) {
  return Record(Output, "outline box " + Text(a) + " " + Text(b));
}
template <int Output>
int RecordTextBlock(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor) {
  std::string call = "text block " + Text(p) + " " + std::to_string(alignH) + " " + std::to_string(alignV) + ":";
  for (int i = 0; lines[i]; ++i) call += std::string(" ") + lines[i];
  return Record(Output, call);
}

template <int Output>
DzMirror2 Recorder() {
  DzMirror2 mirror = {};
  mirror.line = RecordLine<Output>;
  mirror.marker = RecordMarker<Output>;
  mirror.disc = RecordDisc<Output>;
  mirror.ellipse = RecordEllipse<Output>;
  mirror.polyline = RecordPolyline<Output>;
  mirror.closedPolyline = RecordClosedPolyline<Output>;
  mirror.outlineBox = RecordOutlineBox<Output>;
  mirror.textBlock = RecordTextBlock<Output>;
  return mirror;
}
// The image renderer's table has no marker, ellipse outline or text, as the real one.
DzMirror2 ImageRecorder() {
  DzMirror2 image = Recorder<0>();
  image.marker = nullptr;
  image.ellipse = nullptr;
  image.textBlock = nullptr;
  return image;
}
DzMirror2 EpsRecorder() { return Recorder<1>(); }

TEST_F(Draw, FamilyMirrorsToTheImageRendererThenTheHardCopy) {
  const DzMirror2 image = ImageRecorder(), eps = EpsRecorder();
  DzSetMirror2(DZ_MIRROR_HARDCOPY, &eps);
  DzSetMirror2(DZ_MIRROR_IMAGE, &image);
  gCalls.clear();

  DzLine2({-50, 10}, {400, 20}, kInk);  // far outside on both ends: mirrors get it unclipped
  DzMarker2({5, 5}, DZ_MARKER_CROSS, kInk);  // the image renderer has no marker
  DzSetMirror2(DZ_MIRROR_HARDCOPY, nullptr);
  DzLine2({1, 1}, {2, 2}, kInk);
  DzSetMirror2(DZ_MIRROR_IMAGE, nullptr);
  DzLine2({3, 3}, {4, 4}, kInk);

  const std::vector<std::string> wanted = {"image line -50,10 400,20", "eps line -50,10 400,20", "eps marker 5,5 2",
                                           "image line 1,1 2,2"};
  EXPECT_EQ(gCalls, wanted);
  EXPECT_FALSE(LitPixels(fb).empty()) << "the frame buffer is drawn as well";
}

// The rest of the family: each draws its drawing operation's pixels (worked from the
// rasterisers' rules), then hands the unclipped arguments to the outputs that have the
// call. Text has no pixels worked by hand: it must stay inside its block's cells.
TEST_F(Draw, FamilyShapesDrawThenMirrorUnclipped) {
  const DzMirror2 image = ImageRecorder(), eps = EpsRecorder();
  DzSetMirror2(DZ_MIRROR_IMAGE, &image);
  DzSetMirror2(DZ_MIRROR_HARDCOPY, &eps);
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<DzPoint2> want;  // with inside: nothing outside it, and something lit
    std::vector<std::string> calls;
    DzPoint2 insideFrom = {0, 0}, insideTo = {-1, -1};
  };
  const char* const lines[] = {"HH", "HHHH", nullptr};
  const DzPoint2 open[] = {{-5, 30}, {10, 30}, {10, 33}};
  const DzPoint2 closed[] = {{230, 100}, {250, 100}, {230, 110}};
  const Case cases[] = {
      // x radius 3, y radius 2: half widths 3 on the centre row, 3 * 2 / 2 = 3 at offset
      // 1 and 3 * floor(sqrt 3) / 2 = 1 at offset 2
      {"disc", [] { DzDisc2({60, 40}, 3, 2, kInk); },
       RowOrder({Rect(59, 38, 61, 38), Rect(57, 39, 63, 41), Rect(59, 42, 61, 42)}),
       {"image disc 60,40 3 2", "eps disc 60,40 3 2"}},
      // corners (trunc(cos * 4), trunc(sin * 2)) every 11.25 degrees: (4, 0) (3, 0) (3, 0)
      // (3, 1) (2, 1) (2, 1) (1, 1) (0, 1) (0, 2), joined and mirrored into four quadrants
      {"ellipse outline", [] { DzEllipse2({120, 70}, 4, 2, kInk); },
       RowOrder({{{120, 68}}, Rect(117, 69, 123, 69), {{116, 70}, {117, 70}, {123, 70}, {124, 70}},
                 Rect(117, 71, 123, 71), {{120, 72}}}),
       {"eps ellipse 120,70 4 2"}},
      // the first segment enters at the left edge: (0, 30) to (10, 30)
      {"polyline", [&] { DzPolyline2(3, open, kInk); }, RowOrder({Rect(0, 30, 10, 30), Rect(10, 31, 10, 33)}),
       {"image polyline -5,30 10,30 10,33", "eps polyline -5,30 10,30 10,33"}},
      // the top edge stops at column 240; the slanted edge is clipped to (240, 105) and
      // steps one row every two columns down to (230, 110); the closing edge is column 230
      {"closed polyline over the right edge", [&] { DzClosedPolyline2(3, closed, kInk); },
       RowOrder({Rect(230, 100, 240, 100), Rect(230, 101, 230, 110),
                 {{239, 105}, {240, 105}, {237, 106}, {238, 106}, {235, 107}, {236, 107}, {233, 108}, {234, 108},
                  {231, 109}, {232, 109}}}),
       {"image closed polyline 230,100 250,100 230,110", "eps closed polyline 230,100 250,100 230,110"}},
      // rows 0 to 140: the bottom edge lies below them and the sides stop at row 140
      {"outline box over the bottom edge", [] { DzOutlineBox2({200, 130}, {220, 150}, kInk); },
       RowOrder({Rect(200, 130, 220, 130), Rect(200, 131, 200, 140), Rect(220, 131, 220, 140)}),
       {"image outline box 200,130 220,150", "eps outline box 200,130 220,150"}},
      // right-aligned to x = 100 and starting at the top: the block is 32 x 32 from (68, 99)
      {"text block", [&] { DzTextBlock2({100, 100}, lines, DZ_ALIGN_RIGHT, DZ_ALIGN_TOP, kInk); },
       {}, {"eps text block 100,100 2 3: HH HHHH"}, {68, 99}, {99, 130}},
  };
  for (const Case& c : cases) {
    for (int y = 0; y < fb->height; ++y) memset(fb->rows[y], 0, size_t(fb->width) * 2);
    gCalls.clear();
    c.draw();
    const std::vector<DzPoint2> lit = LitPixels(fb);
    if (c.insideTo.x < c.insideFrom.x) {
      EXPECT_EQ(lit, c.want) << c.name;
    } else {
      EXPECT_FALSE(lit.empty()) << c.name;
      for (DzPoint2 p : lit)
        EXPECT_TRUE(p.x >= c.insideFrom.x && p.x <= c.insideTo.x && p.y >= c.insideFrom.y && p.y <= c.insideTo.y)
            << c.name << ": " << p << " outside the block";
    }
    EXPECT_EQ(gCalls, c.calls) << c.name;
  }
  DzSetMirror2(DZ_MIRROR_IMAGE, nullptr);
  DzSetMirror2(DZ_MIRROR_HARDCOPY, nullptr);
}

}  // namespace
