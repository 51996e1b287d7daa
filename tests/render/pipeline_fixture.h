// Shared set-up of the 3D pipeline tests: a headless frame buffer, the render state
// on a static work area, the default projection of the drawing size and the eye at the
// origin looking along +z.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "draw2d/draw2d.h"
#include "render/render.h"
#include "support/support.h"

inline std::ostream& operator<<(std::ostream& out, const DzVector& v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& out, const DzPoint2& p) { return out << "(" << p.x << ", " << p.y << ")"; }

// The default projection of a width x height drawing area (640 x 480: magnification
// 452.548, extents 0.7071 and 0.5303).
inline DzProjection DefaultProjection(int width, int height) {
  return {width, height, width / 2, height / 2, float(width) * 0.70710677f, float(width) * 0.70710677f, 2.5f, 10000.0f};
}

inline void SetEye(const DzPosAtt& eye) { DzSetEye(&eye); }

class PipelineTest : public ::testing::Test {
 protected:
  // Binds a fresh frame buffer, installs size bytes of work area and starts a frame.
  void Start(int width, int height, size_t size = sizeof(area_), int bits = 16) {
    fb_ = BindHeadless(width, height, bits);
    DzClearFrame();
    DzInitRenderState(area_, size < sizeof(area_) ? size : sizeof(area_));
    const DzProjection projection = DefaultProjection(width, height);
    DzSetProjection(&projection);
    SetEye({{0, 0, 0}, {0, 0, 0}});
  }

  bool Painted(int x, int y, DzColor color) const { return PixelValue(fb_, x, y) == ColorValue(fb_, color); }
  bool Black(int x, int y) const { return PixelValue(fb_, x, y) == ColorValue(fb_, {0, 0, 0}); }
  // Every pixel of the frame buffer (also beyond the drawing width) that is not black,
  // row by row, as (x, y).
  std::vector<std::pair<int, int>> NonBlack() const {
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < fb_->height; ++y)
      for (int x = 0; x < fb_->width; ++x)
        if (!Black(x, y)) lit.push_back({x, y});
    return lit;
  }

  DzFrameBuffer* fb_ = nullptr;
  alignas(16) static inline unsigned char area_[256 * 1024];
};
