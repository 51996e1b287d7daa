// The image renderer: defaults and setters; pixel coverage, depth and colour of a flat
// polygon worked by hand; per-pixel lighting at a point where every term is known; the
// poll callback; polygons that draw nothing; the line walk; dots, spheres and smooth
// triangles; and the image-render mode, where the library's queued 3D calls and 2D
// family land in a depth-tested image that is written as a file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "image/image.h"
#include "render/pipeline_fixture.h"
#include "render/upcalls.h"

inline std::ostream& operator<<(std::ostream& out, const DzColor& c) {
  return out << "(g " << c.green << ", r " << c.red << ", b " << c.blue << ")";
}
inline bool operator==(const DzColor& a, const DzColor& b) {
  return a.green == b.green && a.red == b.red && a.blue == b.blue;
}

namespace {

struct Pixel {
  int x, y, red, green, blue;
  float depth;
};
std::vector<Pixel> gPixels;
void Record(int, int x, int y, int red, int green, int blue, float depth) { gPixels.push_back({x, y, red, green, blue, depth}); }
int gPolls;
int PollStop() {
  ++gPolls;
  return 1;
}
int PollCount() {
  ++gPolls;
  return 0;
}

// A square of side 2h in the plane z, corners in the given order (counter-clockwise on
// the screen), centred on the camera's axis.
std::vector<DzVector> Square(float h, float z, float dx = 0, float dy = 0) {
  return {{dx - h, dy - h, z}, {dx + h, dy - h, z}, {dx + h, dy + h, z}, {dx - h, dy + h, z}};
}

class ImageRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    DzImageInit();
    DzImageSetPixelCallback(Record);
    gPixels.clear();
    gPolls = 0;
  }
};

TEST_F(ImageRenderer, DefaultsAndSetters) {
  float focal, nearDistance, ambient, diffuse, specular, exponent;
  int x0, y0, x1, y1, cx, cy, lighting;
  DzImageGetProjection(&focal, &nearDistance);
  DzImageGetWindow(&x0, &y0, &x1, &y1, &cx, &cy);
  DzImageGetShading(&ambient, &diffuse, &specular, &exponent);
  DzImageGetLighting(&lighting);
  EXPECT_EQ(focal, 64.0f);
  EXPECT_EQ(nearDistance, 5.0f);
  EXPECT_EQ((std::vector<int>{x0, y0, x1, y1, cx, cy}), (std::vector<int>{0, 0, 639, 479, 320, 240}));
  EXPECT_EQ((std::vector<float>{ambient, diffuse, specular, exponent}), (std::vector<float>{0.3f, 0.8f, 0.8f, 60.0f}));
  EXPECT_EQ(lighting, 1);
  DzImageSetLighting(0);
  DzImageSetLighting(2);  // ignored
  DzImageGetLighting(&lighting);
  EXPECT_EQ(lighting, 0);
  DzImageGetWindow(nullptr, nullptr, &x1, nullptr, nullptr, &cy);  // nulls are skipped
  EXPECT_EQ(x1, 639);
  EXPECT_EQ(cy, 240);
}

// Side 100 at z = 100 with focal 64 about (320, 240): pixel corners (288, 272), (352, 272),
// (352, 208), (288, 208). Columns 288..351 (a span's right end is outside), rows 208..272
// (both horizontal edges' rows have the two vertical crossings): 64 x 65 pixels, all at
// depth 100, in the unlit colour.
TEST_F(ImageRenderer, FlatPolygonCoverageAndDepth) {
  DzImageSetLighting(0);
  const auto square = Square(50, 100);
  EXPECT_EQ(DzImagePolygon(4, square.data(), {20, 10, 30}), 1);
  ASSERT_EQ(gPixels.size(), 64u * 65u);
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (const Pixel& p : gPixels) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    EXPECT_EQ(p.depth, 100.0f);
    ASSERT_EQ((std::vector<int>{p.red, p.green, p.blue}), (std::vector<int>{10, 20, 30})) << "red, green, blue order";
  }
  EXPECT_EQ((std::vector<int>{minX, maxX, minY, maxY}), (std::vector<int>{288, 351, 208, 272}));
}

