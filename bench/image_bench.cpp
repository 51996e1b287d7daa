// The per-pixel image renderer's cost for one still of the show: the first animation's
// frame at 12.5 s (the aircraft close up over the ground grid) drawn with the image-render
// mode on at 800 x 600 and 1920 x 1080, from the begin of the mode (buffer allocation)
// to its end (no file written), and the same frame through the fast renderer alone.
#include <benchmark/benchmark.h>

#include <string>

#include "anim/anim.h"
#include "image/image.h"
#include "platform/headless.h"
#include "shell/shell.h"

namespace {

// Binds an 800 x 600 drawing area, loads the first animation and sets its time to 12.5 s.
ArAnimation* Loaded(DzField** field) {
  static ArAnimation animation;
  static DzField scenery;
  static bool loaded = false;
  if (!loaded) {
    PfHeadlessConfig config;
    config.width = 799;  // the library adds one: an 800 x 600 drawing area
    config.height = 599;
    DzBindWindow(PfHeadlessOpen(config));
    DzStartup();
    const std::string path = std::string(CONTRAIL_SHOW_DATA) + "/zero_a1.mpa";
    if (ArLoadMPAFile(&animation, &scenery, path.c_str()) != 1 || ArPrepareAnimation(&animation) != 1) return nullptr;
    ArStartAnimation(&animation, 5000, 100);
    loaded = true;
  }
  ArSetAnimationTime(&animation, 12.5f);
  *field = ArHasField(&animation) ? &scenery : nullptr;
  return &animation;
}

void Still(benchmark::State& state) {
  DzField* field;
  ArAnimation* animation = Loaded(&field);
  if (!animation) {
    state.SkipWithError("the show does not load");
    return;
  }
  const int width = int(state.range(0)), height = int(state.range(1));
  for (auto _ : state) {
    DzImageBegin("unwritten", -1, width, height);
    ArDrawFrame(animation, field);
    DzImageEnd();
  }
  state.counters["pixels"] = double(width) * height;
}
BENCHMARK(Still)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void FastFrame(benchmark::State& state) {
  DzField* field;
  ArAnimation* animation = Loaded(&field);
  if (!animation) {
    state.SkipWithError("the show does not load");
    return;
  }
  for (auto _ : state) ArDrawFrame(animation, field);
}
BENCHMARK(FastFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
