// Creation and destruction of an off-screen frame buffer: a platform surface of 8 or
// 16 bits per pixel, its row table and its span table, plus the three 8-bit test
// patterns. Drawing into it is raster/'s business.
#include <cstring>

#include "display/display.h"
#include "memory/memory.h"

// Widths and heights beyond this are refused rather than overflowing the size sums.
enum { MAX_SIDE = 1 << 15 };

int DzCreateFrameBuffer(DzFrameBuffer* fb, PfWindow window, int width, int height, int bits) {
  if (!fb) return 1;
  fb->valid = 0;
  if (width > MAX_SIDE || height < 1 || height > MAX_SIDE) return 1;

  // A power-of-two row keeps the stride a shift; columns past the drawing width are
  // never copied to the window.
  int rounded = 8;
  while (rounded < width) rounded *= 2;

  if (bits == 0) bits = PfDisplayBits(window);
  // Deeper displays still get 5:5:5 words: the conversion to the display is the
  // platform's copy.
  bits = bits < 16 ? 8 : 16;

  fb->width = rounded;
  fb->height = height;
  fb->bitsPerPixel = bits;
  fb->rows = nullptr;
  fb->spans = nullptr;

  unsigned char* pixels = nullptr;
  int stride = 0;
  PfSurface surface = PfCreateSurface(window, rounded, height, bits,
                                      bits == 8 ? DzCurrentPalette() : nullptr, &pixels, &stride);
  if (!surface) return 1;
  if (!pixels || stride < rounded * (bits / 8)) {
    PfDestroySurface(surface);
    return 1;
  }
  fb->surface = surface;
  fb->pixels = pixels;

  unsigned char** rows = (unsigned char**)DzAlloc(size_t(height) * sizeof(unsigned char*));
  fb->spanTop = 0;
  fb->spanBottom = 0;
  int* spans = (int*)DzAlloc(size_t(height) * DZ_SPAN_INTS * sizeof(int));
  if (!rows || !spans) {
    DzFree(rows);
    DzFree(spans);
    PfDestroySurface(surface);
    fb->surface = nullptr;
    fb->pixels = nullptr;
    return 1;
  }
  for (int y = 0; y < height; ++y) rows[y] = pixels + size_t(y) * stride;
  std::memset(spans, 0, size_t(height) * DZ_SPAN_INTS * sizeof(int));
  fb->rows = rows;
  fb->spans = spans;

  // The platform hands the surface over already black.
  fb->valid = 1;
  return 0;
}

int DzDestroyFrameBuffer(DzFrameBuffer* fb) {
  if (!fb || fb->valid != 1) return 0;
  DzFree(fb->rows);
  DzFree(fb->spans);
  PfDestroySurface(fb->surface);
  fb->rows = nullptr;
  fb->spans = nullptr;
  fb->surface = nullptr;
  fb->pixels = nullptr;
  fb->valid = 0;
  return 0;
}

// --- test patterns -------------------------------------------------------------------------
// These write one byte per pixel whatever the depth: on a 16-bit frame buffer they cover
// the left half of each row's bytes.

int DzTestPatternBlocks(DzFrameBuffer* fb) {
  if (!fb || fb->valid != 1) return 0;
  for (int y = 0; y < fb->height; ++y) {
    int band = 16 * (16 * y / fb->height);
    for (int x = 0; x < fb->width; ++x) fb->rows[y][x] = (unsigned char)((16 * x / fb->width + band) % 256);
  }
  return 0;
}

int DzTestPatternGradient(DzFrameBuffer* fb) {
  if (!fb || fb->valid != 1) return 0;
  for (int y = 0; y < fb->height; ++y)
    for (int x = 0; x < fb->width; ++x) {
      DzColor color = {255 - 255 * x / fb->width, 255 * y / fb->height, 255 * x / fb->width};
      DzColorToIndex(&fb->rows[y][x], color);
    }
  return 0;
}

int DzTestPatternBands(DzFrameBuffer* fb) {
  if (!fb || fb->valid != 1) return 0;
  for (int y = 0; y < fb->height; ++y) {
    int k = 8 * y / fb->height;
    DzColor color = {(k & 4) ? 255 : 0, (k & 2) ? 255 : 0, (k & 1) ? 255 : 0};
    unsigned char index;
    DzColorToIndex(&index, color);
    std::memset(fb->rows[y], index, size_t(fb->width));
  }
  return 0;
}
