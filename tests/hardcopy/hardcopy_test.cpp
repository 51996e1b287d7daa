// The EPS hard copy: the file's header, bounding box and trailer; 2D calls mirrored from
// drawing-area pixels to page points and clipped at the page's edge; colours as CMYK
// lines; what is dropped (a dot on the last column, a zero-length line); the 3D mirrors
// fed by the flush and the immediate calls, near-plane clipping included.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hardcopy/hardcopy.h"
#include "render/pipeline_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines after the prologue's "%%EndSetup" and before the trailer.
std::vector<std::string> Body(const std::string& text) {
  std::vector<std::string> all = Lines(text), body;
  bool inBody = false;
  for (const std::string& line : all) {
    if (line == "%%Trailer") break;
    if (inBody && !line.empty()) body.push_back(line);
    if (line == "%%EndSetup") inBody = true;
  }
  return body;
}

const DzColor kRed = {0, 255, 0};  // green, red, blue

class HardCopyTest : public PipelineTest {
 protected:
  // An 800 x 600 drawing on a page at most 500 points wide: 500 x 375, scale 0.625.
  void SetUp() override {
    Start(800, 600);
    path_ = std::string(CONTRAIL_OUT_DIR) + "/hardcopy_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".eps";
    std::remove(path_.c_str());
    ASSERT_EQ(DzEpsBegin(path_.c_str(), 500, 500), 1);
  }
  void TearDown() override { DzEpsEnd(); }
  std::string Finish() {
    EXPECT_EQ(DzEpsEnd(), 1);
    return ReadFile(path_);
  }
  std::string path_;
};

TEST_F(HardCopyTest, HeaderBoundingBoxPrologueAndTrailer) {
  const std::vector<std::string> lines = Lines(Finish());
  ASSERT_GT(lines.size(), 75u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-2.0 EPSF-2.0");
  EXPECT_EQ(lines[1], "%%BoundingBox: 50 215 550 590");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "%%BeginProlog");
  EXPECT_EQ(lines[67], "%%EndProlog");
  EXPECT_EQ(lines[70], "%%EndSetup");
  // The trailer: showpage and end each start with one blank.
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "%%Trailer", " showpage", "", " end"}));
}

TEST_F(HardCopyTest, LineFromCornerToCornerInPagePoints) {
  DzLine2({0, 0}, {799, 599}, kRed);
  // Page points (0, 0) and (499, 374); the page's y axis points up from 215.
  EXPECT_EQ(Body(Finish()), (std::vector<std::string>{"0.0 1.0 1.0 0.0 K", "0.0 1.0 1.0 0.0 k", "0 0 0 0 @w",
                                                      "50.00 590.00 m", "549.00 216.00 L", "S"}));
}

TEST_F(HardCopyTest, WhatFallsOffThePageIsDroppedOrClamped) {
  DzDot2({799, 300}, kRed);   // page x 499: the last column writes nothing
  DzLine2({100, 100}, {100, 100}, kRed);  // zero length: the clipper drops it
  DzText2({-5, 10}, "gone", kRed);
  EXPECT_TRUE(Body(Finish()).empty());
}

TEST_F(HardCopyTest, BoxCornersInEitherOrderWriteOneRectangle) {
  DzBox2({30, 40}, {10, 20}, kRed);
  DzBox2({10, 20}, {30, 40}, kRed);
  const std::vector<std::string> body = Body(Finish());
  ASSERT_EQ(body.size(), 18u);
  // (10, 20)-(30, 40) scaled: (6, 12)-(18, 25).
  EXPECT_EQ(std::vector<std::string>(body.begin() + 3, body.begin() + 9),
            (std::vector<std::string>{"56.00 578.00 m", "68.00 578.00 L", "68.00 565.00 L", "56.00 565.00 L",
                                      "56.00 578.00 L", "B"}));
  EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + 9),
            std::vector<std::string>(body.begin() + 9, body.end()));
}