// The pixel at the centre of the window looks straight at the square's centre (0, 0, 100).
// Light at the camera: N.L and N.V have opposite signs, diffuse 1, and the half vector
// unit(L) - unit(V) = (0, 0, -2) is along N, so the highlight is 1. With ambient 0.25,
// diffuse weight 0.5 and no specular, channel c becomes trunc(0.75 c) (the 1/255 factor
// times 255 is just above 1). Light behind the square: the ambient term only.
TEST_F(ImageRenderer, PerPixelLightingAtTheCentre) {
  DzImageSetShading(0.25f, 0.5f, 0.0f, 60.0f);
  DzImageSetDepthTest(DZ_DEPTH_TEST_ON);
  const auto square = Square(50, 100);
  const struct {
    const char* name;
    DzVector light;
    std::vector<int> want;  // red, green, blue
  } cases[] = {
      {"light at the camera", {0, 0, 0}, {150, 60, 3}},
      {"light behind the square", {0, 0, 500}, {50, 20, 1}},
  };
  for (const auto& c : cases) {
    gPixels.clear();
    DzImageSetLight(&c.light);
    DzImagePolygon(4, square.data(), {80, 200, 4});
    bool found = false;
    for (const Pixel& p : gPixels)
      if (p.x == 320 && p.y == 240) {
        found = true;
        EXPECT_EQ((std::vector<int>{p.red, p.green, p.blue}), c.want) << c.name;
      }
    EXPECT_TRUE(found) << c.name;
  }
  // Specular alone at the centre: 0.8 x 1 x 255 = 204 on every channel of black.
  DzImageSetShading(0.0f, 0.0f, 0.8f, 60.0f);
  const DzVector atCamera = {0, 0, 0};
  DzImageSetLight(&atCamera);
  gPixels.clear();
  DzImagePolygon(4, square.data(), {0, 0, 0});
  for (const Pixel& p : gPixels) {
    if (p.x == 320 && p.y == 240) {
      EXPECT_EQ((std::vector<int>{p.red, p.green, p.blue}), (std::vector<int>{204, 204, 204}));
    }
  }
}

TEST_F(ImageRenderer, PolygonsThatDrawNothing) {
  std::vector<DzVector> many;
  for (int i = 0; i < 65; ++i) many.push_back({float(i % 7), float(i / 7), 100});
  const auto behind = Square(50, 3);  // wholly nearer than the near distance 5
  const auto outside = Square(10, 100, 5000, 0);
  EXPECT_EQ(DzImagePolygon(65, many.data(), {255, 255, 255}), 1);
  EXPECT_EQ(DzImagePolygon(4, behind.data(), {255, 255, 255}), 1);
  EXPECT_EQ(DzImagePolygon(4, outside.data(), {255, 255, 255}), 1);
  // Facing away from the camera (normal along +z, the viewing direction).
  const DzVector away = {0, 0, 1};
  const auto square = Square(50, 100);
  EXPECT_EQ(DzImagePolygonFacing(4, square.data(), &away, {255, 255, 255}), 1);
  // A smooth triangle of no area.
  const DzVector flat[3] = {{0, 0, 100}, {10, 0, 100}, {20, 0, 100}};
  const DzVector normals[3] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  EXPECT_EQ(DzImagePolygonSmooth(3, flat, normals, {255, 255, 255}), 1);
  EXPECT_TRUE(gPixels.empty());
}

TEST_F(ImageRenderer, PollCallbackAbortsBeforeAnyPixel) {
  DzImageSetPollCallback(PollStop);
  const auto square = Square(50, 100);
  const DzVector toward = {0, 0, -1};
  const DzVector normals[4] = {toward, toward, toward, toward};
  EXPECT_EQ(DzImagePolygon(4, square.data(), {1, 2, 3}), 0);
  EXPECT_EQ(DzImagePolygonFacing(4, square.data(), &toward, {1, 2, 3}), 0);
  EXPECT_EQ(DzImagePolygonSmooth(4, square.data(), normals, {1, 2, 3}), 0);
  EXPECT_TRUE(gPixels.empty());
  EXPECT_EQ(gPolls, 3);

  // A poll that lets everything through is asked once per polygon and once per box pixel:
  // the box is 65 x 65 pixels.
  DzImageSetPollCallback(PollCount);
  gPolls = 0;
  DzImagePolygon(4, square.data(), {1, 2, 3});
  EXPECT_EQ(gPolls, 1 + 65 * 65);
}

// An unlit smooth square covers what the flat one covers: its two triangles leave no gap
// along the shared diagonal; at most their apex pixels stand out.
TEST_F(ImageRenderer, SmoothPolygonCoversTheFlatOne) {
  DzImageSetLighting(0);
  const auto square = Square(50, 100);
  DzImagePolygon(4, square.data(), {1, 2, 3});
  std::map<std::pair<int, int>, int> flat;
  for (const Pixel& p : gPixels) flat[{p.x, p.y}] = 1;
  gPixels.clear();
  const DzVector toward = {0, 0, -1};
  const DzVector normals[4] = {toward, toward, toward, toward};
  DzImagePolygonSmooth(4, square.data(), normals, {1, 2, 3});
  std::map<std::pair<int, int>, int> smooth;
  for (const Pixel& p : gPixels) {
    smooth[{p.x, p.y}] = 1;
    EXPECT_NEAR(p.depth, 100.0f, 1e-3);
  }
  size_t outside = 0;
  for (const auto& [pixel, one] : smooth) outside += flat.count(pixel) ? 0 : 1;
  size_t missing = 0;
  for (const auto& [pixel, one] : flat) missing += smooth.count(pixel) ? 0 : 1;
  EXPECT_EQ(missing, 0u) << "no gap between the two triangles";
  // A triangle's apex on a row of its own is the left end of an empty span and counts.
  EXPECT_LE(outside, 2u);
}

