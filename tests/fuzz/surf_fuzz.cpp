// libFuzzer target for the SURF loader: arbitrary bytes, cut into lines at '\n', go to
// DzLoadSurfLines. A load must either fail or give a model whose every index names one of
// its vertices and whose every face points into its own index array; nothing may leak.
// Seed corpus: tests/data/surf/.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_lines.h"
#include "surf/surf.h"

namespace {

bool Finite(const DzVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Traps (a crash the fuzzer reports) when a loaded model breaks its own invariants.
void CheckModel(const DzSurfModel& model) {
  long total = 0;
  for (int f = 0; f < model.faceCount; f++) total += model.faces[f].vertexCount;
  for (int f = 0; f < model.faceCount; f++) {
    const DzSurfFace& face = model.faces[f];
    if (face.vertexCount < 1) __builtin_trap();
    if (face.indices < model.indices || face.indices + face.vertexCount > model.indices + total) __builtin_trap();
    for (int i = 0; i < face.vertexCount; i++)
      if (face.indices[i] < 0 || face.indices[i] >= model.vertexCount) __builtin_trap();
    if (!Finite(face.normal) || !Finite(face.point)) __builtin_trap();
  }
  for (int v = 0; v < model.vertexCount; v++)
    if (!Finite(model.vertices[v].position) || !Finite(model.vertices[v].normal)) __builtin_trap();
  for (const DzVector& corner : model.corners)
    if (!Finite(corner)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLines lines(data, size);
  DzSurfModel model = {};
  if (DzLoadSurfLines(&model, lines.List()) == 1) {
    CheckModel(model);
    DzFreeSurf(&model);
  }
  return 0;
}
