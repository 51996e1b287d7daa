// The row writers that the span fill and the one-pass triangle fill share: a colour's
// pixel value for the frame buffer's depth and the fill of one run of a row, inlined into
// the loops over rows. Raster only.
#pragma once

#include <cstdint>
#include <cstring>

#include "raster/raster.h"

inline unsigned char RasterIndex8(DzColor color) {
  unsigned char index;
  DzColorToIndex(&index, color);
  return index;
}

inline unsigned short RasterPixel16(DzColor color) {
  unsigned short pixel;
  DzColorToPixel16(&pixel, color);
  return pixel;
}

// Every column from x0 to x1 gets the value: the bytes that 32-bit stores of the doubled
// value at even columns, with the odd ends stored alone, would leave; written eight pixels
// to a 16-byte store. The last store of a run may overlap the one before it: both write
// the same bytes, so a run of any length takes no store narrower than its width allows.
// Inlined into the fills, where most runs are a few pixels long.
__attribute__((always_inline)) inline void RasterFillRow16Pattern(unsigned char* row, int x0, int x1,
                                                                  unsigned short value) {
  if (x1 < x0) return;
  unsigned char* p = row + 2 * size_t(x0);
  const size_t bytes = 2 * (size_t(x1 - x0) + 1);
  const uint32_t two = value * 0x00010001u;
  const uint64_t four = value * 0x0001000100010001ull;
  if (bytes >= 16) {
    const uint64_t eight[2] = {four, four};
    unsigned char* const last = p + bytes - 16;
    for (; p < last; p += 16) std::memcpy(p, eight, 16);
    std::memcpy(last, eight, 16);
  } else if (bytes >= 8) {
    std::memcpy(p, &four, 8);
    std::memcpy(p + bytes - 8, &four, 8);
  } else if (bytes >= 4) {
    std::memcpy(p, &two, 4);
    std::memcpy(p + bytes - 4, &two, 4);
  } else {
    std::memcpy(p, &value, 2);
  }
}

// The value in every byte of columns x0 to x1: the bytes that 32-bit stores of the value
// repeated four times, with the remaining bytes stored alone, would leave. Runs longer than
// 16 bytes go to memset; shorter ones, most runs of most shapes, take two overlapping
// stores instead of a call.
__attribute__((always_inline)) inline void RasterFillRow8(unsigned char* row, int x0, int x1, unsigned char value) {
  if (x1 < x0) return;
  unsigned char* p = row + x0;
  const size_t bytes = size_t(x1 - x0) + 1;
  if (bytes > 16) {
    std::memset(p, value, bytes);
    return;
  }
  const uint64_t eight = value * 0x0101010101010101ull;
  const uint32_t four = uint32_t(eight);
  const uint16_t two = uint16_t(eight);
  if (bytes >= 8) {
    std::memcpy(p, &eight, 8);
    std::memcpy(p + bytes - 8, &eight, 8);
  } else if (bytes >= 4) {
    std::memcpy(p, &four, 4);
    std::memcpy(p + bytes - 4, &four, 4);
  } else if (bytes >= 2) {
    std::memcpy(p, &two, 2);
    std::memcpy(p + bytes - 2, &two, 2);
  } else {
    *p = value;
  }
}

// A 16-bit value whose two bytes are equal (black is 0) is written with memset.
inline bool RasterBytesEqual(unsigned short value) { return (value & 0xFF) == (value >> 8); }

inline void RasterFillRow16Bytes(unsigned char* row, int x0, int x1, unsigned short value) {
  if (x1 < x0) return;
  std::memset(row + 2 * size_t(x0), value & 0xFF, 2 * (size_t(x1 - x0) + 1));
}

// Calls paint(value, write) once with the colour's pixel value for the frame buffer's
// depth and the row writer for it, write(row, x0, x1, value); a 16-bit value of two equal
// bytes is recognised here, once per shape.
template <typename Paint>
inline void RasterWithRowWriter(const DzFrameBuffer* fb, DzColor color, Paint paint) {
  if (fb->bitsPerPixel < 16) {
    paint(RasterIndex8(color), [](unsigned char* row, int x0, int x1, unsigned char v) { RasterFillRow8(row, x0, x1, v); });
    return;
  }
  const unsigned short value = RasterPixel16(color);
  if (RasterBytesEqual(value))
    paint(value, [](unsigned char* row, int x0, int x1, unsigned short v) { RasterFillRow16Bytes(row, x0, x1, v); });
  else
    paint(value, [](unsigned char* row, int x0, int x1, unsigned short v) { RasterFillRow16Pattern(row, x0, x1, v); });
}