// The walk of a shallow and of a vertical line on a 1:1 image, in the renderer's own
// window: its end pixel is drawn only for horizontal and vertical runs.
TEST_F(ImageRenderer, DotsSpheresAndLines) {
  DzImageSetWindow(0, 0, 639, 479, 320, 240);
  DzImageDot(&Square(0, 64)[0], {9, 0, 0});  // projects to (320, 240)
  ASSERT_EQ(gPixels.size(), 4u);
  EXPECT_EQ((std::vector<int>{gPixels[0].x, gPixels[0].y, gPixels[3].x, gPixels[3].y}), (std::vector<int>{320, 240, 321, 241}));
  EXPECT_EQ(gPixels[0].green, 9);

  // Radius 10 at z = 64: a disc of pixel radius 10; rows -10..10 hold 2 trunc(sqrt(100 - dy^2)) + 1.
  gPixels.clear();
  const DzVector centre = {0, 0, 64};
  DzImageSphere(&centre, 10, {1, 1, 1});
  size_t want = 0;
  for (int dy = -10; dy <= 10; ++dy) want += 2 * size_t(std::sqrt(100.0 - dy * dy)) + 1;
  EXPECT_EQ(gPixels.size(), want);

  // From (0, 0, 64) to (4, 1, 64) in camera space: pixels (320, 240) to (324, 239).
  gPixels.clear();
  const DzVector a = {0, 0, 64}, b = {4, 1, 64};
  DzImageLine(&a, &b, {1, 1, 1});
  std::vector<std::pair<int, int>> walked;
  for (const Pixel& p : gPixels) walked.push_back({p.x, p.y});
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{320, 240}, {321, 240}, {322, 239}, {323, 239}}));
  for (const Pixel& p : gPixels) EXPECT_NEAR(p.depth, 64.0f, 1e-3);
  gPixels.clear();
  const DzVector c = {0, 0, 64}, d = {0, -3, 64};
  DzImageLine(&c, &d, {1, 1, 1});
  walked.clear();
  for (const Pixel& p : gPixels) walked.push_back({p.x, p.y});
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{320, 240}, {320, 241}, {320, 242}, {320, 243}}));
}

// --- the image-render mode ----------------------------------------------------------------------------
class ImageMode : public PipelineTest {
 protected:
  void SetUp() override {
    Start(640, 480);
    DzImageInit();
  }
  void TearDown() override { DzImageEnd(); }
  static DzColor At(int x, int y) { return DzImageGetBuffer()->rows[y].colours[x]; }
};

// A red square at z = 100 in front of a larger green one at z = 200: the centre is red
// and the green one's corner region green, in either order of queuing.
TEST_F(ImageMode, NearerPolygonWinsInEitherOrder) {
  const DzColor red = {0, 255, 0}, green = {255, 0, 0};
  const auto nearSquare = Square(20, 100), farSquare = Square(100, 200);
  for (bool nearFirst : {true, false}) {
    ASSERT_EQ(DzImageBegin("unused.ppm", -1, 640, 480), 1);
    DzImageSetLighting(0);
    DzSetShadMode(DZ_SHADE_FLAT);
    SetEye({{0, 0, 0}, {0, 0, 0}});
    if (nearFirst) {
      DzPolygon3(4, nearSquare.data(), red);
      DzPolygon3(4, farSquare.data(), green);
    } else {
      DzPolygon3(4, farSquare.data(), green);
      DzPolygon3(4, nearSquare.data(), red);
    }
    // focal 452 (the projection's magnification 452.548 truncated): the near square spans
    // 320 +- 90, the far one 320 +- 226.
    EXPECT_EQ(At(320, 240), red) << "near first " << nearFirst;
    EXPECT_EQ(At(320 + 150, 240), green) << "near first " << nearFirst;
    EXPECT_EQ(At(5, 5), (DzColor{0, 0, 0})) << "outside both";
    EXPECT_EQ(DzImageEnd(), 0) << "a format that names no file writes none";
  }
}

