// Fill throughput of the raster span writers, at 8 and 16 bits per pixel, against a
// plain memset of the same bytes: whole-width spans over an 800 x 600 drawing, and a
// batch of moderate triangles and quads outlined and filled one after another.
// Counters: bytes/s, and vs_memset = memset's time for the same runs / this time
// (1.0 means as fast as memset), both from thread CPU time, as the benchmark's own rates
// are, so that a loaded machine skews neither side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/headless.h"
#include "raster/raster.h"

namespace {

const DzColor kInk = {200, 40, 120};

// An 800 x 600 headless window draws 800 x 600 (the + 1 is capped) into a 1024-wide
// frame buffer.
DzFrameBuffer* Bind(int bits) {
  PfHeadlessConfig config;
  config.width = 800;
  config.height = 600;
  config.displayBits = bits;
  DzBindWindow(PfHeadlessOpen(config));
  return DzFrameBufferPtr();
}

struct Run {
  int y, x0, x1;
};

// Memset of every run once; the baseline a span writer is held against.
void MemsetRuns(DzFrameBuffer* fb, const std::vector<Run>& runs, int value) {
  int bytes = fb->bitsPerPixel / 8;
  for (const Run& r : runs) std::memset(fb->rows[r.y] + r.x0 * bytes, value, size_t(r.x1 - r.x0 + 1) * bytes);
  benchmark::ClobberMemory();
}

long RunBytes(const DzFrameBuffer* fb, const std::vector<Run>& runs) {
  long bytes = 0;
  for (const Run& r : runs) bytes += long(r.x1 - r.x0 + 1) * (fb->bitsPerPixel / 8);
  return bytes;
}

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds one memset pass over the runs takes: the best of five batches of at
// least 50 ms each, measured once per workload (the benchmark calls its function
// several times while it settles the iteration count).
double MemsetSeconds(DzFrameBuffer* fb, const std::vector<Run>& runs, double* cached) {
  if (*cached > 0) return *cached;
  double best = 1e9;
  for (int batch = 0; batch < 5; ++batch) {
    long passes = 0;
    double start = CpuSeconds(), elapsed = 0;
    do {
      MemsetRuns(fb, runs, int(passes & 0xFF));
      ++passes;
      elapsed = CpuSeconds() - start;
    } while (elapsed < 0.05);
    best = std::min(best, elapsed / double(passes));
  }
  return *cached = best;
}

// Sets bytes/s and vs_memset; ownSeconds is the CPU time of the whole timed loop.
void Report(benchmark::State& state, long bytesPerIteration, double memsetSeconds, double ownSeconds) {
  state.SetBytesProcessed(int64_t(state.iterations()) * bytesPerIteration);
  state.counters["vs_memset"] = memsetSeconds * double(state.iterations()) / ownSeconds;
}

// --- whole-width spans ----------------------------------------------------------------------

std::vector<Run> FullRows() {
  std::vector<Run> runs;
  for (int y = 0; y < 600; ++y) runs.push_back({y, 0, 799});
  return runs;
}

void BM_SpanFill(benchmark::State& state) {
  DzFrameBuffer* fb = Bind(int(state.range(0)));
  std::vector<Run> runs = FullRows();
  static double cached[2];
  double memsetSeconds = MemsetSeconds(fb, runs, &cached[fb->bitsPerPixel / 16]);
  DzRasterResetSpans(fb);
  for (const Run& r : runs) {
    int* entry = fb->spans + size_t(r.y) * DZ_SPAN_INTS;
    entry[0] = 2;
    entry[1] = r.x0;
    entry[2] = r.x1;
  }
  fb->spanTop = 0;
  fb->spanBottom = 599;
  double start = CpuSeconds();
  for (auto _ : state) {
    DzRasterFillSpans(fb, kInk);
    benchmark::ClobberMemory();
  }
  Report(state, RunBytes(fb, runs), memsetSeconds, CpuSeconds() - start);
}
BENCHMARK(BM_SpanFill)->Arg(8)->Arg(16)->ArgName("bits");

void BM_SpanMemset(benchmark::State& state) {
  DzFrameBuffer* fb = Bind(int(state.range(0)));
  std::vector<Run> runs = FullRows();
  for (auto _ : state) MemsetRuns(fb, runs, 0x5A);
  state.SetBytesProcessed(int64_t(state.iterations()) * RunBytes(fb, runs));
}
BENCHMARK(BM_SpanMemset)->Arg(8)->Arg(16)->ArgName("bits");

// --- polygons ------------------------------------------------------------------------------------

struct Shape {
  int count;
  DzPoint2 vertices[4];
};

// 2000 triangles and quads of 16 to 64 pixels across, inside the 800 x 600 drawing,
// from a fixed linear congruential sequence so that every run draws the same batch.
std::vector<Shape> Shapes() {
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % uint32_t(range));
  };
  std::vector<Shape> shapes;
  for (int i = 0; i < 2000; ++i) {
    Shape s;
    s.count = 3 + i % 2;
    int size = 16 + next(49);
    int x = next(800 - size), y = next(600 - size);
    if (s.count == 3) {
      s.vertices[0] = {x + next(size), y};
      s.vertices[1] = {x + size, y + next(size)};
      s.vertices[2] = {x + next(size / 2), y + size};
    } else {
      s.vertices[0] = {x + next(size / 4), y + next(size / 4)};
      s.vertices[1] = {x + size - next(size / 4), y + next(size / 4)};
      s.vertices[2] = {x + size - next(size / 4), y + size - next(size / 4)};
      s.vertices[3] = {x + next(size / 4), y + size - next(size / 4)};
    }
    shapes.push_back(s);
  }
  return shapes;
}

