// libFuzzer target for the TERRMESH loader: arbitrary bytes, cut into lines at '\n', go to
// DzLoadTerrainLines. A terrain that loads must hold a box that spans its grid and finite
// normals (or, without NBL, no grid at all), is queued into the render list from above and from inside its box and flushed,
// and answers both queries over a line of points; nothing may crash, hang or leak. Seed
// corpus: tests/data/terrain/ and data/*.ter.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_library.h"
#include "fuzz_lines.h"
#include "render/render.h"
#include "terrain/terrain.h"

namespace {

bool Finite(const DzVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckTerrain(const DzTerrain& t) {
  if (t.nx < 0 || t.nz < 0) __builtin_trap();
  for (const DzVector& corner : t.corners)
    if (!Finite(corner)) __builtin_trap();
  // Without NBL a terrain has no grid at all.
  if (!t.points && (t.nx > 0 || t.nz > 0)) __builtin_trap();
  const long points = t.points ? long(t.nx + 1) * (t.nz + 1) : 0;
  for (long p = 0; p < points; p++) {
    const DzTerrainPoint& point = t.points[p];
    if (point.height < t.corners[0].y || point.height > t.corners[7].y) __builtin_trap();
    if (!Finite(point.firstNormal) || !Finite(point.secondNormal)) __builtin_trap();
  }
  for (int side = 0; side < DZ_SKIRTS; side++) {
    const int quads = side == DZ_SKIRT_BOTTOM || side == DZ_SKIRT_LEFT ? t.nx : t.nz;
    if (t.skirts[side] && quads > 0 && !t.skirtQuads[side]) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartLibrary();
  FuzzLines lines(data, size);
  DzTerrain terrain = {};
  if (DzLoadTerrainLines(&terrain, lines.List()) != 1) return 0;
  CheckTerrain(terrain);
  const DzPosAtt pose = {{-50, -20, 30}, {3000, 0, 0}};
  for (const DzPosAtt& eye : {DzPosAtt{{0, 200, -100}, {0, -4000, 0}}, DzPosAtt{{10, 0, 40}, {0, 0, 0}}}) {
    DzSetEye(&eye);
    DzDrawTerrain(&terrain, &pose);
    DzFlushRenderList();
  }
  for (int k = 0; k <= 16; k++) {
    float height;
    DzVector forward, up;
    const float x = -60 + k * 25.0f, z = 20 + k * 31.0f;
    DzTerrainHeightAt(&height, x, z, &terrain, &pose);
    DzTerrainOrientAt(&forward, &up, x, z, k * 4000, &terrain, &pose);
    if (!std::isfinite(height)) __builtin_trap();
  }
  DzFreeTerrain(&terrain);
  return 0;
}
