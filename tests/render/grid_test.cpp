// The ground grid seen from a chosen eye: its lines x = 0 and z = 0 lie where the
// perspective formula, worked here in double precision with the library's conventions,
// puts them, and the middles of the near cells stay empty.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw2d/draw2d.h"
#include "render/render.h"
#include "support/support.h"

namespace {

const double kPi = 3.14159265358979323846;
const DzPosAtt kEye = {{130, 40, -300}, {0x0800, -0x0900, 0}};

// World point to eye space: heading, then pitch (the eye's world-to-body rotation).
bool Project(double x, double y, double z, int* sx, int* sy) {
  double h = kEye.attitude.heading * 2 * kPi / 65536, p = kEye.attitude.pitch * 2 * kPi / 65536;
  x -= kEye.position.x, y -= kEye.position.y, z -= kEye.position.z;
  double x1 = x * std::cos(h) + z * std::sin(h), z1 = z * std::cos(h) - x * std::sin(h);
  double z2 = z1 * std::cos(p) + y * std::sin(p), y2 = y * std::cos(p) - z1 * std::sin(p);
  if (z2 < 10) return false;  // well in front of the near plane
  const double mag = 800 * 0.70710677;
  *sx = 400 + int(x1 / z2 * mag);
  *sy = 300 - int(y2 / z2 * mag);
  return *sx >= 2 && *sx < 798 && *sy >= 2 && *sy < 598;
}

class Grid : public testing::Test {
 protected:
  void SetUp() override {
    fb = BindHeadless(800, 600, 16);
    DzInitRenderState(area, sizeof area);
    DzProjection projection;
    DzGetDefaultProjection(&projection);
    DzSetProjection(&projection);
    DzClearScreen();
    DzSetEye(&kEye);
    DzDrawGroundGrid();
    blue = ColorValue(fb, {0, 0, 255});
  }
  bool BlueNear(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (PixelValue(fb, x + dx, y + dy) == blue) return true;
    return false;
  }
  DzFrameBuffer* fb = nullptr;
  unsigned blue = 0;
  alignas(16) static inline unsigned char area[64 * 1024];
};

TEST_F(Grid, CentreLinesLieWhereTheyProject) {
  SaveFramePng(fb, "ground_grid");
  int checked = 0;
  for (double t = -10000; t <= 10000; t += 25) {
    int sx, sy;
    if (Project(0, 0, t, &sx, &sy)) {
      EXPECT_TRUE(BlueNear(sx, sy)) << "line x = 0 missing at z = " << t << " (" << sx << ", " << sy << ")";
      ++checked;
    }
    if (Project(t, 0, 0, &sx, &sy)) {
      EXPECT_TRUE(BlueNear(sx, sy)) << "line z = 0 missing at x = " << t << " (" << sx << ", " << sy << ")";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST_F(Grid, NothingBetweenTheLines) {
  int checked = 0;
  for (int i = -3; i < 3; ++i)
    for (int j = -1; j < 4; ++j) {
      int sx, sy;
      if (!Project(250 + 500 * i, 0, 250 + 500 * j, &sx, &sy)) continue;
      EXPECT_NE(PixelValue(fb, sx, sy), blue) << "cell (" << i << ", " << j << ")";
      ++checked;
    }
  EXPECT_GT(checked, 5);
  // Above the far edge of the grid (the eye looks down, so the sky is near the top).
  for (int x = 0; x < 800; x += 7) EXPECT_NE(PixelValue(fb, x, 3), blue) << "column " << x;
}

}  // namespace