// Two triangles of the same outline cross in depth: the blue one tilts (z = 100 + x / 2),
// the yellow one stands at z = 100. Left of the centre blue is nearer, right of it yellow,
// whichever is queued first. The pixels 20 to each side of the centre, 10 below it, look
// along (+-20, -10, 452): blue meets them at z = 97.8 on the left, 102.3 on the right.
TEST_F(ImageMode, CrossingTrianglesShareThePixelsByDepth) {
  const DzColor blue = {0, 0, 255}, yellow = {255, 255, 0};
  const DzVector tilted[3] = {{-50, -50, 75}, {50, -50, 125}, {0, 50, 100}};
  const DzVector upright[3] = {{-50, -50, 100}, {50, -50, 100}, {0, 50, 100}};
  for (bool tiltedFirst : {true, false}) {
    ASSERT_EQ(DzImageBegin("unused.ppm", -1, 640, 480), 1);
    DzImageSetLighting(0);
    DzSetShadMode(DZ_SHADE_FLAT);
    SetEye({{0, 0, 0}, {0, 0, 0}});
    DzPolygon3(3, tiltedFirst ? tilted : upright, tiltedFirst ? blue : yellow);
    DzPolygon3(3, tiltedFirst ? upright : tilted, tiltedFirst ? yellow : blue);
    EXPECT_EQ(At(300, 250), blue) << "tilted first " << tiltedFirst;
    EXPECT_EQ(At(340, 250), yellow) << "tilted first " << tiltedFirst;
    DzImageEnd();
  }
}

// The 2D family mirrors into the image scaled from the drawing area (640 x 480) to the
// image (320 x 240), and the file is written when the mode ends.
TEST_F(ImageMode, TwoDimensionalMirrorAndFile) {
  const std::string path = testing::TempDir() + "mirror.ppm";
  ASSERT_EQ(DzImageBegin(path.c_str(), DZ_IMAGE_PPM, 320, 240), 1);
  EXPECT_NE(DzImageHooksOn(), nullptr);
  DzBox2({100, 100}, {199, 149}, {0, 0, 255});  // blue, image cells (50, 50)..(99, 74)
  EXPECT_EQ(At(50, 50), (DzColor{0, 0, 255}));
  EXPECT_EQ(At(99, 74), (DzColor{0, 0, 255}));
  EXPECT_EQ(At(100, 74), (DzColor{0, 0, 0}));
  DzLine2({-100, 0}, {1000, 0}, {255, 0, 0});  // clipped to the image, row 0
  EXPECT_EQ(At(0, 0), (DzColor{255, 0, 0}));
  EXPECT_EQ(At(319, 0), (DzColor{255, 0, 0}));
  ASSERT_EQ(DzImageEnd(), 1);
  EXPECT_EQ(DzImageHooksOn(), nullptr);
  EXPECT_EQ(DzImageGetBuffer(), nullptr);
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<unsigned char> bytes(15 + 320 * 240 * 3 + 1);
  const size_t n = fread(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  ASSERT_EQ(n, 15u + 320 * 240 * 3) << "P6\\n320 240\\n255\\n and the pixels";
  const size_t cell = 15 + (size_t(50) * 320 + 50) * 3;
  EXPECT_EQ((std::vector<int>{bytes[cell], bytes[cell + 1], bytes[cell + 2]}), (std::vector<int>{0, 0, 255}));

  // Starting over while the mode is on ends it, without a file.
  ASSERT_EQ(DzImageBegin(path.c_str(), DZ_IMAGE_PPM, 8, 8), 1);
  remove(path.c_str());
  DzImageInit();
  EXPECT_EQ(DzImageHooksOn(), nullptr);
  EXPECT_EQ(DzImageGetBuffer(), nullptr);
  EXPECT_EQ(fopen(path.c_str(), "rb"), nullptr);

  const std::string tooLong(300, 'x');
  EXPECT_EQ(DzImageBegin(tooLong.c_str(), DZ_IMAGE_PPM, 10, 10), 0);
  EXPECT_EQ(DzImageHooksOn(), nullptr);
}

// The backdrop's ground and sky polygons land in the image scaled to it: level eye, the
// horizon through the middle row.
TEST_F(ImageMode, BackdropFillsTheImage) {
  ASSERT_EQ(DzImageBegin("unused.ppm", -1, 320, 240), 1);
  SetEye({{0, 100, 0}, {0, 0, 0}});
  const DzColor ground = {120, 60, 10}, sky = {90, 30, 240};
  DzDrawBackdrop(ground, sky);
  EXPECT_EQ(At(10, 10), sky);
  EXPECT_EQ(At(300, 100), sky);
  EXPECT_EQ(At(10, 230), ground);
  EXPECT_EQ(At(300, 140), ground);
}

}  // namespace
