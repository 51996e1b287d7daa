// Internal to src/platform/: the embedded 8x16 font, the software text renderer and the
// halftone table, shared by every backend (common_*.cpp).
#pragma once

#include "platform/platform.h"

// --- font and text ----------------------------------------------------------------------
enum { PF_FONT_WIDTH = 8, PF_FONT_HEIGHT = 16, PF_FONT_FIRST = 0x20, PF_FONT_LAST = 0x7E };
// The 16 rows of the glyph of a printable ASCII character (bit 7 = leftmost pixel);
// null for any other character.
const unsigned char* PfFontGlyph(int character);

// Pixel memory that text is drawn onto: 8 bits with a 256-entry colour table, or 16 bits
// 5:5:5.
struct PfPixelTarget {
  unsigned char* pixels;
  int width, height, stride, bits;
  const PfPaletteEntry* colors;
};
// Draws text with the embedded font, cell (0, 0) of the first character at (x, y), in the
// colour converted to the target's format; background untouched, cut at the edges.
// Characters without a glyph leave their cell empty.
void PfRenderText(const PfPixelTarget& target, int x, int y, const char* text, int red,
                  int green, int blue);
// The pixel value a colour has on the target: the nearest colour-table entry (lowest index
// on equal distances) at 8 bits, 5:5:5 at 16.
unsigned PfTargetColor(const PfPixelTarget& target, int red, int green, int blue);

// --- halftone palette -----------------------------------------------------------------------
// The project's 256-entry halftone palette: the 20 static colours, 20 grey levels, then a
// 6 x 6 x 6 colour cube.
const PfPaletteEntry* PfHalftoneTable();