TEST_F(HardCopyTest, PolygonClippedAtThePageEdge) {
  // Scaled: (437, 62) .. (562, 187); the page ends at x 499 (549 on the page).
  const DzPoint2 square[4] = {{700, 100}, {900, 100}, {900, 300}, {700, 300}};
  DzPolygon2(4, square, kRed);
  const std::vector<std::string> body = Body(Finish());
  ASSERT_GE(body.size(), 8u);
  EXPECT_EQ(body.back(), "B");
  // The outline's corners, each once, whatever vertex the clipper starts from.
  std::vector<std::string> points;
  for (size_t i = 3; i + 1 < body.size(); ++i) points.push_back(body[i].substr(0, body[i].size() - 2));
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  EXPECT_EQ(points, (std::vector<std::string>{"487.00 403.00", "487.00 528.00", "549.00 403.00", "549.00 528.00"}));
}

TEST_F(HardCopyTest, TextIsEscapedAndClearScreenPaintsThePageBlack) {
  DzClearScreen();
  DzText2({80, 160}, "a(b)c\\", kRed);
  const std::vector<std::string> body = Body(Finish());
  ASSERT_EQ(body.size(), 14u);
  EXPECT_EQ(body[0], "1.0 1.0 1.0 0.0 K");  // black: full ink of every colour
  EXPECT_EQ(body[4], "549.00 590.00 L");     // the page's far corner (499, 0)
  EXPECT_EQ(std::vector<std::string>(body.begin() + 9, body.end()),
            (std::vector<std::string>{"0.0 1.0 1.0 0.0 K", "0.0 1.0 1.0 0.0 k", "/Times-Roman 333 z",
                                      "100.00 490.00 (a\\(b\\)c\\\\) @t", "T"}));
}

TEST_F(HardCopyTest, QueuedAndImmediate3DLinesReachThePage) {
  // Default projection: centre (400, 300), magnification 565.685.
  const DzVector a = {-10, 0, 20}, b = {10, 0, 20};
  EXPECT_EQ(DzLine3(&a, &b, kRed), 0);
  DzFlushRenderList();
  // From (0, 1, 0) to (0, 1, 10): clipped at z 2.5, the near end is y 300 - 226 = 74, the
  // far end 300 - 56 = 244; x 400. Page: (250, 46) and (250, 152).
  const DzVector c = {0, 1, 0}, d = {0, 1, 10};
  DzLine3Now(&c, &d, kRed);
  const std::string text = Finish();
  // (118, 300) and (682, 300) scaled: (73, 187) and (426, 187).
  EXPECT_NE(text.find("123.00 403.00 m\n476.00 403.00 L\nS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("300.00 544.00 m\n300.00 438.00 L\nS\n"), std::string::npos) << text;
}

TEST(HardCopy, OneAtATimeAndUnwritablePaths) {
  BindHeadless(800, 600, 16);
  const std::string path = std::string(CONTRAIL_OUT_DIR) + "/hardcopy_once.eps";
  EXPECT_EQ(DzEpsBegin("/nonexistent-folder/page.eps", 500, 500), 0);
  EXPECT_EQ(DzEpsIsOpen(), 0);
  DzLine2({0, 0}, {10, 10}, kRed);  // no hard copy: nothing happens
  ASSERT_EQ(DzEpsBegin(path.c_str(), 500, 500), 1);
  EXPECT_EQ(DzEpsBegin(path.c_str(), 400, 400), 0);
  EXPECT_EQ(DzEpsEnd(), 1);
  EXPECT_EQ(DzEpsEnd(), 0);
  EXPECT_EQ(DzEpsLine2({0, 0}, {10, 10}, kRed), 0);
  // The writer on a missing record.
  EXPECT_EQ(DzEpsLine(nullptr, 0, 0, 1, 1, 0, 0, 0), -1);
  EXPECT_EQ(DzEpsClose(nullptr), -1);
}

}  // namespace
