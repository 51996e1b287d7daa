// Text on the frame buffer: one line through the platform's fixed 8 x 16 font, and
// aligned blocks of lines. Text is placed by its reference point, 16 pixels below the
// top of the character cell; it is not clipped here beyond the reference-point test
// (the platform cuts glyphs at the surface's edge).
#include <cstring>

#include "draw2d/draw2d.h"

namespace {

constexpr int kCharWidth = 8;
constexpr int kLineHeight = 16;

}  // namespace

void DzDrawText2(DzPoint2 p, const char* text, DzColor color) {
  if (!text) return;
  int width, height;
  DzGetScreenSize(&width, &height);
  if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) return;
  DzFrameBuffer* fb = DzFrameBufferPtr();
  if (!fb || fb->valid != 1) return;
  PfDrawText(fb->surface, p.x, p.y - kLineHeight, text, color.red, color.green, color.blue);
}

// Aligned as the DZ_ALIGN_ values say; lines ends with a null entry.
int DzLayoutTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzPoint2* first) {
  int longest = 0, count = 0;
  for (; lines && lines[count]; ++count) {
    int length = int(strlen(lines[count]));
    if (length > longest) longest = length;
  }
  if (alignH == DZ_ALIGN_LEFT)
    first->x = p.x;
  else if (alignH == DZ_ALIGN_RIGHT)
    first->x = p.x - kCharWidth * longest;
  else
    first->x = p.x - (kCharWidth * longest) / 2;
  if (alignV == DZ_ALIGN_TOP)
    first->y = p.y + 15;
  else if (alignV == DZ_ALIGN_BOTTOM)
    first->y = p.y - kLineHeight * count;
  else
    first->y = p.y - (kLineHeight * count) / 2 + 8;
  return count;
}

void DzDrawTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color) {
  DzPoint2 at;
  const int count = DzLayoutTextBlock2(p, lines, alignH, alignV, &at);
  for (int k = 0; k < count; ++k, at.y += kLineHeight) DzDrawText2(at, lines[k], color);
}
