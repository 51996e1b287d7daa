// Pictures placed in 3D on a headless 160 x 120 frame buffer: the draw distance (default
// and DST), the cull of a picture behind the eye (no render-list node), the queued node
// drawing what the immediate call draws, dots beyond the near and far planes, and a
// picture lying on the ground from behind the eye to far ahead (near-plane clipping).
//
// The eye sits at the origin looking along +z; a point (x, y, z) lands on
// (80 + trunc(x / z * 113.137), 60 - trunc(y / z * 113.137)).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pict_fixture.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
const DzColor kRed = {0, 255, 0};

class PictDraw3 : public PictureTest {
 protected:
  void SetUp() override { Start(kWidth, kHeight); }
  void Clear() {
    DzClearFrame();
    SetEye({{0, 0, 0}, {0, 0, 0}});
  }
  Pixels Lit() const { return PictureTest::Lit(kWidth, kHeight); }
  static int Nodes() {
    int n = 0;
    for (DzNode* node = DzFirstNode(); node; node = node->next) n++;
    return n;
  }
};

TEST_F(PictDraw3, ElementsDropOutBeyondTheirDistance) {
  // A red square of side 2000 (default distance 8000) and one of side 20 with DST 100,
  // each facing the eye; the far plane (10000) keeps both rectangles visible.
  Picture big({"PICT2", "PLG", "COL 255 0 0", "VER -1000 -1000", "VER 1000 -1000", "VER 1000 1000",
               "VER -1000 1000", "ENDO", "ENDPICT"});
  Picture small({"PICT2", "PLG", "COL 255 0 0", "DST 100", "VER -10 -10", "VER 10 -10", "VER 10 10", "VER -10 10",
                 "ENDO", "ENDPICT"});
  struct Case {
    const char* name;
    const DzPicture* picture;
    float z;
    bool drawn;
  };
  const Case cases[] = {
      {"default distance, 7900 away", &big.picture, 7900, true},
      {"default distance, 8100 away", &big.picture, 8100, false},
      {"DST 100, 90 away", &small.picture, 90, true},
      {"DST 100, 110 away", &small.picture, 110, false},
  };
  for (const Case& c : cases) {
    Clear();
    const DzPosAtt pose = {{0, 0, c.z}, {0, 0, 0}};
    DzDrawPict3(c.picture, &pose);
    EXPECT_EQ(Painted(80, 60, kRed), c.drawn) << c.name;
    EXPECT_EQ(Lit().empty(), !c.drawn) << c.name;
  }
}

TEST_F(PictDraw3, QueuedNodeDrawsWhatTheImmediateCallDraws) {
  Picture picture({"PICT2", "PLG", "COL 255 0 0", "VER -10 -5", "VER 10 -5", "VER 0 8", "ENDO", "LSQ", "VER -20 10",
                   "VER 20 12", "ENDO", "PLL", "COL 0 0 255", "VER -15 -12", "VER 0 -15", "VER 15 -12", "ENDO",
                   "ENDPICT"});
  const DzPosAtt pose = {{3, 2, 60}, {2000, 0, 0}};
  Clear();
  DzDrawPict3(&picture.picture, &pose);
  EXPECT_EQ(Nodes(), 0) << "drawn at once";
  const auto immediate = Lit();
  ASSERT_FALSE(immediate.empty());

  Clear();
  EXPECT_EQ(DzQueuePict3(&picture.picture, &pose), 0);
  ASSERT_EQ(Nodes(), 1);
  EXPECT_EQ(DzFirstNode()->type, DZ_NODE_PICT);
  EXPECT_FLOAT_EQ(DzFirstNode()->depth, 60) << "keyed on the eye depth of the picture's origin";
  EXPECT_TRUE(Lit().empty()) << "nothing drawn before the flush";
  DzFlushRenderList();
  EXPECT_EQ(Lit(), immediate);

  // Behind the eye: culled by the rectangle, no node.
  Clear();
  const DzPosAtt behind = {{0, 0, -60}, {0, 0, 0}};
  EXPECT_EQ(DzQueuePict3(&picture.picture, &behind), 0);
  EXPECT_EQ(Nodes(), 0);
}

TEST_F(PictDraw3, DotsOutsideTheNearAndFarPlanesAreNotDrawn) {
  // Laid flat 10 below the eye (pitched down: picture y runs along world +z): dots at
  // depths 1, 50 and 20000; only the one at 50 lies between near (2.5) and far (10000),
  // at (80, 60 + trunc(10 / 50 * 113.137)) = (80, 82).
  Picture dots({"PICT2", "PST", "VER 0 1", "VER 0 50", "VER 0 20000", "ENDO", "ENDPICT"});
  Clear();
  const DzPosAtt flat = {{0, -10, 0}, {0, -16384, 0}};
  DzDrawPict3(&dots.picture, &flat);
  EXPECT_EQ(Lit(), (Pixels{{80, 82}, {81, 82}, {80, 83}, {81, 83}}));
}

TEST_F(PictDraw3, GroundPictureFromBehindTheEyeIsClippedAtTheNearPlane) {
  // A strip on the ground 10 below the eye, from 100 behind it to 200 ahead, with a
  // centre line: its near part is clipped away, the rest fills the bottom of the view up
  // to 200 ahead (row 60 + trunc(10 / 200 * 113.137) = 65).
  Picture strip({"PICT2", "PLG", "COL 255 0 0", "VER -30 -100", "VER 30 -100", "VER 30 200", "VER -30 200", "ENDO",
                 "PLL", "COL 0 0 255", "VER 0 -100", "VER 0 200", "ENDO", "ENDPICT"});
  for (int queued = 0; queued < 2; queued++) {
    Clear();
    const DzPosAtt flat = {{0, -10, 0}, {0, -16384, 0}};
    if (queued) {
      EXPECT_EQ(DzQueuePict3(&strip.picture, &flat), 0);
      DzFlushRenderList();
    } else {
      DzDrawPict3(&strip.picture, &flat);
    }
    EXPECT_TRUE(Painted(40, 119, kRed)) << queued;
    EXPECT_TRUE(Painted(80, 119, {0, 0, 255})) << "the centre line runs to the bottom edge" << queued;
    EXPECT_TRUE(Painted(80, 70, {0, 0, 255})) << queued;
    EXPECT_TRUE(Painted(79, 67, kRed)) << queued;
    EXPECT_TRUE(Black(80, 63)) << "above the far end" << queued;
  }
}

}  // namespace
