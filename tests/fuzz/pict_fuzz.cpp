// libFuzzer target for the PICT2 loader: arbitrary bytes, cut into lines at '\n', go to
// DzLoadPictLines. A picture that loads must keep its points inside its own block, a
// finite rectangle that holds every point, and is then drawn flat, fitted, and placed in
// 3D at once and through the render list into a small headless frame buffer; nothing may
// crash, hang or leak. Seed corpus: tests/data/pict/ and data/*.pct.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_library.h"
#include "fuzz_lines.h"
#include "pict/pict.h"
#include "render/render.h"

namespace {

void CheckPicture(const DzPicture& p) {
  if (p.count < 0 || (p.count > 0 && !p.elements)) __builtin_trap();
  if (!std::isfinite(p.width) || !std::isfinite(p.height) || p.width < 0 || p.height < 0) __builtin_trap();
  const DzPictPoint* next = reinterpret_cast<const DzPictPoint*>(p.elements + p.count);
  for (int e = 0; e < p.count; e++) {
    const DzPictElement& element = p.elements[e];
    if (element.kind < DZ_PICT_DOTS || element.kind > DZ_PICT_POLYGON) __builtin_trap();
    if (element.pointCount < 0 || (element.pointCount > 0 && element.points != next)) __builtin_trap();
    for (int i = 0; i < element.pointCount; i++) {
      const DzPictPoint& q = element.points[i];
      if (q.x < p.minX || q.x > p.maxX || q.y < p.minY || q.y > p.maxY) __builtin_trap();
    }
    next += element.pointCount;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartLibrary();
  FuzzLines lines(data, size);
  DzPicture picture = {};
  if (DzLoadPictLines(&picture, lines.List()) != 1) return 0;
  CheckPicture(picture);
  DzDrawPict2(&picture, {30, 40});
  DzDrawPict2Fit(&picture, {2, 3}, {70, 50});
  const DzPosAtt eye = {{0, 0, 0}, {0, 0, 0}};
  DzSetEye(&eye);
  const DzPosAtt ahead = {{0, 0, 100}, {1000, 0, 0}};
  const DzPosAtt flat = {{0, -10, -50}, {0, -16384, 0}};  // reaching from behind the eye
  DzDrawPict3(&picture, &ahead);
  DzDrawPict3(&picture, &flat);
  DzQueuePict3(&picture, &ahead);
  DzQueuePict3(&picture, &flat);
  DzFlushRenderList();
  DzFreePict(&picture);
  return 0;
}
