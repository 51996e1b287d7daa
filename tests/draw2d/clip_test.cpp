// The clip window and the segment and polygon clippers, worked by hand against small
// windows.
#include <gtest/gtest.h>

#include <vector>

#include "draw2d/draw2d.h"
#include "draw2d/points.h"
#include "memory/memory.h"

namespace {

alignas(8) unsigned char gArea[1 << 16];

class Clip : public ::testing::Test {
 protected:
  void SetUp() override {
    DzSetSecondWorkArea(nullptr, 0);
    DzSetThirdWorkArea(nullptr, 0);
    DzSetMainWorkArea(gArea, sizeof gArea);
  }
  void TearDown() override { DzSetClipWindow({0, 0}, {32767, 32767}); }
};

std::vector<DzPoint2> ClipPolygon(const std::vector<DzPoint2>& in, int* result) {
  std::vector<DzPoint2> out(DzClipPolygonCapacity(int(in.size())));
  int count = -1;
  *result = DzClipPolygon2(&count, out.data(), int(in.size()), in.data());
  out.resize(count < 0 ? 0 : count);
  return out;
}

TEST_F(Clip, WindowIsNormalisedAndPushPopRestoresIt) {
  DzPoint2 a, b;
  DzGetClipWindow(&a, &b);
  EXPECT_EQ(a, (DzPoint2{0, 0}));
  EXPECT_EQ(b, (DzPoint2{32767, 32767})) << "the initial window";
  DzSetClipWindow({30, 5}, {-4, 17});
  DzGetClipWindow(&a, &b);
  EXPECT_EQ(a, (DzPoint2{-4, 5}));
  EXPECT_EQ(b, (DzPoint2{30, 17}));
  DzPushScreenClip();
  DzPopClip();
  DzGetClipWindow(&a, &b);
  EXPECT_EQ(a, (DzPoint2{-4, 5}));
  EXPECT_EQ(b, (DzPoint2{30, 17}));
}

TEST_F(Clip, Segments) {
  struct Case {
    const char* name;
    DzPoint2 window[2];
    DzPoint2 a, b;
    int wantResult;
    DzPoint2 wantA, wantB;
  };
  const Case cases[] = {
      {"enters from the left", {{0, 0}, {99, 99}}, {-10, 5}, {10, 5}, 1, {0, 5}, {10, 5}},
      {"touches one corner pixel", {{0, 0}, {99, 99}}, {-5, -5}, {0, 0}, 0, {}, {}},
      {"wholly left", {{0, 0}, {99, 99}}, {-10, 5}, {-1, 50}, 0, {}, {}},
      {"wholly below", {{0, 0}, {99, 99}}, {10, 100}, {50, 200}, 0, {}, {}},
      {"corner to corner through", {{0, 0}, {99, 99}}, {-10, -10}, {110, 110}, 1, {0, 0}, {99, 99}},
      // y at x = 0 is 2 - 2 x 2/3 = 0.67: truncated, not rounded.
      {"intersection truncated", {{0, 0}, {99, 99}}, {-1, 0}, {2, 2}, 1, {0, 0}, {2, 2}},
      // y at x = -20 is -1 + 2/3 = -0.33: truncated toward zero, not floored.
      {"negative truncated toward zero", {{-20, -20}, {20, 20}}, {-30, 0}, {0, -1}, 1, {-20, 0}, {0, -1}},
      {"vertical through top and bottom", {{0, 0}, {99, 99}}, {5, -10}, {5, 300}, 1, {5, 0}, {5, 99}},
      {"misses the corner", {{0, 0}, {99, 99}}, {-10, 5}, {5, -10}, 0, {}, {}},
      {"inside unchanged", {{10, 10}, {20, 20}}, {12, 13}, {18, 11}, 1, {12, 13}, {18, 11}},
  };
  for (const Case& c : cases) {
    DzSetClipWindow(c.window[0], c.window[1]);
    DzPoint2 a = {-999, -999}, b = {-999, -999};
    int result = DzClipLine2(&a, &b, c.a, c.b);
    EXPECT_EQ(result, c.wantResult) << c.name << ": given " << c.a << "-" << c.b;
    if (result == 1 && c.wantResult == 1) {
      EXPECT_EQ(a, c.wantA) << c.name << ": given " << c.a << "-" << c.b;
      EXPECT_EQ(b, c.wantB) << c.name << ": given " << c.a << "-" << c.b;
    }
  }
}

TEST_F(Clip, PointMovesAlongTheSegmentXFirst) {
  DzSetClipWindow({0, 0}, {99, 99});
  // x = 120 is cut back to x = 99 at y = 79/100 x 130 + 10 = 112.7, truncated to 112;
  // the y step then takes that to y = 99 at x = 89/102 x 79 + 20 = 88.9, truncated to 88.
  DzPoint2 q = {120, 140};
  DzClipPointToWindow({20, 10}, &q);
  EXPECT_EQ(q, (DzPoint2{88, 99}));
  // A vertical segment has no divisor for the x step, which leaves x out of the window.
  q = {150, 200};
  DzClipPointToWindow({150, 50}, &q);
  EXPECT_EQ(q, (DzPoint2{150, 99}));
}

TEST_F(Clip, Polygons) {
  struct Case {
    const char* name;
    DzPoint2 window[2];
    std::vector<DzPoint2> in;
    int wantResult;
    std::vector<DzPoint2> want;
  };
  const Case cases[] = {
      // The vertex on the boundary comes out twice: once kept, once as the intersection.
      {"triangle over the left edge",
       {{0, 0}, {799, 599}},
       {{-50, 10}, {50, 10}, {0, 60}},
       1,
       {{0, 10}, {50, 10}, {0, 60}, {0, 60}}},
      {"square round the top-left corner",
       {{0, 0}, {799, 599}},
       {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}},
       1,
       {{100, 0}, {100, 100}, {0, 100}, {0, 0}}},
      // A plus sign whose four arms leave through the four edges: concave corners kept,
      // each arm cut square at its edge.
      {"plus through all four edges",
       {{0, 0}, {99, 99}},
       {{20, -50}, {80, -50}, {80, 20}, {150, 20}, {150, 80}, {80, 80}, {80, 150}, {20, 150}, {20, 80},
        {-50, 80}, {-50, 20}, {20, 20}},
       1,
       {{80, 0}, {80, 20}, {99, 20}, {99, 80}, {80, 80}, {80, 99}, {20, 99}, {20, 80}, {0, 80}, {0, 20},
        {20, 20}, {20, 0}}},
      {"wholly right", {{0, 0}, {99, 99}}, {{100, 0}, {200, 50}, {150, 90}}, 0, {}},
      {"inside unchanged", {{0, 0}, {99, 99}}, {{1, 2}, {90, 3}, {40, 80}}, 1, {{1, 2}, {90, 3}, {40, 80}}},
  };
  for (const Case& c : cases) {
    DzSetClipWindow(c.window[0], c.window[1]);
    int result;
    std::vector<DzPoint2> got = ClipPolygon(c.in, &result);
    EXPECT_EQ(result, c.wantResult) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(DzWorkUsed(), 0u) << c.name << ": scratch not released";
  }
}

