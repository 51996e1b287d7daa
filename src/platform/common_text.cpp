// Software text: draws a line of the embedded 8 x 16 font onto 8- or 16-bit pixel memory,
// background left as it is, every pixel outside the memory cut. Where the platform has no
// text output of its own, PfDrawText comes here.
#include <climits>

#include "platform/text.h"

static int ClampComponent(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

unsigned PfTargetColor(const PfPixelTarget& target, int red, int green, int blue) {
  red = ClampComponent(red);
  green = ClampComponent(green);
  blue = ClampComponent(blue);
  if (target.bits == 16) {
    return static_cast<unsigned>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
  }
  // Strictly smaller distances only, so the lowest index wins a tie.
  unsigned best = 0;
  long bestDistance = LONG_MAX;
  for (int i = 0; i < 256; i++) {
    const PfPaletteEntry& entry = target.colors[i];
    long dr = entry.red - red, dg = entry.green - green, db = entry.blue - blue;
    long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<unsigned>(i);
    }
  }
  return best;
}

static void PutPixel(const PfPixelTarget& target, int x, int y, unsigned value) {
  unsigned char* row = target.pixels + static_cast<long>(y) * target.stride;
  if (target.bits == 16) {
    reinterpret_cast<unsigned short*>(row)[x] = static_cast<unsigned short>(value);
  } else {
    row[x] = static_cast<unsigned char>(value);
  }
}

void PfRenderText(const PfPixelTarget& target, int x, int y, const char* text, int red,
                  int green, int blue) {
  if (!text || !target.pixels || (target.bits != 8 && target.bits != 16)) return;
  if (target.bits == 8 && !target.colors) return;
  if (y >= target.height || y + PF_FONT_HEIGHT <= 0) return;
  unsigned value = PfTargetColor(target, red, green, blue);

  // The cell's x in long, so that a long line far off to the right cannot overflow.
  long cellX = x;
  for (const char* p = text; *p && cellX < target.width; p++, cellX += PF_FONT_WIDTH) {
    if (cellX + PF_FONT_WIDTH <= 0) continue;
    const unsigned char* glyph = PfFontGlyph(static_cast<unsigned char>(*p));
    if (!glyph) continue;
    for (int row = 0; row < PF_FONT_HEIGHT; row++) {
      int py = y + row;
      if (py < 0 || py >= target.height || glyph[row] == 0) continue;
      for (int column = 0; column < PF_FONT_WIDTH; column++) {
        long px = cellX + column;
        if (px < 0 || px >= target.width) continue;
        if (glyph[row] & (0x80 >> column)) PutPixel(target, static_cast<int>(px), py, value);
      }
    }
  }
}
