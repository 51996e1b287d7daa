// Comparison and printing of frame-buffer points for the 2D tests, and the set of lit
// pixels of a frame buffer.
#pragma once

#include <ostream>
#include <vector>

#include "display/display.h"
#include "support/support.h"

inline bool operator==(DzPoint2 a, DzPoint2 b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& out, DzPoint2 p) { return out << '(' << p.x << ", " << p.y << ')'; }

// Every pixel of the whole frame buffer (also beyond the drawing width) that is not
// black, row by row.
inline std::vector<DzPoint2> LitPixels(const DzFrameBuffer* fb) {
  std::vector<DzPoint2> lit;
  for (int y = 0; y < fb->height; ++y)
    for (int x = 0; x < fb->width; ++x)
      if (PixelValue(fb, x, y) != 0) lit.push_back({x, y});
  return lit;
}
