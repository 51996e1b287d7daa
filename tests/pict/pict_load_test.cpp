// PICT2 loading: the header, element blocks and their defaults, the block layout with the
// bounding rectangle and element centres, files and line lists, and the texts that must
// fail without touching the caller's record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pict/pict.h"

namespace {

// Loads inline lines into a record that starts as a sentinel, so that a failed load can be
// seen to leave it alone; a loaded picture is freed at the end of the scope.
struct Loaded {
  int result;
  DzPicture picture;
  explicit Loaded(std::vector<const char*> lines) {
    lines.push_back(nullptr);
    picture = DzPicture{};
    picture.count = -7;
    result = DzLoadPictLines(&picture, lines.data());
  }
  ~Loaded() {
    if (result == 1) DzFreePict(&picture);
  }
};

std::vector<std::pair<float, float>> Points(const DzPictElement& e) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < e.pointCount; i++) out.push_back({e.points[i].x, e.points[i].y});
  return out;
}

TEST(PictLoad, FileWithThreeElementsKeepsOrderDefaultsAndRectangle) {
  DzPicture picture = {};
  ASSERT_EQ(DzLoadPictFile(&picture, CONTRAIL_TEST_DATA "/pict/marks.pct"), 1);
  ASSERT_EQ(picture.count, 3);
  const DzPictElement& dots = picture.elements[0];
  const DzPictElement& bar = picture.elements[1];
  const DzPictElement& triangle = picture.elements[2];
  EXPECT_EQ(dots.kind, DZ_PICT_DOTS);
  EXPECT_EQ(bar.kind, DZ_PICT_POLYGON);
  EXPECT_EQ(triangle.kind, DZ_PICT_POLYLINE);
  // Without COL an element is white, without DST its distance is 8000.
  EXPECT_EQ(dots.colour.red, 255);
  EXPECT_EQ(dots.colour.green, 255);
  EXPECT_EQ(dots.colour.blue, 255);
  EXPECT_FLOAT_EQ(dots.distance, 8000.0f);
  // Written red, green, blue; kept green, red, blue.
  EXPECT_EQ(bar.colour.red, 255);
  EXPECT_EQ(bar.colour.green, 0);
  EXPECT_EQ(triangle.colour.green, 255);
  EXPECT_EQ(triangle.colour.red, 0);
  EXPECT_FLOAT_EQ(bar.distance, 300.0f);
  EXPECT_EQ(Points(dots), (std::vector<std::pair<float, float>>{{0, 0}, {4, 0}, {0, 2}}));
  EXPECT_EQ(Points(triangle), (std::vector<std::pair<float, float>>{{1, 5}, {3, 5}, {2, 7}, {1, 5}}));
  // Centres are the averages of the points: (4/3, 2/3), (2, -2), (7/4, 22/4).
  EXPECT_FLOAT_EQ(dots.centreX, 4.0f / 3);
  EXPECT_FLOAT_EQ(dots.centreY, 2.0f / 3);
  EXPECT_FLOAT_EQ(bar.centreX, 2.0f);
  EXPECT_FLOAT_EQ(bar.centreY, -2.0f);
  EXPECT_FLOAT_EQ(triangle.centreX, 1.75f);
  EXPECT_FLOAT_EQ(triangle.centreY, 5.5f);
  EXPECT_FLOAT_EQ(picture.minX, -2);
  EXPECT_FLOAT_EQ(picture.minY, -3);
  EXPECT_FLOAT_EQ(picture.maxX, 6);
  EXPECT_FLOAT_EQ(picture.maxY, 7);
  EXPECT_FLOAT_EQ(picture.width, 8);
  EXPECT_FLOAT_EQ(picture.height, 10);
  // One block: the points follow the element array, element after element.
  EXPECT_EQ(static_cast<void*>(dots.points), static_cast<void*>(picture.elements + 3));
  EXPECT_EQ(bar.points, dots.points + 3);
  EXPECT_EQ(triangle.points, bar.points + 4);
  DzFreePict(&picture);
  EXPECT_EQ(picture.elements, nullptr);
  EXPECT_EQ(picture.count, 0);
}

TEST(PictLoad, HeaderCaseKeywordPrefixesAndEmptyPictures) {
  Loaded lower({"pict2 drawn by hand", "", "PLLINE", "VER 1 2", "ENDOBJ", "ENDPICTURE"});
  ASSERT_EQ(lower.result, 1);
  ASSERT_EQ(lower.picture.count, 1);
  EXPECT_EQ(lower.picture.elements[0].kind, DZ_PICT_POLYLINE);

  Loaded empty({"PICT2", "ENDPICT"});
  ASSERT_EQ(empty.result, 1);
  EXPECT_EQ(empty.picture.count, 0);
  EXPECT_EQ(empty.picture.width, 0);
  EXPECT_EQ(empty.picture.maxY, 0);

  // Elements without points: a zero rectangle, centred on the origin, not the
  // +-2147483648 starting values of the search.
  Loaded pointless({"PICT2", "PST", "ENDO", "ENDPICT"});
  ASSERT_EQ(pointless.result, 1);
  EXPECT_EQ(pointless.picture.minX, 0);
  EXPECT_EQ(pointless.picture.maxX, 0);
  EXPECT_EQ(pointless.picture.elements[0].centreX, 0);
}

TEST(PictLoad, ColourComponentsAreHeldToTheirRange) {
  Loaded loaded({"PICT2", "PLG", "COL 300 -5 128", "ENDO", "ENDPICT"});
  ASSERT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.picture.elements[0].colour.red, 255);
  EXPECT_EQ(loaded.picture.elements[0].colour.green, 0);
  EXPECT_EQ(loaded.picture.elements[0].colour.blue, 128);
}

TEST(PictLoad, FailuresLeaveTheRecordAlone) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"no text", {}},
      {"header not PICT2", {"PICT1", "ENDPICT"}},
      {"unknown picture keyword", {"PICT2", "CIRCLE", "ENDPICT"}},
      {"REM inside an element", {"PICT2", "PST", "REM a note", "ENDO", "ENDPICT"}},
      {"unknown element keyword", {"PICT2", "PST", "VERTEX", "ENDO", "ENDPICT"}},
      {"COL with two values", {"PICT2", "PST", "COL 1 2", "ENDO", "ENDPICT"}},
      {"VER with one value", {"PICT2", "PST", "VER 1", "ENDO", "ENDPICT"}},
      {"DST without a value", {"PICT2", "PST", "DST", "ENDO", "ENDPICT"}},
      {"text ends inside an element", {"PICT2", "PLG", "VER 0 0"}},
      {"text ends before ENDPICT", {"PICT2", "PST", "VER 0 0", "ENDO"}},
      {"coordinate not a number", {"PICT2", "PST", "VER nan 0", "ENDO", "ENDPICT"}},
      {"coordinate out of range", {"PICT2", "PST", "VER 0 1e30", "ENDO", "ENDPICT"}},
  };
  for (const Case& c : cases) {
    Loaded loaded(c.lines);
    EXPECT_EQ(loaded.result, 0) << c.name;
    EXPECT_EQ(loaded.picture.count, -7) << c.name;
    EXPECT_EQ(loaded.picture.elements, nullptr) << c.name;
  }
  DzPicture picture = {};
  EXPECT_EQ(DzLoadPictFile(&picture, CONTRAIL_TEST_DATA "/pict/truncated.pct"), 0);
  EXPECT_EQ(DzLoadPictFile(&picture, CONTRAIL_TEST_DATA "/pict/no_such_file.pct"), 0);
  EXPECT_EQ(picture.elements, nullptr);
}

}  // namespace
