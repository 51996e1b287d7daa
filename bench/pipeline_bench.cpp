// The 3D pipeline under load: a frame of N flat and N shaded quadrilaterals, about 27
// pixels across, at random places and depths, from queuing to the end of the flush, in
// 8 and 16 bits per pixel (polygons per second of CPU time); and the render-list
// insertion alone (nodes per second).
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "platform/headless.h"
#include "render/render.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr size_t kAreaSize = 16u << 20;  // room for 20000 queued quadrilaterals and more

struct Quad {
  DzVector points[4];
};

// A fixed sequence, so that every run draws the same frame.
struct Random {
  unsigned state = 12345u;
  float Next() {  // 0 .. 1
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  }
};

std::vector<Quad> MakeQuads(int count, Random* random) {
  std::vector<Quad> quads(static_cast<size_t>(count));
  for (Quad& q : quads) {
    const float z = 20 + 180 * random->Next();
    const float x = (random->Next() - 0.5f) * 1.3f * z;
    const float y = (random->Next() - 0.5f) * 1.0f * z;
    const float s = 0.03f * z;
    // slightly tilted, so that shaded quadrilaterals get different colours
    const float tilt = (random->Next() - 0.5f) * s;
    q.points[0] = {x - s, y - s, z - tilt};
    q.points[1] = {x + s, y - s, z + tilt};
    q.points[2] = {x + s, y + s, z + tilt};
    q.points[3] = {x - s, y + s, z - tilt};
  }
  return quads;
}

void* WorkArea() {
  static std::vector<unsigned char> area(kAreaSize);
  return area.data();
}

void StartLibrary(int bits) {
  PfHeadlessConfig config;
  config.width = kWidth - 1;
  config.height = kHeight - 1;
  config.displayBits = bits;
  DzBindWindow(PfHeadlessOpen(config));
  DzInitRenderState(WorkArea(), kAreaSize);
  DzProjection projection;
  DzGetDefaultProjection(&projection);
  DzSetProjection(&projection);
}

const DzPosAtt kEye = {{0, 0, 0}, {0, 0, 0}};

// range(0): N, range(1): bits per pixel.
void BM_FrameQueueAndFlush(benchmark::State& state) {
  const int n = int(state.range(0));
  StartLibrary(int(state.range(1)));
  Random random;
  const std::vector<Quad> flat = MakeQuads(n, &random);
  const std::vector<Quad> shaded = MakeQuads(n, &random);
  const DzColor flatColour = {120, 180, 60}, shadedColour = {160, 90, 200};
  for (auto _ : state) {
    DzSetEye(&kEye);
    DzSetShadMode(DZ_SHADE_FLAT);
    for (const Quad& q : flat) DzPolygon3(4, q.points, flatColour);
    DzSetShadMode(DZ_SHADE_LIT);
    for (const Quad& q : shaded) DzPolygon3(4, q.points, shadedColour);
    DzFlushRenderList();
  }
  DzSetShadMode(DZ_SHADE_FLAT);
  // shown per second of CPU time; divide by 1000 for polygons per millisecond
  state.counters["polygons"] = benchmark::Counter(2.0 * n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FrameQueueAndFlush)
    ->ArgsProduct({{1000, 10000}, {8, 16}})
    ->ArgNames({"N", "bits"})
    ->Unit(benchmark::kMillisecond);

void BM_RenderListInsert(benchmark::State& state) {
  const int n = int(state.range(0));
  StartLibrary(16);
  Random random;
  std::vector<float> depths(static_cast<size_t>(n));
  for (float& d : depths) d = 20 + 180 * random.Next();
  for (auto _ : state) {
    DzSetEye(&kEye);
    for (float d : depths) benchmark::DoNotOptimize(DzNewNode(6, d));
  }
  state.counters["nodes"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderListInsert)->Arg(1000)->Arg(10000)->ArgName("N")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
