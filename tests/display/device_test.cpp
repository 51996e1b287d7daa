// Binding to headless windows: drawing size, frame-buffer geometry and depth, the
// copy of the frame into the window, the default projection, frame-buffer failure and
// the 8-bit test patterns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/support.h"

namespace {

struct Geometry {
  const char* name;
  int windowWidth, windowHeight, displayBits;
  int drawWidth, drawHeight, fbWidth, fbBits;
  int blitX, blitY;
};
// The window rectangle is width x height as Win32 reports it; the drawing adds one.
const Geometry kGeometries[] = {
    {"1024x768 window", 1024, 768, 16, 800, 600, 1024, 16, 112, 84},
    {"152x112 preview", 152, 112, 8, 153, 113, 256, 8, 0, 0},
    {"640x480 on 24 bits", 640, 480, 24, 641, 481, 1024, 16, 0, 0},
    {"511x300 on 32 bits", 511, 300, 32, 512, 301, 512, 16, 0, 0},
    {"1024x768 on 8 bits", 1024, 768, 8, 800, 600, 1024, 8, 112, 84},
    {"3x2", 3, 2, 8, 4, 3, 8, 8, 0, 0},
};

PfWindow OpenWindow(const Geometry& g) {
  PfHeadlessConfig config;
  config.width = g.windowWidth;
  config.height = g.windowHeight;
  config.displayBits = g.displayBits;
  return PfHeadlessOpen(config);
}

TEST(Device, BindingSizesDrawingAndFrameBuffer) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.name);
    PfWindow window = OpenWindow(g);
    DzBindWindow(window);
    EXPECT_EQ(DzBoundWindow(), window);
    int width = 0, height = 0;
    DzGetScreenSize(&width, &height);
    EXPECT_EQ(width, g.drawWidth);
    EXPECT_EQ(height, g.drawHeight);

    DzFrameBuffer fb;
    DzGetFrameBuffer(&fb);
    ASSERT_EQ(fb.valid, 1);
    EXPECT_EQ(fb.width, g.fbWidth);
    EXPECT_EQ(fb.height, g.drawHeight);
    EXPECT_EQ(fb.bitsPerPixel, g.fbBits);
    EXPECT_EQ(fb.rows[0], fb.pixels);
    EXPECT_EQ(fb.rows[fb.height - 1] - fb.rows[0], long(fb.height - 1) * fb.width * fb.bitsPerPixel / 8);
    EXPECT_EQ(fb.spanTop, 0);
    EXPECT_EQ(fb.spanBottom, 0);
    bool spansEmpty = true, black = true;
    for (int y = 0; y < fb.height; ++y) {
      spansEmpty = spansEmpty && fb.spans[y * DZ_SPAN_INTS] == 0;
      for (int x = 0; x < fb.width; ++x) black = black && PixelValue(&fb, x, y) == 0;
    }
    EXPECT_TRUE(spansEmpty);
    EXPECT_TRUE(black);
  }
}

void Put(DzFrameBuffer* fb, int x, int y, DzColor color) {
  unsigned value = ColorValue(fb, color);
  if (fb->bitsPerPixel == 8)
    fb->rows[y][x] = (unsigned char)value;
  else
    reinterpret_cast<unsigned short*>(fb->rows[y])[x] = (unsigned short)value;
}

// The window image at (x, y), or "outside" when the window has no such pixel.
std::string WindowPixel(int x, int y) {
  int width, height;
  const unsigned char* image = PfHeadlessImage(&width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) return "outside";
  const unsigned char* p = image + (size_t(y) * width + x) * 3;
  // 5-bit channels may come back as 248 rather than 255: round to the nearest of 0/255.
  auto level = [](int c) { return c < 8 ? std::string("0") : c > 247 ? std::string("255") : std::to_string(c); };
  return level(p[0]) + "," + level(p[1]) + "," + level(p[2]);
}

