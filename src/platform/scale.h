// Internal to src/platform/: the frame scaler that every backend without a scaling blit of
// its own uses to fill a window larger than the picture.
#pragma once

#include <cstdint>
#include <vector>

// Scales a width x height block of 0x00RRGGBB pixels (rows inStride pixels apart) to
// outWidth x outHeight (rows outStride pixels apart). At a whole factor on both axes each
// pixel becomes a k x k block, exactly; any other size is sampled bilinearly, pixel centres
// on pixel centres. Scratch is the caller's, kept between frames.
struct PfScaler {
  std::vector<int> columns;       // per output column: left source column and its weight
  std::vector<uint32_t> rows[2];  // two source rows scaled across, for the vertical blend
  int rowIndex[2] = {-1, -1};
  int width = 0, height = 0, outWidth = 0, outHeight = 0;
};
void PfScalePixels(PfScaler* scaler, const uint32_t* in, int width, int height, int inStride, uint32_t* out,
                   int outWidth, int outHeight, int outStride);
