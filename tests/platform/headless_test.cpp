// The headless backend: the virtual window, blit conversion of 8- and 16-bit surfaces,
// the virtual clock, the end of a run by frames and by seconds, and the frame dumps.
#include <gtest/gtest.h>
#include <string.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/headless.h"
#include "platform/text.h"

namespace {

// Compared member by member through the defaulted operator, so a table row can be checked against
// a pixel in one EXPECT_EQ and its channels printed on failure.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The headless image is packed three bytes per pixel with rows exactly width pixels long, so pixel
// (x, y) starts at byte (y * width + x) * 3; in a 7-wide window, (2, 1) starts at byte 27.
Rgb ImageAt(int x, int y) {
  int width, height;
  const unsigned char* image = PfHeadlessImage(&width, &height);
  const unsigned char* p = image + (y * width + x) * 3;
  return {p[0], p[1], p[2]};
}

// Rows lie stride bytes apart, so the row start is found in bytes and the column is then indexed
// in 16-bit units; with stride 8, (3, 0) writes bytes 6 and 7. The values are 5:5:5, with red in
// bits 10 to 14, green in bits 5 to 9 and blue in bits 0 to 4.
void Put16(unsigned char* pixels, int stride, int x, int y, unsigned value) {
  reinterpret_cast<unsigned short*>(pixels + y * stride)[x] = static_cast<unsigned short>(value);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// mkdtemp fills in the XXXXXX and creates the directory; if that fails, the dumps go straight into
// /tmp.
std::string TempDir() {
  char pattern[] = "/tmp/contrail_platform_XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

TEST(HeadlessWindow, ReportsItsRectangleDepthAndHalftone) {
  PfHeadlessConfig config;
  config.width = 640;
  config.height = 480;
  config.displayBits = 8;
  config.halftoneCount = 20;
  PfWindow window = PfHeadlessOpen(config);
  PfRect rect;
  ASSERT_EQ(PfGetWindowRect(window, &rect), 1);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 480);
  EXPECT_EQ(PfDisplayBits(window), 8);
  PfPaletteEntry entries[256] = {};
  // The call returns how many entries it wrote, here the configured count of 20.
  EXPECT_EQ(PfHalftonePalette(window, entries), 20);
  EXPECT_EQ(entries[8].red, 192);  // money green
  EXPECT_EQ(entries[8].green, 220);
  EXPECT_EQ(entries[8].blue, 192);
  EXPECT_EQ(entries[20].red, 0) << "entries past the count are not written";

  // A count above the palette's 256 entries is held to 256.
  config.halftoneCount = 300;
  window = PfHeadlessOpen(config);
  EXPECT_EQ(PfHalftonePalette(window, entries), 256);
  PfMessage message;
  // With no real window, there are no messages, every key reads up and the cursor sits at the
  // origin. The 0xFF fill makes sure the zero for key 0x41 was written by the call.
  EXPECT_EQ(PfPeekMessage(&message), 0);
  unsigned char keys[256];
  memset(keys, 0xFF, sizeof keys);
  PfGetKeyboardState(keys);
  EXPECT_EQ(keys[0x41], 0);
  int x = -1, y = -1;
  PfGetCursorPos(window, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// The table holds 20 fixed colours at 0 to 19, greys at 20 to 39 and a 6 x 6 x 6 cube from 40, at
// index 40 + 36r + 6g + b with steps of 51. For example, 40 + 36 + 12 + 3 = 91 gives r 1, g 2, b
// 3, which is 51, 102, 153.
TEST(HeadlessHalftone, HoldsStaticColoursGreysAndCube) {
  struct Row {
    const char* name;
    int index;
    Rgb want;
  } rows[] = {
      {"black", 0, {0, 0, 0}},          {"dark red", 1, {128, 0, 0}},
      {"dark blue", 4, {0, 0, 128}},    {"light grey", 7, {192, 192, 192}},
      {"sky blue", 9, {166, 202, 240}}, {"cream", 10, {255, 251, 240}},
      {"medium grey", 11, {160, 160, 164}}, {"red", 13, {255, 0, 0}},
      {"blue", 16, {0, 0, 255}},        {"white", 19, {255, 255, 255}},
      {"first grey", 20, {12, 12, 12}}, {"last grey", 39, {243, 243, 243}},
      {"cube black", 40, {0, 0, 0}},    {"cube blue", 45, {0, 0, 255}},
      {"cube green", 70, {0, 255, 0}},  {"cube red", 220, {255, 0, 0}},
      {"cube 1,2,3", 40 + 36 + 12 + 3, {51, 102, 153}}, {"cube white", 255, {255, 255, 255}},
  };
  const PfPaletteEntry* table = PfHalftoneTable();
  for (const Row& row : rows) {
    const PfPaletteEntry& e = table[row.index];
    Rgb got{e.red, e.green, e.blue};
    EXPECT_EQ(got, row.want) << row.name << ": entry " << row.index << " is " << got.r << ","
                             << got.g << "," << got.b;
  }
}

// Channel values that differ in every component, so that a swap of red and blue or a
// wrong shift shows.
TEST(HeadlessBlit, Converts16BitPixelsIntoTheWindowAtThePosition) {
  PfHeadlessConfig config;
  config.width = 7;
  config.height = 5;
  PfWindow window = PfHeadlessOpen(config);
  unsigned char* pixels;
  int stride;
  PfSurface surface = PfCreateSurface(window, 4, 3, 16, nullptr, &pixels, &stride);
  ASSERT_NE(surface, nullptr);
  // A row of four 2-byte pixels needs exactly 8 bytes.
  EXPECT_EQ(stride, 8);
  Put16(pixels, stride, 0, 0, 0x7C00);                     // red 31
  Put16(pixels, stride, 1, 0, 0x03E0);                     // green 31
  Put16(pixels, stride, 2, 0, 0x001F);                     // blue 31
  Put16(pixels, stride, 3, 0, (1 << 10) | (2 << 5) | 3);   // 1, 2, 3
  Put16(pixels, stride, 0, 2, (16 << 10) | (8 << 5) | 30);  // 16, 8, 30
  // Copies the 4 x 3 surface so that its pixel (0, 0) lands on window pixel (2, 1).
  PfBlit(window, surface, 4, 3, 2, 1, 4, 3);

  // The expected values match c * 8 + c / 4 (integer division), which repeats a 5-bit value's top
  // bits in the low bits: 1 gives 8, 16 gives 128 + 4 = 132, 30 gives 240 + 7 = 247, and 31 gives
  // 255. Surface pixel (1, 1) was never written and is expected black.
  struct Row {
    const char* name;
    int x, y;
    Rgb want;
  } rows[] = {
      {"red", 2, 1, {255, 0, 0}},
      {"green", 3, 1, {0, 255, 0}},
      {"blue", 4, 1, {0, 0, 255}},
      {"small values", 5, 1, {8, 16, 24}},
      {"mixed", 2, 3, {132, 66, 247}},
      {"black surface pixel", 3, 2, {0, 0, 0}},
      {"left of the blit", 1, 1, {0, 0, 0}},
      {"right of the blit", 6, 1, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    Rgb got = ImageAt(row.x, row.y);
    EXPECT_EQ(got, row.want) << row.name << " at " << row.x << "," << row.y << ": got "
                             << got.r << "," << got.g << "," << got.b;
  }
  PfDestroySurface(surface);
}

TEST(HeadlessBlit, Converts8BitPixelsThroughTheSurfacePalette) {
  PfHeadlessConfig config;
  config.width = 4;
  config.height = 2;
  PfWindow window = PfHeadlessOpen(config);
  // Zeroed entries, so any index not set here maps to black.
  PfPaletteEntry entries[256] = {};
  entries[1] = {10, 20, 30, 0};
  entries[200] = {200, 100, 50, 0};
  entries[255] = {1, 2, 3, 0};
  PfPalette palette = PfCreatePalette(entries);
  unsigned char* pixels;
  int stride;
  PfSurface surface = PfCreateSurface(window, 3, 2, 8, palette, &pixels, &stride);
  ASSERT_NE(surface, nullptr);
  // A row of three 1-byte pixels is padded to 4 bytes.
  EXPECT_EQ(stride, 4);
  // The surface keeps the palette as it was at creation.
  entries[1] = {99, 99, 99, 0};
  // Entry 1 changes in a palette selected into the window, yet pixel value 1 still comes out 10,
  // 20, 30.
  PfPalette other = PfCreatePalette(entries);
  PfSelectPalette(window, other);
  pixels[0] = 1;
  pixels[1] = 200;
  // Row 1, column 2.
  pixels[stride + 2] = 255;
  PfBlit(window, surface, 3, 2, 0, 0, 3, 2);
  EXPECT_EQ(ImageAt(0, 0), (Rgb{10, 20, 30}));
  EXPECT_EQ(ImageAt(1, 0), (Rgb{200, 100, 50}));
  EXPECT_EQ(ImageAt(2, 1), (Rgb{1, 2, 3}));
  // Column 3 lies outside the 3-wide blit and stays black.
  EXPECT_EQ(ImageAt(3, 0), (Rgb{0, 0, 0}));
  PfDestroySurface(surface);
}

TEST(HeadlessBlit, CutsWhatFallsOutsideTheWindowOrTheSurface) {
  PfHeadlessConfig config;
  config.width = 3;
  config.height = 3;
  PfWindow window = PfHeadlessOpen(config);
  unsigned char* pixels;
  int stride;
  PfSurface surface = PfCreateSurface(window, 2, 2, 16, nullptr, &pixels, &stride);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 2; x++) Put16(pixels, stride, x, y, 0x7FFF);
  }
  // The surface is white except for its pixel (1, 1), which is blue.
  Put16(pixels, stride, 1, 1, 0x001F);
  // Asks for more than the surface has, half of it above and left of the window.
  PfBlit(window, surface, 50, 50, -1, -1, 50, 50);
  EXPECT_EQ(ImageAt(0, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(ImageAt(1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(ImageAt(0, 1), (Rgb{0, 0, 0}));
  // At (2, 2) only surface pixel (0, 0) fits; 0x7FFF is 31 in each channel, so it shows as white.
  PfBlit(window, surface, 2, 2, 2, 2, 2, 2);
  EXPECT_EQ(ImageAt(2, 2), (Rgb{255, 255, 255}));
  // Nothing lands inside the window, yet this blit still counts as the third frame.
  PfBlit(window, surface, 2, 2, 1000000, -1000000, 2, 2);
  EXPECT_EQ(PfHeadlessFrameCount(), 3);
  PfFillWindowBlack(window);
  EXPECT_EQ(ImageAt(2, 2), (Rgb{0, 0, 0}));
  EXPECT_EQ(PfHeadlessFrameCount(), 3) << "the black fill is no frame";
  PfDestroySurface(surface);
}

// The clock starts at 0 when a window opens, PfSleep adds its argument and each PfSpin adds 1 ms,
// so 50 + 1 + 1 = 52. PfHeadlessSetClock sets the time outright, and a sleep of 0 adds nothing.
TEST(HeadlessClock, MovesOnlyBySleepAndSpin) {
  PfHeadlessOpen(PfHeadlessConfig());
  EXPECT_EQ(PfMillis(), 0u);
  PfSleep(50);
  EXPECT_EQ(PfMillis(), 50u);
  PfSpin();
  PfSpin();
  EXPECT_EQ(PfMillis(), 52u);
  PfHeadlessSetClock(1000);
  PfSleep(0);
  EXPECT_EQ(PfMillis(), 1000u);
  PfHeadlessOpen(PfHeadlessConfig());
  EXPECT_EQ(PfMillis(), 0u) << "a new window starts a new clock";
}

// A frame that is all one 5:5:5 value, blitted.
void BlitFrame(PfWindow window, PfSurface surface, unsigned char* pixels, int stride,
               unsigned value) {
  // Every pixel of the 2 x 2 surface gets the value, then one blit to the origin, which counts as
  // one frame.
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 2; x++) Put16(pixels, stride, x, y, value);
  }
  PfBlit(window, surface, 2, 2, 0, 0, 2, 2);
}

// Counts only 2 x 2 frames and always accepts the frame by returning 1.
int CountFrame(const unsigned char*, int width, int height, void* user) {
  if (width == 2 && height == 2) ++*static_cast<int*>(user);
  return 1;
}

// A hook that cannot take a frame (a recording whose file cannot be written) ends the run
// at that frame, with no frame limit set.
TEST(HeadlessEnd, ComesWhenTheFrameHookCannotTakeAFrame) {
  int hooked = 0;
  // The hook accepts its first two calls and returns 0 on the third, which ends the run.
  PfHeadlessSetFrameHook(
      [](const unsigned char*, int, int, void* user) { return ++*static_cast<int*>(user) < 3 ? 1 : 0; }, &hooked);
  PfHeadlessConfig config;
  config.width = 2;
  config.height = 2;
  PfWindow window = PfHeadlessOpen(config);
  unsigned char* pixels;
  int stride;
  PfSurface surface = PfCreateSurface(window, 2, 2, 16, nullptr, &pixels, &stride);
  for (int frame = 1; frame <= 2; frame++) BlitFrame(window, surface, pixels, stride, frame);
  EXPECT_FALSE(PfHeadlessEnded());
  BlitFrame(window, surface, pixels, stride, 3);
  EXPECT_TRUE(PfHeadlessEnded());
  BlitFrame(window, surface, pixels, stride, 4);
  EXPECT_EQ(hooked, 3) << "no frame reaches the hook after the end";
  // The hook holds the address of a local, so it is cleared before the test returns.
  PfHeadlessSetFrameHook(nullptr, nullptr);
  PfDestroySurface(surface);
}

TEST(HeadlessEnd, ComesAfterMaxFramesAndLaterFramesChangeNothing) {
  std::string dir = TempDir();
  int hooked = 0;
  PfHeadlessSetFrameHook(CountFrame, &hooked);
  PfHeadlessConfig config;
  config.width = 2;
  config.height = 2;
  // maxFrames ends the run at frame 5, and every 2 dumps one frame in two into dumpDir.
  config.maxFrames = 5;
  config.every = 2;
  config.dumpDir = dir;
  PfWindow window = PfHeadlessOpen(config);
  unsigned char* pixels;
  int stride;
  PfSurface surface = PfCreateSurface(window, 2, 2, 16, nullptr, &pixels, &stride);
  for (int frame = 1; frame <= 4; frame++) BlitFrame(window, surface, pixels, stride, frame);
  EXPECT_FALSE(PfHeadlessEnded());
  BlitFrame(window, surface, pixels, stride, 0x7C00);  // frame 5: red
  EXPECT_TRUE(PfHeadlessEnded());
  // The run has already ended, so this returns at once.
  PfHeadlessWaitForEnd();
  // Frames 6 and 7 are still counted (7 in total), but they neither change the image nor reach the
  // hook.
  BlitFrame(window, surface, pixels, stride, 0x001F);  // frame 6: blue, past the end
  BlitFrame(window, surface, pixels, stride, 0x001F);
  EXPECT_EQ(PfHeadlessFrameCount(), 7);
  EXPECT_EQ(ImageAt(1, 1), (Rgb{255, 0, 0})) << "the image is the fifth frame";
  // Frames 1, 3 and 5 of every second one, numbered as written.
  EXPECT_TRUE(FileExists(dir + "/frame_00001.png"));
  EXPECT_TRUE(FileExists(dir + "/frame_00002.png"));
  EXPECT_TRUE(FileExists(dir + "/frame_00003.png"));
  EXPECT_FALSE(FileExists(dir + "/frame_00004.png"));
  EXPECT_EQ(hooked, 5) << "the hook sees the frames up to the end";
  PfHeadlessSetFrameHook(nullptr, nullptr);
  PfDestroySurface(surface);
  // The names are built by appending a single digit to "frame_0000", which holds for files 1 to 3.
  for (int file = 1; file <= 3; file++) remove((dir + "/frame_0000" + std::to_string(file) + ".png").c_str());
  rmdir(dir.c_str());
}

TEST(HeadlessEnd, ComesWhenTheClockPassesMaxSeconds) {
  PfHeadlessConfig config;
  config.width = 2;
  config.height = 2;
  // A limit of 0.2 s is 200 ms of the virtual clock.
  config.maxSeconds = 0.2;
  PfWindow window = PfHeadlessOpen(config);
  unsigned char* pixels;
  int stride;
  PfSurface surface = PfCreateSurface(window, 2, 2, 16, nullptr, &pixels, &stride);
  // Two frames only: four would end the run by the frame count of 0.2 s.
  for (int frame = 0; frame < 2; frame++) {
    PfSleep(100);
    BlitFrame(window, surface, pixels, stride, 0x03E0);
  }
  // Two sleeps of 100 ms bring the clock to exactly 200.
  EXPECT_FALSE(PfHeadlessEnded()) << "at 200 ms the limit is reached, not passed";
  PfSleep(1);
  EXPECT_TRUE(PfHeadlessEnded());
  // The blit is red, but the window keeps the green of 0x03E0 (green 31, shown as 255).
  BlitFrame(window, surface, pixels, stride, 0x7C00);
  EXPECT_EQ(ImageAt(0, 0), (Rgb{0, 255, 0})) << "a frame after the end is not shown";
  PfDestroySurface(surface);
}

// The clock never moves, so the limit of 0.5 s becomes 20 * 0.5 = 10 frames: nine frames leave the
// run going and the tenth ends it.
TEST(HeadlessEnd, ComesAfterTwentyFramesASecondWhenTheClockStands) {
  PfHeadlessConfig config;
  config.width = 2;
  config.height = 2;
  config.maxSeconds = 0.5;
  PfWindow window = PfHeadlessOpen(config);
  unsigned char* pixels;
  int stride;
  PfSurface surface = PfCreateSurface(window, 2, 2, 16, nullptr, &pixels, &stride);
  for (int frame = 0; frame < 9; frame++) BlitFrame(window, surface, pixels, stride, 1);
  EXPECT_FALSE(PfHeadlessEnded());
  BlitFrame(window, surface, pixels, stride, 1);
  EXPECT_TRUE(PfHeadlessEnded());
  PfDestroySurface(surface);
}

// Passed to the thread through a void pointer. It lives on the test's stack, so the thread must
// finish before the test returns.
struct BlitterArgs {
  PfWindow window;
  PfSurface surface;
  unsigned char* pixels;
  int stride;
};

// Each frame follows a virtual sleep of 50 ms, ten frames in all.
void Blitter(void* data) {
  BlitterArgs* args = static_cast<BlitterArgs*>(data);
  // Keeps going past the end, as a render thread does until it is stopped.
  for (int frame = 0; frame < 10; frame++) {
    PfSleep(50);
    BlitFrame(args->window, args->surface, args->pixels, args->stride, 0x7FFF);
  }
}

TEST(HeadlessEnd, WaitReturnsWhenAnotherThreadReachesTheEnd) {
  PfHeadlessConfig none;
  PfHeadlessOpen(none);
  // A window opened with the default configuration has no limit, so the wait does not block and no
  // end is reported.
  PfHeadlessWaitForEnd();  // no limit: returns at once
  EXPECT_FALSE(PfHeadlessEnded());

  PfHeadlessConfig config;
  config.width = 2;
  config.height = 2;
  config.maxFrames = 3;
  BlitterArgs args;
  args.window = PfHeadlessOpen(config);
  args.surface = PfCreateSurface(args.window, 2, 2, 16, nullptr, &args.pixels, &args.stride);
  PfThread thread = PfStartThread(Blitter, &args);
  ASSERT_NE(thread, nullptr);
  // Blocks until the blitting thread's third frame ends the run.
  PfHeadlessWaitForEnd();
  EXPECT_TRUE(PfHeadlessEnded());
  // The thread runs on to all ten frames; the wait also keeps args alive until the thread is done
  // with it.
  EXPECT_EQ(PfWaitThread(thread, 5000), 1);
  // All ten blits are counted, although the run ended at the third.
  EXPECT_EQ(PfHeadlessFrameCount(), 10);
  PfDestroySurface(args.surface);
}

}  // namespace