// As --no-scale has it: the drawing pixel for pixel, centred.
TEST(Device, BlitCopiesTheDrawingCentred) {
  const DzColor green = {255, 0, 0}, red = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255};
  PfSetScaleFrames(0);
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.name);
    DzBindWindow(OpenWindow(g));
    DzFrameBuffer* fb = DzFrameBufferPtr();
    ASSERT_EQ(fb->valid, 1);
    int w = g.drawWidth, h = g.drawHeight;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < fb->width; ++x) Put(fb, x, y, x < w ? green : white);  // past the drawing: white
    Put(fb, 0, 0, red);
    Put(fb, w - 1, h - 1, blue);

    long frames = PfHeadlessFrameCount();
    DzBlitFrame();
    EXPECT_EQ(PfHeadlessFrameCount(), frames + 1);

    int x = g.blitX, y = g.blitY;
    EXPECT_EQ(WindowPixel(x, y), "255,0,0") << "top-left drawing pixel";
    EXPECT_EQ(WindowPixel(x + 1, y), "0,255,0");
    if (x + w - 1 < g.windowWidth && y + h - 1 < g.windowHeight) {
      EXPECT_EQ(WindowPixel(x + w - 1, y + h - 1), "0,0,255") << "bottom-right drawing pixel";
    } else {
      EXPECT_EQ(WindowPixel(g.windowWidth - 1, g.windowHeight - 1), "0,255,0") << "window cuts the drawing";
    }
    if (x > 0) {
      EXPECT_EQ(WindowPixel(x - 1, y), "0,0,0") << "left of the frame";
      EXPECT_EQ(WindowPixel(x, y - 1), "0,0,0") << "above the frame";
      EXPECT_EQ(WindowPixel(x + w, y + 1), "0,0,0") << "columns past the drawing";
    }
  }
}

// A window larger than the drawing is filled: the 800 x 600 drawing scaled up as far as
// the window allows with its aspect kept, centred, black round it. 1600 x 1200 is a whole
// factor (each pixel a 2 x 2 block, exactly); 1920 x 1080 is 1.8 (1440 x 1080 from column
// 240, smoothed); 1000 x 620 is held by its height (826 x 620 from column 87).
TEST(Device, BlitScalesTheDrawingToFillTheWindow) {
  const DzColor red = {0, 255, 0}, blue = {0, 0, 255};
  struct Row {
    const char* name;
    int windowWidth, windowHeight;
    int x, y, width, height;
  } rows[] = {
      {"whole factor", 1600, 1200, 0, 0, 1600, 1200},
      {"wide screen", 1920, 1080, 240, 0, 1440, 1080},
      {"held by the height", 1000, 620, 87, 0, 826, 620},
  };
  PfSetScaleFrames(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PfHeadlessConfig config;
    config.width = row.windowWidth;
    config.height = row.windowHeight;
    DzBindWindow(PfHeadlessOpen(config));
    DzFrameBuffer* fb = DzFrameBufferPtr();
    // Left half red, right half blue.
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) Put(fb, x, y, x < 400 ? red : blue);
    DzBlitFrame();
    const int right = row.x + row.width - 1, bottom = row.height - 1;
    EXPECT_EQ(WindowPixel(row.x, 0), "255,0,0") << "the picture's top-left corner";
    EXPECT_EQ(WindowPixel(right, bottom), "0,0,255") << "the picture's bottom-right corner";
    EXPECT_EQ(WindowPixel(row.x + row.width / 4, row.height / 2), "255,0,0");
    EXPECT_EQ(WindowPixel(row.x + 3 * row.width / 4, row.height / 2), "0,0,255");
    if (row.x > 0) {
      EXPECT_EQ(WindowPixel(row.x - 1, 0), "0,0,0") << "left of the picture";
      EXPECT_EQ(WindowPixel(right + 1, bottom), "0,0,0") << "right of the picture";
    }
  }
  // At the whole factor the edge between the halves stays sharp: columns 799 and 800.
  PfHeadlessConfig config;
  config.width = 1600;
  config.height = 1200;
  DzBindWindow(PfHeadlessOpen(config));
  DzFrameBuffer* fb = DzFrameBufferPtr();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) Put(fb, x, y, x < 400 ? red : blue);
  DzBlitFrame();
  EXPECT_EQ(WindowPixel(799, 600), "255,0,0");
  EXPECT_EQ(WindowPixel(800, 600), "0,0,255");
}

