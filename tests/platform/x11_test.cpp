// The X11 backend against a real server: what a blit puts in the window, read back from
// the server. Skipped where no display is at hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/x11.h"

namespace {

// Defaulted equality lets EXPECT_EQ compare all three channels of a pixel at once.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

TEST(X11Backend, BlitsSurfacesInTheWindowsColours) {
  const char* display = getenv("DISPLAY");
  // An unset or empty DISPLAY skips the test instead of failing on open.
  if (!display || !*display) GTEST_SKIP() << "no display";
  PfX11Options options;
  options.mode = PF_X11_WINDOW;
  options.width = 40;
  options.height = 30;
  PfWindow window = nullptr;
  char error[256];
  // Whatever message the open leaves in error is printed with the failed assertion.
  ASSERT_EQ(PfX11Open(options, &window, error, sizeof error), PF_X11_OK) << error;

  PfRect rect;
  ASSERT_EQ(PfGetWindowRect(window, &rect), 1);
  EXPECT_EQ(rect.right - rect.left, 40);
  EXPECT_EQ(rect.bottom - rect.top, 30);
  int bits = PfDisplayBits(window);
  // The server may run at any of these depths; the expected colours below must come out the same
  // at each.
  EXPECT_TRUE(bits == 16 || bits == 24 || bits == 32) << bits;

  unsigned char* pixels;
  int stride;
  PfSurface wide = PfCreateSurface(window, 4, 2, 16, nullptr, &pixels, &stride);
  unsigned short* row = reinterpret_cast<unsigned short*>(pixels);
  row[0] = 0x7C00;                          // red
  row[1] = 0x03E0;                          // green
  row[2] = 0x001F;                          // blue
  row[3] = (4 << 10) | (16 << 5) | 28;      // 33, 132, 231
  PfPaletteEntry entries[256] = {};
  entries[7] = {250, 120, 10, 0};
  PfPalette palette = PfCreatePalette(entries);
  // The same pixels and stride variables are reused, so wide's pixels must already be written
  // before this call.
  PfSurface narrow = PfCreateSurface(window, 2, 1, 8, palette, &pixels, &stride);
  pixels[0] = 7;

  // Black first, so the pixel outside both blits reads 0,0,0.
  PfFillWindowBlack(window);
  // Wide lands at (10, 5), where the first four rows read it back.
  PfBlit(window, wide, 4, 2, 10, 5, 4, 2);
  PfBlit(window, narrow, 2, 1, 0, 0, 2, 1);
  struct Row {
    const char* name;
    int x, y;
    Rgb want;
  } rows[] = {
      {"red", 10, 5, {255, 0, 0}},       {"green", 11, 5, {0, 255, 0}},
      {"blue", 12, 5, {0, 0, 255}},      {"mixed", 13, 5, {33, 132, 231}},
      {"8-bit entry 7", 0, 0, {250, 120, 10}}, {"8-bit entry 0", 1, 0, {0, 0, 0}},
      {"outside the blits", 20, 20, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    // Starting at -1 means a channel the read leaves unset can never match.
    Rgb got{-1, -1, -1};
    ASSERT_EQ(PfX11ReadPixel(row.x, row.y, &got.r, &got.g, &got.b), 1) << row.name;
    EXPECT_EQ(got, row.want) << row.name << ": got " << got.r << "," << got.g << "," << got.b;
  }
  // The count of 2 matches the two blits above.
  EXPECT_EQ(PfX11FrameCount(), 2);
  PfDestroySurface(wide);
  PfDestroySurface(narrow);
  PfX11Close();
}

}  // namespace