// Self-crossing and concave outlines through all four edges: the output list is exactly
// DzClipPolygonCapacity long and followed by guard values, which must survive.
TEST_F(Clip, OutputNeverOverrunsTheCapacity) {
  const std::vector<std::vector<DzPoint2>> outlines = {
      // a five-pointed star drawn in one stroke, its points far outside each edge
      {{50, -400}, {400, 300}, {-300, 50}, {400, 50}, {-300, 300}},
      // a zig-zag running back and forth over the top and bottom edges and out at the sides
      {{-200, -50}, {10, 150}, {20, -50}, {30, 150}, {40, -50}, {50, 150}, {60, -50}, {70, 150}, {80, -50},
       {300, 150}, {90, 40}, {-200, 60}},
      // found by search: every vertex outside, edges crossing the window repeatedly
      {{1019, -546}, {-2058, 1269}, {1154, -509}, {-2395, 1171}, {945, -296}, {-125, 181}, {3318, -2200},
       {-2380, 1692}},
      {{-10, 5}, {10, 15}},
  };
  DzSetClipWindow({0, 0}, {99, 99});
  const DzPoint2 guard = {12345, -12345};
  for (size_t k = 0; k < outlines.size(); ++k) {
    const std::vector<DzPoint2>& in = outlines[k];
    int capacity = DzClipPolygonCapacity(int(in.size()));
    std::vector<DzPoint2> out(capacity + 8, guard);
    int count = -1;
    int result = DzClipPolygon2(&count, out.data(), int(in.size()), in.data());
    EXPECT_EQ(result, 1) << "outline " << k;
    EXPECT_GE(count, 3) << "outline " << k;
    EXPECT_LE(count, capacity) << "outline " << k;
    for (int j = 0; j < count; ++j)
      EXPECT_TRUE(out[j].x >= 0 && out[j].x <= 99 && out[j].y >= 0 && out[j].y <= 99)
          << "outline " << k << " vertex " << j << " " << out[j];
    for (int j = capacity; j < capacity + 8; ++j) EXPECT_EQ(out[j], guard) << "outline " << k << " guard " << j;
  }
}

TEST_F(Clip, ScratchExhaustionGivesNothing) {
  DzSetClipWindow({0, 0}, {99, 99});
  const std::vector<DzPoint2> triangle = {{-50, 10}, {50, 10}, {0, 60}};
  struct Case {
    const char* name;
    size_t areaBytes;
  };
  // The first stage needs 3 x 2 points (48 bytes); the second twice the first's output.
  const Case cases[] = {{"no room for the first stage", 40}, {"no room for the second stage", 48}};
  for (const Case& c : cases) {
    DzSetMainWorkArea(gArea, c.areaBytes);
    int result;
    std::vector<DzPoint2> got = ClipPolygon(triangle, &result);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_TRUE(got.empty()) << c.name;
    EXPECT_EQ(DzWorkUsed(), 0u) << c.name;
  }
}

}  // namespace
