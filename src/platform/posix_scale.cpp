// The frame scaler: whole factors by repetition, everything else bilinear in 8-bit fixed
// point, two channels at a time.
#include <cstring>

#include "platform/scale.h"

namespace {

// a + (b - a) w / 256 for the three channels of two 0x00RRGGBB pixels.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const uint32_t g = (((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return rb | g;
}

// The source position of an output pixel's centre, in 1/256 pixels, held to the source.
inline int SourceFixed(int out, int size, int outSize) {
  const long long centre = ((2LL * out + 1) * size * 256) / (2LL * outSize) - 128;
  const long long last = (size - 1) * 256LL;
  return static_cast<int>(centre < 0 ? 0 : centre > last ? last : centre);
}

void Repeat(const uint32_t* in, int width, int height, int inStride, uint32_t* out, int k, int outStride) {
  for (int y = 0; y < height; y++) {
    uint32_t* first = out + static_cast<long>(y) * k * outStride;
    const uint32_t* source = in + static_cast<long>(y) * inStride;
    for (int x = 0; x < width; x++)
      for (int i = 0; i < k; i++) first[x * k + i] = source[x];
    for (int i = 1; i < k; i++) memcpy(first + static_cast<long>(i) * outStride, first, sizeof(uint32_t) * width * k);
  }
}

// Source row y scaled across into the scaler's slot.
const uint32_t* AcrossRow(PfScaler* s, const uint32_t* in, int inStride, int y) {
  const int slot = y & 1;
  uint32_t* row = s->rows[slot].data();
  if (s->rowIndex[slot] == y) return row;
  const uint32_t* source = in + static_cast<long>(y) * inStride;
  const int* columns = s->columns.data();
  for (int x = 0; x < s->outWidth; x++) {
    const int left = columns[2 * x], w = columns[2 * x + 1];
    row[x] = w == 0 ? source[left] : Blend(source[left], source[left + 1], static_cast<uint32_t>(w));
  }
  s->rowIndex[slot] = y;
  return row;
}

}  // namespace

void PfScalePixels(PfScaler* s, const uint32_t* in, int width, int height, int inStride, uint32_t* out,
                   int outWidth, int outHeight, int outStride) {
  if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return;
  if (outWidth % width == 0 && outHeight % height == 0 && outWidth / width == outHeight / height) {
    Repeat(in, width, height, inStride, out, outWidth / width, outStride);
    return;
  }
  if (s->width != width || s->height != height || s->outWidth != outWidth || s->outHeight != outHeight) {
    s->width = width, s->height = height, s->outWidth = outWidth, s->outHeight = outHeight;
    s->columns.resize(2 * static_cast<size_t>(outWidth));
    for (int x = 0; x < outWidth; x++) {
      const int fixed = SourceFixed(x, width, outWidth);
      s->columns[2 * x] = fixed >> 8;
      s->columns[2 * x + 1] = fixed & 255;  // 0 at the last column: never reads past it
    }
    s->rows[0].resize(outWidth);
    s->rows[1].resize(outWidth);
  }
  // Rows are rebuilt every frame: the picture changed.
  s->rowIndex[0] = s->rowIndex[1] = -1;
  for (int y = 0; y < outHeight; y++) {
    const int fixed = SourceFixed(y, height, outHeight);
    const int top = fixed >> 8, w = fixed & 255;
    uint32_t* target = out + static_cast<long>(y) * outStride;
    const uint32_t* a = AcrossRow(s, in, inStride, top);
    if (w == 0) {
      memcpy(target, a, sizeof(uint32_t) * outWidth);
      continue;
    }
    const uint32_t* b = AcrossRow(s, in, inStride, top + 1);
    for (int x = 0; x < outWidth; x++) target[x] = Blend(a[x], b[x], static_cast<uint32_t>(w));
  }
}