// The runs the batch fills, read back from the span table after each outline.
std::vector<Run> ShapeRuns(DzFrameBuffer* fb, const std::vector<Shape>& shapes) {
  std::vector<Run> runs;
  for (const Shape& s : shapes) {
    DzRasterPolygon(fb, s.count, s.vertices);
    for (int y = fb->spanTop; y <= fb->spanBottom; ++y) {
      const int* entry = fb->spans + size_t(y) * DZ_SPAN_INTS;
      for (int j = 1; j + 1 <= entry[0]; j += 2) runs.push_back({y, entry[j], entry[j + 1]});
    }
  }
  return runs;
}

void BM_PolygonFill(benchmark::State& state) {
  DzFrameBuffer* fb = Bind(int(state.range(0)));
  std::vector<Shape> shapes = Shapes();
  std::vector<Run> runs = ShapeRuns(fb, shapes);
  static double cached[2];
  double memsetSeconds = MemsetSeconds(fb, runs, &cached[fb->bitsPerPixel / 16]);
  double start = CpuSeconds();
  for (auto _ : state) {
    for (const Shape& s : shapes) {
      DzRasterPolygon(fb, s.count, s.vertices);
      DzRasterFillSpans(fb, kInk);
    }
    benchmark::ClobberMemory();
  }
  Report(state, RunBytes(fb, runs), memsetSeconds, CpuSeconds() - start);
  state.counters["shapes/s"] = benchmark::Counter(double(shapes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PolygonFill)->Arg(8)->Arg(16)->ArgName("bits");

void BM_PolygonMemset(benchmark::State& state) {
  DzFrameBuffer* fb = Bind(int(state.range(0)));
  std::vector<Run> runs = ShapeRuns(fb, Shapes());
  for (auto _ : state) MemsetRuns(fb, runs, 0x5A);
  state.SetBytesProcessed(int64_t(state.iterations()) * RunBytes(fb, runs));
}
BENCHMARK(BM_PolygonMemset)->Arg(8)->Arg(16)->ArgName("bits");

}  // namespace

BENCHMARK_MAIN();
