// The cost of filling a large window: the 800 x 600 picture scaled by the frame scaler,
// as the X11 and headless blits do it, to the sizes a 1920 x 1080 and a 3840 x 2160 screen
// get (1440 x 1080 and 2880 x 2160, both smoothed), and to 1600 x 1200 (a whole factor).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/scale.h"

namespace {

void Scale(benchmark::State& state) {
  const int outWidth = int(state.range(0)), outHeight = int(state.range(1));
  std::vector<uint32_t> picture(800 * 600);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i * 2654435761u) & 0xFFFFFFu;
  std::vector<uint32_t> out(size_t(outWidth) * outHeight);
  PfScaler scaler;
  for (auto _ : state) {
    PfScalePixels(&scaler, picture.data(), 800, 600, 800, out.data(), outWidth, outHeight, outWidth);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(outWidth) * outHeight * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(Scale)->Args({1440, 1080})->Args({2880, 2160})->Args({1600, 1200})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
