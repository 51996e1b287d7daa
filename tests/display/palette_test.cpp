// Palette layout, the colour table's nearest-colour choice and the two pixel
// conversions, on palettes whose every entry is known.
#include <gtest/gtest.h>

#include <cstring>

#include "support/support.h"

namespace {

// Halftone entries no cube or ramp entry could be mistaken for.
void MarkedHalftone(PfPaletteEntry out[256]) {
  // Every halftone entry gets flags 7, while generated cube and ramp entries are expected with
  // flags 0, so any output entry copied from the halftone shows by its flags alone.
  for (int i = 0; i < 256; ++i) out[i] = {(unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i ^ 0x55), 7};
}

// Flags are compared as well as colour, so a generated entry is never taken for a halftone one.
bool Same(const PfPaletteEntry& a, const PfPaletteEntry& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.flags == b.flags;
}

::testing::AssertionResult EntryIs(const PfPaletteEntry* palette, int index, PfPaletteEntry want) {
  // Returning an AssertionResult instead of a bool lets a failing EXPECT_TRUE print the index and
  // both entries' rgb and flags.
  const PfPaletteEntry& got = palette[index];
  if (Same(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "entry " << index << ": want rgb(" << int(want.red) << "," << int(want.green)
                                       << "," << int(want.blue) << ") flags " << int(want.flags) << ", got rgb("
                                       << int(got.red) << "," << int(got.green) << "," << int(got.blue) << ") flags "
                                       << int(got.flags);
}

// With all 256 halftone entries offered, only 40 are kept: 40 plus the 216-entry cube fills 256
// exactly, so no grey ramp fits.
TEST(PaletteLayout, FullHalftoneKeepsFortyThenTheCube) {
  PfPaletteEntry halftone[256], out[256];
  MarkedHalftone(halftone);
  DzLayoutPalette(halftone, 256, out);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(EntryIs(out, i, halftone[i]));
  // 40 + 36g + 6r + b: green slowest, blue fastest; no grey ramp.
  EXPECT_TRUE(EntryIs(out, 40, {0, 0, 0, 0}));
  EXPECT_TRUE(EntryIs(out, 41, {0, 0, 51, 0}));
  EXPECT_TRUE(EntryIs(out, 46, {51, 0, 0, 0}));
  EXPECT_TRUE(EntryIs(out, 76, {0, 51, 0, 0}));
  // Index 40 + 72 + 24 + 3 = 139 is green step 2 (102), red step 4 (204) and blue step 3 (153).
  EXPECT_TRUE(EntryIs(out, 40 + 36 * 2 + 6 * 4 + 3, {204, 102, 153, 0}));
  EXPECT_TRUE(EntryIs(out, 255, {255, 255, 255, 0}));
}

TEST(PaletteLayout, TwentyHalftoneEntriesLeaveAGreyRamp) {
  PfPaletteEntry halftone[256], out[256];
  MarkedHalftone(halftone);
  DzLayoutPalette(halftone, 20, out);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(EntryIs(out, i, halftone[i]));
  EXPECT_TRUE(EntryIs(out, 20, {0, 0, 0, 0}));
  // 20 + 180 + 6 + 4 = 210: green step 5 (255), red step 1 (51), blue step 4 (204).
  EXPECT_TRUE(EntryIs(out, 20 + 36 * 5 + 6 * 1 + 4, {51, 255, 204, 0}));
  EXPECT_TRUE(EntryIs(out, 235, {255, 255, 255, 0}));
  // 255k/20: black up to just below white.
  const int grey[20] = {0, 12, 25, 38, 51, 63, 76, 89, 102, 114, 127, 140, 153, 165, 178, 191, 204, 216, 229, 242};
  // The cube ends at 235, so the ramp fills 236 to 255; for example k = 1 gives 255 / 20 = 12.75,
  // truncated to 12.
  for (int k = 0; k < 20; ++k) {
    unsigned char v = (unsigned char)grey[k];
    EXPECT_TRUE(EntryIs(out, 236 + k, {v, v, v, 0}));
  }
}

TEST(PaletteLayout, CreatePaletteUsesTheDisplaysHalftone) {
  PfHeadlessConfig config;
  config.halftoneCount = 20;
  PfWindow window = PfHeadlessOpen(config);
  PfPaletteEntry halftone[256], got[256];
  // The headless display is set to report 20 halftone entries, so DzCreatePalette lays out the
  // same 20-entry palette: cube from 20, ramp from 236.
  ASSERT_EQ(PfHalftonePalette(window, halftone), 20);
  PfGetPaletteEntries(DzCreatePalette(window), got);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(EntryIs(got, i, halftone[i]));
  EXPECT_TRUE(EntryIs(got, 21, {0, 0, 51, 0}));
  EXPECT_TRUE(EntryIs(got, 237, {12, 12, 12, 0}));
  EXPECT_TRUE(EntryIs(got, 255, {242, 242, 242, 0}));
}

// The cube and a 40-step grey ramp alone (no halftone): every nearest entry is known.
void UseCubeAndRampPalette() {
  PfPaletteEntry entries[256];
  // With no halftone, the cube takes 0 to 215 and the ramp 255k/40 takes 216 to 255, so black
  // appears at both 0 and 216.
  DzLayoutPalette(nullptr, 0, entries);
  PfPalette palette = PfCreatePalette(entries);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(DzSetColorPalette(palette), 0);
  EXPECT_EQ(DzCurrentPalette(), palette);
}

// The cell is (g >> 5) * 64 + (r >> 5) * 8 + (b >> 5), and the cube index is 36g + 6r + b. For
// example (g 200, r 100, b 50) gives cell 3 * 64 + 6 * 8 + 1 = 241. Its levels (r 218, g 109, b
// 36) are nearest cube steps 4, 2 and 1, which gives index 72 + 24 + 1 = 97.
TEST(ColorTable, NearestPaletteEntryPerCell) {
  UseCubeAndRampPalette();
  struct Case {
    const char* name;
    DzColor color;  // green, red, blue
    int cell;
    int index;
  };
  // Levels 0, 36, 72, 109, 145, 182, 218, 255 against cube steps of 51 and the ramp 255k/40.
  const Case cases[] = {
      {"green", {255, 0, 0}, 448, 180},
      {"red", {0, 255, 0}, 56, 30},
      {"blue", {0, 0, 255}, 7, 5},
      {"black: cube and ramp tie, lower index", {0, 0, 0}, 0, 0},
      {"white", {255, 255, 255}, 511, 215},
      {"mixed (218,109,36)", {100, 200, 50}, 241, 97},
      {"grey 109 takes the ramp's 108", {109, 109, 109}, 219, 233},
      {"only bits 5-7 count", {0x1F, 0x3F, 0xFF}, 15, 11},
  };
  for (const Case& c : cases) {
    // The 0xAA start value shows whether DzColorToIndex wrote the index at all.
    unsigned char index = 0xAA;
    EXPECT_EQ(DzColorToIndex(&index, c.color), 0);
    EXPECT_EQ(int(DzColorTable()[c.cell]), c.index) << c.name << ": table entry " << c.cell;
    EXPECT_EQ(int(index), c.index) << c.name << ": colour (g " << c.color.green << ", r " << c.color.red << ", b "
                                   << c.color.blue << ")";
  }
}

// Each channel keeps its top five bits: red in bits 10-14, green in 5-9, blue in 0-4. Green 8
// gives 0x20, red 16 gives 0x800 and blue 24 gives 3, so the mixed case is 0x0823.
TEST(ColorTable, FiveFiveFivePixels) {
  struct Case {
    const char* name;
    DzColor color;  // green, red, blue
    unsigned want;
  };
  const Case cases[] = {
      {"green", {255, 0, 0}, 0x03E0},  {"red", {0, 255, 0}, 0x7C00},      {"blue", {0, 0, 255}, 0x001F},
      {"white", {255, 255, 255}, 0x7FFF}, {"low bits dropped", {7, 7, 7}, 0x0000}, {"mixed", {8, 16, 24}, 0x0823},
  };
  for (const Case& c : cases) {
    unsigned short pixel = 0xAAAA;
    EXPECT_EQ(DzColorToPixel16(&pixel, c.color), 0);
    EXPECT_EQ(pixel, c.want) << c.name;
  }
}

}  // namespace

namespace {

TEST(ColorRgb, ComponentsAreOrderedAndHeldToTheirRange) {
  // The arguments are taken in red, green, blue order and each is held to 0..255, whatever order
  // DzColor stores its fields in.
  const DzColor c = DzColorRgb(300, -4, 17);
  EXPECT_EQ(c.red, 255);
  EXPECT_EQ(c.green, 0);
  EXPECT_EQ(c.blue, 17);
  const DzColor d = DzColorRgb(1, 2, 3);
  EXPECT_EQ(d.green, 2);
  EXPECT_EQ(d.red, 1);
  EXPECT_EQ(d.blue, 3);
}

}  // namespace
