// Pixel writers: single pixels, runs of one row with 32-bit stores, rectangles, and the
// fill of the crossings a shape left in the span table. 8-bit frame buffers hold palette
// indices, 16-bit ones 5:5:5 words. Multi-byte stores go through memcpy so that rows of
// any alignment are written without aliasing games; the compiler turns them into plain
// stores.
#include <cstdint>
#include <cstring>

#include "raster/raster.h"

static unsigned char Index8(DzColor color) {
  unsigned char index;
  DzColorToIndex(&index, color);
  return index;
}

static unsigned short Pixel16(DzColor color) {
  unsigned short pixel;
  DzColorToPixel16(&pixel, color);
  return pixel;
}

static inline void Store16(unsigned char* row, int x, unsigned short value) {
  std::memcpy(row + 2 * x, &value, 2);
}

void DzRasterPixel(DzFrameBuffer* fb, int x, int y, DzColor color) {
  if (!fb || fb->valid != 1) return;
  // Callers clip; this check only keeps a caller's mistake inside the frame buffer.
  if (x < 0 || x >= fb->width || y < 0 || y >= fb->height) return;
  if (fb->bitsPerPixel < 16)
    fb->rows[y][x] = Index8(color);
  else
    Store16(fb->rows[y], x, Pixel16(color));
}

// The value in every byte of the run: the bytes four 32-bit stores of the quadrupled
// value would leave, written at memset's speed.
void DzRasterSpanRow8(unsigned char* row, int x0, int x1, unsigned char value) {
  if (x1 < x0) return;
  std::memset(row + x0, value, size_t(x1 - x0 + 1));
}

// Every column from x0 to x1 gets the value: the bytes that 32-bit stores of the doubled
// value at even columns, with the odd ends stored alone, would leave; written eight pixels
// to a 16-byte store, or with memset when both bytes of the pixel are equal (black is 0).
// Inlined into the span fill, where most runs are a few pixels long.
__attribute__((always_inline)) static inline void FillRow16(unsigned char* row, int x0, int x1,
                                                             unsigned short value) {
  if (x1 < x0) return;
  unsigned char* p = row + 2 * size_t(x0);
  size_t n = size_t(x1 - x0) + 1;
  if ((value & 0xFF) == (value >> 8)) {
    std::memset(p, value & 0xFF, 2 * n);
    return;
  }
  const uint64_t four = value * 0x0001000100010001ull;
  const uint64_t eight[2] = {four, four};
  for (; n >= 8; n -= 8, p += 16) std::memcpy(p, eight, 16);
  if (n >= 4) {
    std::memcpy(p, &four, 8);
    n -= 4;
    p += 8;
  }
  for (; n > 0; --n, p += 2) std::memcpy(p, &value, 2);
}

void DzRasterSpanRow16(unsigned char* row, int x0, int x1, unsigned short value) { FillRow16(row, x0, x1, value); }

// Columns x0..x1 of rows y0..y1, already inside the frame buffer.
static void FillBlock(DzFrameBuffer* fb, int x0, int y0, int x1, int y1, DzColor color) {
  if (fb->bitsPerPixel < 16) {
    unsigned char value = Index8(color);
    for (int y = y0; y <= y1; ++y) DzRasterSpanRow8(fb->rows[y], x0, x1, value);
  } else {
    unsigned short value = Pixel16(color);
    for (int y = y0; y <= y1; ++y) DzRasterSpanRow16(fb->rows[y], x0, x1, value);
  }
}

int DzRasterRect(DzFrameBuffer* fb, int x0, int y0, int x1, int y1, DzColor color) {
  if (!fb || fb->valid != 1) return 1;
  if (y1 < y0) return 0;
  int left = x0 < x1 ? x0 : x1;
  int right = x0 < x1 ? x1 : x0;
  // Callers clip; cutting to the frame buffer only contains a caller's mistake.
  if (left < 0) left = 0;
  if (right > fb->width - 1) right = fb->width - 1;
  if (y0 < 0) y0 = 0;
  if (y1 > fb->height - 1) y1 = fb->height - 1;
  if (left <= right) FillBlock(fb, left, y0, right, y1, color);
  return 0;
}

// Paints the crossing pairs of rows top..bottom with the row writer for the depth.
template <typename Value, typename Writer>
static void PaintSpans(DzFrameBuffer* fb, int top, int bottom, Value value, Writer write) {
  int maxX = fb->width - 1;
  for (int y = top; y <= bottom; ++y) {
    const int* entry = fb->spans + size_t(y) * DZ_SPAN_INTS;
    int count = entry[0];
    // An odd last crossing has no partner and is ignored.
    for (int j = 1; j + 1 <= count; j += 2) {
      int x0 = entry[j] < 0 ? 0 : entry[j];
      int x1 = entry[j + 1] > maxX ? maxX : entry[j + 1];
      write(fb->rows[y], x0, x1, value);
    }
  }
}

int DzRasterFillSpans(DzFrameBuffer* fb, DzColor color) {
  if (!fb || fb->valid != 1) return 1;
  if (fb->spanBottom < fb->spanTop) return 0;
  int top = fb->spanTop < 0 ? 0 : fb->spanTop;
  int bottom = fb->spanBottom > fb->height - 1 ? fb->height - 1 : fb->spanBottom;
  // The row writers inlined into the loop over the pairs.
  if (fb->bitsPerPixel < 16)
    PaintSpans(fb, top, bottom, Index8(color),
               [](unsigned char* row, int x0, int x1, unsigned char v) { DzRasterSpanRow8(row, x0, x1, v); });
  else
    PaintSpans(fb, top, bottom, Pixel16(color),
               [](unsigned char* row, int x0, int x1, unsigned short v) { FillRow16(row, x0, x1, v); });
  return 0;
}
