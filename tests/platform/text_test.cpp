// Text onto surfaces with the embedded font: glyphs where they belong, the background left
// alone, cutting at every edge, and the colour as each surface format holds it.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/text.h"

namespace {

constexpr unsigned kBackground = 0x1234;

struct Surface16 {
  PfSurface surface;
  unsigned char* pixels;
  int stride;

  Surface16(int width, int height) {
    surface = PfCreateSurface(PfHeadlessOpen(PfHeadlessConfig()), width, height, 16, nullptr,
                              &pixels, &stride);
    // The padding at the end of each row too: text must never reach it.
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < stride / 2; x++) reinterpret_cast<unsigned short*>(pixels + y * stride)[x] = kBackground;
    }
  }
  ~Surface16() { PfDestroySurface(surface); }
  unsigned At(int x, int y) const {
    return reinterpret_cast<const unsigned short*>(pixels + y * stride)[x];
  }
};

// "F" then "g" drawn at (2, 1), worked out from the two glyph pictures: the F's top bar
// and left stem show a flipped or mirrored glyph; the g's descender reaches row 15 of
// its cell.
TEST(Text, DrawsGlyphsAtTheirCellsOnTheBackground) {
  const char* want[] = {
      "....................",  //
      "....................",  //
      "....................",  //
      "....................",  //
      "..#######...........",  //
      "..##................",  //
      "..##................",  //
      "..##.......######...",  //
      "..#####...##...##...",  //
      "..##......##...##...",  //
      "..##......##...##...",  //
      "..##......##...##...",  //
      "..##......##...##...",  //
      "..##.......######...",  //
      "...............##...",  //
      "...............##...",  //
      "...........#####....",  //
      "....................",  //
  };
  Surface16 s(20, 18);
  ASSERT_NE(s.surface, nullptr);
  PfDrawText(s.surface, 2, 1, "Fg", 255, 128, 8);
  const unsigned ink = (31 << 10) | (16 << 5) | 1;
  for (int y = 0; y < 18; y++) {
    std::string got;
    for (int x = 0; x < 20; x++) {
      unsigned value = s.At(x, y);
      got += value == ink ? '#' : value == kBackground ? '.' : '?';
    }
    EXPECT_EQ(got, want[y]) << "row " << y;
  }
}

TEST(Text, IsCutAtTheSurfaceEdges) {
  struct Pixel {
    int x, y;
    bool inked;
  };
  struct Row {
    const char* name;
    const char* text;
    int x, y;
    std::vector<Pixel> pixels;
  } rows[] = {
      // F's stem is its columns 0 and 1; the top bar its row 3, columns 0 to 6.
      {"left column cut", "F", -1, 0, {{0, 3, true}, {1, 3, true}, {5, 3, true}, {6, 3, false},
                                       {0, 4, true}, {1, 4, false}, {0, 11, true}, {0, 2, false}}},
      {"top rows cut", "F", 0, -5, {{0, 0, true}, {2, 0, false}, {4, 2, true}, {5, 2, false},
                                    {0, 7, true}, {0, 8, false}}},
      // Columns 5 and 6 of the first F would land in the row padding.
      {"right edge", "FF", 5, 0, {{5, 3, true}, {9, 3, true}, {5, 4, true}, {7, 4, false}}},
      {"first character wholly left", "LF", -8, 0, {{0, 3, true}, {6, 3, true}, {1, 11, true}}},
      {"no glyph leaves its cell empty", "\tF", 0, 0, {{0, 3, false}, {8, 3, true}, {9, 4, true}}},
      {"wholly below", "F", 0, 12, {{0, 11, false}}},
      {"wholly above", "g", 0, -16, {{1, 0, false}}},
  };
  const unsigned ink = 0x7FFF;
  for (const Row& row : rows) {
    Surface16 s(10, 12);  // rows of 12 pixels in memory: 2 of padding
    PfDrawText(s.surface, row.x, row.y, row.text, 255, 255, 255);
    for (const Pixel& p : row.pixels) {
      unsigned want = p.inked ? ink : kBackground;
      EXPECT_EQ(s.At(p.x, p.y), want)
          << row.name << ": \"" << row.text << "\" at " << row.x << "," << row.y << ", pixel "
          << p.x << "," << p.y;
    }
    for (int y = 0; y < 12; y++) {
      EXPECT_EQ(s.At(10, y), kBackground) << row.name << ": padding of row " << y;
      EXPECT_EQ(s.At(11, y), kBackground) << row.name << ": padding of row " << y;
    }
  }
}

// At 8 bits the colour becomes the nearest palette entry, the lower index on a tie.
TEST(Text, TakesTheNearestPaletteEntryOn8BitSurfaces) {
  PfPaletteEntry entries[256] = {};
  for (int i = 0; i < 256; i++) entries[i] = {0, 0, 0, 0};
  entries[3] = {250, 5, 5, 0};
  entries[4] = {250, 5, 5, 0};
  entries[9] = {5, 5, 250, 0};
  entries[12] = {128, 128, 128, 0};
  entries[200] = {5, 250, 5, 0};
  PfPalette palette = PfCreatePalette(entries);
  struct Row {
    const char* name;
    int r, g, b;
    int want;
  } rows[] = {
      {"red, tie of 3 and 4", 255, 0, 0, 3},
      {"components clamped", 300, -5, 0, 3},
      {"blue", 0, 0, 200, 9},
      {"grey", 120, 130, 140, 12},
      {"green, high index", 0, 255, 0, 200},
      {"black, first of many", 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    unsigned char* pixels;
    int stride;
    PfSurface surface = PfCreateSurface(PfHeadlessOpen(PfHeadlessConfig()), 8, 16, 8, palette,
                                        &pixels, &stride);
    memset(pixels, 77, static_cast<size_t>(stride) * 16);
    PfDrawText(surface, 0, 0, "I", row.r, row.g, row.b);
    // I's stem: columns 3 and 4, rows 4 to 11.
    EXPECT_EQ(pixels[5 * stride + 3], row.want)
        << row.name << ": colour " << row.r << "," << row.g << "," << row.b;
    EXPECT_EQ(pixels[5 * stride + 2], 77) << row.name << ": background";
    PfDestroySurface(surface);
  }
}

TEST(Font, HasAGlyphForEveryPrintableCharacterOnly) {
  EXPECT_EQ(PfFontGlyph(0x1F), nullptr);
  EXPECT_EQ(PfFontGlyph(0x7F), nullptr);
  EXPECT_EQ(PfFontGlyph(0xC4), nullptr);
  for (int c = 0x21; c <= 0x7E; c++) {
    const unsigned char* glyph = PfFontGlyph(c);
    ASSERT_NE(glyph, nullptr) << "character " << c;
    int ink = 0;
    for (int row = 0; row < 16; row++) ink += glyph[row] != 0;
    EXPECT_GT(ink, 0) << "character '" << static_cast<char>(c) << "' is blank";
  }
  const unsigned char* space = PfFontGlyph(' ');
  ASSERT_NE(space, nullptr);
  for (int row = 0; row < 16; row++) EXPECT_EQ(space[row], 0);
}

}  // namespace
