// Pictures drawn flat on a headless 40 x 30 frame buffer (16 bits): y upwards from the
// origin, dot sets as 2 x 2 dots, polylines, line pairs with an odd point, filled
// polygons, and the fitted variant with its empty-extent case.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pict_fixture.h"

namespace {

constexpr int kWidth = 40, kHeight = 30;

class PictDraw2 : public PictureTest {
 protected:
  void SetUp() override { Start(kWidth, kHeight); }

  // Every pixel that is not black, row by row.
  Pixels Lit() const { return PictureTest::Lit(kWidth, kHeight); }
};

Pixels Sorted(Pixels p) {
  std::sort(p.begin(), p.end(),
            [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  return p;
}

TEST_F(PictDraw2, SinglePointPolylineDrawsNothingAndOddPairPointIsIgnored) {
  Picture single({"PICT2", "PLL", "VER 3 3", "ENDO", "ENDPICT"});
  DzDrawPict2(&single.picture, {10, 10});
  EXPECT_TRUE(Lit().empty());

  // Three points: one line from point 0 to point 1, along the row y = 20 - 2.
  Picture pairs({"PICT2", "LSQ", "COL 0 0 255", "VER 0 2", "VER 3 2", "VER 9 9", "ENDO", "ENDPICT"});
  DzDrawPict2(&pairs.picture, {5, 20});
  EXPECT_EQ(Lit(), (Pixels{{5, 18}, {6, 18}, {7, 18}, {8, 18}}));
  EXPECT_TRUE(Painted(5, 18, {0, 0, 255}));
}

TEST_F(PictDraw2, DotsAreTwoByTwoAndNeedTheirWholeSquareInside) {
  // The origin sits in the top row; picture y runs upwards, so y = -3 is row 3. The dot
  // in the last column (39) would need column 40 and is not drawn; the one at 38 is.
  Picture dots({"PICT2", "PST", "COL 0 255 0", "VER 38 -3", "VER 39 -10", "VER 2 -20", "ENDO", "ENDPICT"});
  DzDrawPict2(&dots.picture, {0, 0});
  EXPECT_EQ(Lit(), Sorted({{38, 3}, {39, 3}, {38, 4}, {39, 4}, {2, 20}, {3, 20}, {2, 21}, {3, 21}}));
  EXPECT_TRUE(Painted(38, 3, {255, 0, 0}));
}

TEST_F(PictDraw2, PolygonFillsAndPolylineJoinsPointsInOrder) {
  Picture picture({"PICT2", "PLG", "COL 255 0 0", "VER 0 0", "VER 3 0", "VER 3 2", "VER 0 2", "ENDO",
                   "PLL", "VER 10 0", "VER 10 3", "VER 12 3", "ENDO", "ENDPICT"});
  DzDrawPict2(&picture.picture, {4, 12});
  // The box spans x 4..7 and rows 10..12 (y 2 is row 12 - 2); its last row is the
  // rasteriser's to share with a neighbour, so only the rows above it are checked.
  for (int y = 10; y <= 11; y++)
    for (int x = 4; x <= 7; x++) EXPECT_TRUE(Painted(x, y, {0, 255, 0})) << x << "," << y;
  EXPECT_TRUE(Black(8, 11));
  EXPECT_TRUE(Black(5, 13));
  EXPECT_TRUE(Black(5, 9));
  // The white polyline: up column 14 from row 12 to row 9, then along row 9 to column 16.
  for (int y = 9; y <= 12; y++) EXPECT_TRUE(Painted(14, y, {255, 255, 255})) << y;
  EXPECT_TRUE(Painted(16, 9, {255, 255, 255}));
  EXPECT_TRUE(Black(16, 10));
}

TEST_F(PictDraw2, FittedPictureFillsTheRectangle) {
  // Rectangle (0, 0)-(10, 5) into the pixels (4, 2)-(24, 12): x scales by 2, y by 2 and
  // flips, so (0, 0) lands on (4, 12), (10, 5) on (24, 2) and (5, 0) on (14, 12).
  Picture picture({"PICT2", "PST", "VER 0 0", "VER 10 5", "VER 5 0", "ENDO", "ENDPICT"});
  DzDrawPict2Fit(&picture.picture, {4, 2}, {24, 12});
  EXPECT_EQ(Lit(), Sorted({{24, 2}, {25, 2}, {24, 3}, {25, 3}, {4, 12}, {5, 12}, {4, 13}, {5, 13},
                           {14, 12}, {15, 12}, {14, 13}, {15, 13}}));
}

TEST_F(PictDraw2, FittedPictureWithoutHeightLiesOnTheBottomEdge) {
  Picture flat({"PICT2", "PST", "VER 0 3", "VER 10 3", "ENDO", "ENDPICT"});
  DzDrawPict2Fit(&flat.picture, {4, 2}, {24, 12});
  EXPECT_EQ(Lit(), Sorted({{4, 12}, {5, 12}, {4, 13}, {5, 13}, {24, 12}, {25, 12}, {24, 13}, {25, 13}}));
}

}  // namespace
