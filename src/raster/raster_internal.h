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

// Bytes 0 .. bytes - 1 from p, 1 to 16 of them, each the byte of pattern at the same
// offset modulo 8: two stores of the widest width the run allows, the second ending at the
// run's end and overlapping the first. The pattern repeats every one or two bytes, and a
// run of a two-byte pattern has an even length, so the overlap writes the same bytes.
__attribute__((always_inline)) inline void RasterStoreShortRun(unsigned char* p, size_t bytes, uint64_t pattern) {
  const uint32_t four = uint32_t(pattern);
  const uint16_t two = uint16_t(pattern);
  if (bytes >= 8) {
    std::memcpy(p, &pattern, 8);
    std::memcpy(p + bytes - 8, &pattern, 8);
  } else if (bytes >= 4) {
    std::memcpy(p, &four, 4);
    std::memcpy(p + bytes - 4, &four, 4);
  } else if (bytes >= 2) {
    std::memcpy(p, &two, 2);
    std::memcpy(p + bytes - 2, &two, 2);
  } else {
    *p = uint8_t(pattern);
  }
}

// Every column from x0 to x1 gets the value: the bytes that 32-bit stores of the doubled
// value at even columns, with the odd ends stored alone, would leave; written eight pixels
// to a 16-byte store, the last store of a long run overlapping the one before it. Inlined
// into the fills, where most runs are a few pixels long.
__attribute__((always_inline)) inline void RasterFillRow16Pattern(unsigned char* row, int x0, int x1,
                                                                  unsigned short value) {
  if (x1 < x0) return;
  unsigned char* p = row + 2 * size_t(x0);
  const size_t bytes = 2 * (size_t(x1 - x0) + 1);
  const uint64_t four = value * 0x0001000100010001ull;
  if (bytes < 16) {
    RasterStoreShortRun(p, bytes, four);
    return;
  }
  const uint64_t eight[2] = {four, four};
  unsigned char* const last = p + bytes - 16;
  for (; p < last; p += 16) std::memcpy(p, eight, 16);
  std::memcpy(last, eight, 16);
}

// The value in every byte of columns x0 to x1: the bytes that 32-bit stores of the value
// repeated four times, with the remaining bytes stored alone, would leave. Runs longer than
// 16 bytes go to memset; shorter ones, most runs of most shapes, take two overlapping
// stores instead of a call.
__attribute__((always_inline)) inline void RasterFillRow8(unsigned char* row, int x0, int x1, unsigned char value) {
  if (x1 < x0) return;
  unsigned char* p = row + x0;
  const size_t bytes = size_t(x1 - x0) + 1;
  if (bytes > 16)
    std::memset(p, value, bytes);
  else
    RasterStoreShortRun(p, bytes, value * 0x0101010101010101ull);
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
