// The library palette (halftone head, 6x6x6 cube, grey ramp), the 512-entry colour
// table that maps 3:3:3 colours to palette indices, and the conversions from DzColor to
// 8-bit and 16-bit (5:5:5) pixel values. The palette handle itself belongs to the
// platform; this file only lays it out and reads it back.
#include <cstring>

#include "display/display.h"
#include "memory/memory.h"

// --- palette state ----------------------------------------------------------------------
// Set by DzSetColorPalette (window thread, at bind time); read by the frame buffer
// creation and by every colour conversion on the render thread afterwards.
static struct PaletteState {
  PfPalette palette;              // the palette the frame buffer's colour table uses
  unsigned char colorTable[512];  // palette index per (g << 6 | r << 3 | b), 3 bits each
  bool getColorShown;             // the under-construction notices, shown once each
  bool getColorArrayShown;
} paletteState;

enum { HALFTONE_KEPT = 40, CUBE_LEVELS = 6, CUBE_STEP = 51 };

void DzLayoutPalette(const PfPaletteEntry* halftone, int count, PfPaletteEntry out[256]) {
  int h = count < 0 ? 0 : count;
  if (h > HALFTONE_KEPT) h = HALFTONE_KEPT;
  for (int i = 0; i < h; ++i) out[i] = halftone[i];

  // Green varies slowest and blue fastest, as the colour table's cells do.
  for (int g = 0; g < CUBE_LEVELS; ++g)
    for (int r = 0; r < CUBE_LEVELS; ++r)
      for (int b = 0; b < CUBE_LEVELS; ++b) {
        PfPaletteEntry& e = out[h + 36 * g + 6 * r + b];
        e.red = (unsigned char)(r * CUBE_STEP);
        e.green = (unsigned char)(g * CUBE_STEP);
        e.blue = (unsigned char)(b * CUBE_STEP);
        e.flags = 0;
      }

  // A short halftone palette leaves room at the end: a ramp from black that stops
  // below white (white is already in the cube).
  int n = HALFTONE_KEPT - h;
  for (int k = 0; k < n; ++k) {
    unsigned char level = (unsigned char)(255 * k / n);
    out[h + 216 + k] = {level, level, level, 0};
  }
}

PfPalette DzCreatePalette(PfWindow window) {
  PfPaletteEntry* record = (PfPaletteEntry*)DzAlloc(256 * sizeof(PfPaletteEntry));
  if (!record) {
    PfMessageBox("Malloc Error (DzCreatePalette)", nullptr);
    PfExit(1);
  }
  PfPaletteEntry halftone[256];
  std::memset(halftone, 0, sizeof halftone);
  int count = PfHalftonePalette(window, halftone);
  if (count > 256) count = 256;
  DzLayoutPalette(halftone, count, record);

  PfPalette palette = PfCreatePalette(record);
  DzFree(record);
  if (!palette) {
    PfMessageBox("Can't Create Palette (DzCreatePalette)", nullptr);
    PfExit(1);
  }
  return palette;
}

int DzSetColorPalette(PfPalette palette) {
  paletteState.palette = palette;
  DzBuildColorTable(palette);
  return 0;
}

PfPalette DzCurrentPalette() { return paletteState.palette; }

const unsigned char* DzColorTable() { return paletteState.colorTable; }

void DzBuildColorTable(PfPalette palette) {
  if (!palette) return;
  PfPaletteEntry entries[256];
  PfGetPaletteEntries(palette, entries);
  // 512 x 256 distance computations, once per palette: afterwards a colour costs one
  // table lookup. Strict < keeps the lower index on equal distances.
  for (int i = 0; i < 512; ++i) {
    int red = ((i / 8) % 8) * 255 / 7;
    int green = ((i / 64) % 8) * 255 / 7;
    int blue = (i % 8) * 255 / 7;
    int best = 0;
    int bestDistance = -1;
    for (int p = 0; p < 256; ++p) {
      int dr = red - entries[p].red;
      int dg = green - entries[p].green;
      int db = blue - entries[p].blue;
      int distance = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = p;
      }
    }
    paletteState.colorTable[i] = (unsigned char)best;
  }
}

// --- colours -------------------------------------------------------------------------------
DzColor DzColorRgb(int red, int green, int blue) {
  auto held = [](int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); };
  return DzColor{held(green), held(red), held(blue)};
}

int DzColorToIndex(unsigned char* pixel, DzColor color) {
  // Only bits 5-7 of each component count; the mask also keeps components outside
  // 0-255 inside the table.
  int cell = ((color.green >> 5) & 7) * 64 + ((color.red >> 5) & 7) * 8 + ((color.blue >> 5) & 7);
  *pixel = paletteState.colorTable[cell];
  return 0;
}

int DzColorToPixel16(unsigned short* pixel, DzColor color) {
  *pixel = (unsigned short)((color.blue >> 3) + ((color.red >> 3) << 10) + ((color.green >> 3) << 5));
  return 0;
}

void DzGetColor() {
  if (paletteState.getColorShown) return;
  paletteState.getColorShown = true;
  PfMessageBox("DzGetColor is Under Construction.", nullptr);
}

void DzGetColorArray() {
  if (paletteState.getColorArrayShown) return;
  paletteState.getColorArrayShown = true;
  PfMessageBox("DzGetColorArray is Under Construction.", nullptr);
}