TEST(FrameBuffer, FailureAndDestructionLeaveItInvalid) {
  DzFrameBuffer* fb = BindHeadless(64, 48, 16);
  ASSERT_EQ(fb->valid, 1);

  DzFrameBuffer failed;
  std::memset(&failed, 0x5A, sizeof failed);
  EXPECT_EQ(DzCreateFrameBuffer(&failed, DzBoundWindow(), 64, 0, 16), 1) << "no rows";
  EXPECT_EQ(failed.valid, 0);
  EXPECT_EQ(DzDestroyFrameBuffer(&failed), 0);
  EXPECT_EQ(DzDestroyFrameBuffer(nullptr), 0);

  DzDestroyDevice();
  EXPECT_EQ(fb->valid, 0);
  DzDestroyDevice();  // a second destruction does nothing
  long frames = PfHeadlessFrameCount();
  DzBlitFrame();
  EXPECT_EQ(PfHeadlessFrameCount(), frames) << "an invalid frame buffer is never copied";
  for (auto pattern : {DzTestPatternBlocks, DzTestPatternGradient, DzTestPatternBands}) EXPECT_EQ(pattern(fb), 0);
}

TEST(FrameBuffer, OwnFrameBufferOfChosenSize) {
  DzFrameBuffer* library = BindHeadless(64, 48, 8);
  DzFrameBuffer own;
  ASSERT_EQ(DzCreateFrameBuffer(&own, DzBoundWindow(), 9, 5, 0), 0) << "8-bit display";
  EXPECT_EQ(own.width, 16);
  EXPECT_EQ(own.height, 5);
  EXPECT_EQ(own.bitsPerPixel, 8);
  EXPECT_NE(own.spans, library->spans);
  EXPECT_EQ(DzDestroyFrameBuffer(&own), 0);
  EXPECT_EQ(own.valid, 0);
  ASSERT_EQ(DzCreateFrameBuffer(&own, DzBoundWindow(), 512, 3, 16), 0) << "512 stays 512";
  EXPECT_EQ(own.width, 512);
  EXPECT_EQ(own.bitsPerPixel, 16);
  DzDestroyFrameBuffer(&own);
}

TEST(FrameBuffer, TestPatterns) {
  // A 256 x 113 frame buffer: blocks are 16 columns wide, rows change block every 7 or 8.
  DzFrameBuffer* fb = BindHeadless(153, 113, 8);
  ASSERT_EQ(fb->width, 256);
  auto index = [](DzColor c) {
    unsigned char v;
    DzColorToIndex(&v, c);
    return int(v);
  };
  struct Case {
    const char* name;
    int (*pattern)(DzFrameBuffer*);
    int x, y, want;
  };
  const Case cases[] = {
      {"blocks origin", DzTestPatternBlocks, 0, 0, 0},
      {"blocks next column block", DzTestPatternBlocks, 16, 0, 1},
      {"blocks last column block", DzTestPatternBlocks, 255, 0, 15},
      {"blocks row 7 still first band", DzTestPatternBlocks, 0, 7, 0},
      {"blocks row 8 second band", DzTestPatternBlocks, 0, 8, 16},
      {"blocks inner", DzTestPatternBlocks, 100, 60, 134},
      {"blocks far corner", DzTestPatternBlocks, 255, 112, 255},
      {"gradient origin: green", DzTestPatternGradient, 0, 0, index({255, 0, 0})},
      {"gradient middle", DzTestPatternGradient, 128, 56, index({128, 126, 127})},
      {"gradient far corner", DzTestPatternGradient, 255, 112, index({1, 252, 254})},
      {"bands top: black", DzTestPatternBands, 200, 0, index({0, 0, 0})},
      {"bands k=2: red", DzTestPatternBands, 0, 29, index({0, 255, 0})},
      {"bands k=4: green", DzTestPatternBands, 255, 57, index({255, 0, 0})},
      {"bands k=5: green and blue", DzTestPatternBands, 10, 71, index({255, 0, 255})},
      {"bands bottom: white", DzTestPatternBands, 0, 112, index({255, 255, 255})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pattern(fb), 0);
    EXPECT_EQ(int(fb->rows[c.y][c.x]), c.want) << c.name << " at (" << c.x << "," << c.y << ")";
  }
}

}  // namespace
