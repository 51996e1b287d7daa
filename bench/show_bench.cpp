// The show's frame cost: for each animation, at 800 x 600 in 8 and 16 bits, the time of
// a frame from setting the animation time to the end of the flush (no wait, no blit),
// with its scenery, reported as the median and the worst over every frame of the
// animation; the time its loading takes with its field (parsed anew: the field is given
// back after each play) and the time its preparation takes. Also, per articulated model of
// the show, what one pass costs before anything is drawn: blending every node between two
// states and composing the tree (playback does this twice a frame per object).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "cache/cache.h"
#include "dynamodel/dynamodel.h"
#include "platform/headless.h"
#include "shell/shell.h"

namespace {

const char* const kShow[] = {"zero_a1.mpa", "zero_a2.mpa", "zero_a3.mpa", "zero_a4.mpa", "zero_a5.mpa",
                             "zero_a6.mpa", "zero_a7.mpa", "zero_a8.mpa", "zero_a9.mpa", "zero_aa.mpa",
                             "zero_ab.mpa", "zero_ac.mpa", "zero_ad.mpa"};

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void PlayAnimation(benchmark::State& state, const char* name, int bits) {
  PfHeadlessConfig config;
  config.width = 799;  // the library adds one: an 800 x 600 drawing area
  config.height = 599;
  config.displayBits = bits;
  DzBindWindow(PfHeadlessOpen(config));
  DzStartup();
  static ArAnimation animation;
  static DzField field;
  std::string path = std::string(CONTRAIL_SHOW_DATA) + "/" + name;
  std::vector<double> frames, loads, prepares;
  for (auto _ : state) {
    Clock::time_point loadStart = Clock::now();
    if (ArLoadMPAFile(&animation, &field, path.c_str()) != 1) {
      state.SkipWithError("the animation does not load");
      return;
    }
    loads.push_back(Ms(Clock::now() - loadStart));
    Clock::time_point start = Clock::now();
    ArPrepareAnimation(&animation);
    prepares.push_back(Ms(Clock::now() - start));
    ArStartAnimation(&animation, 5000, 100);
    float first, last;
    ArGetPlayRange(&animation, &first, &last);
    for (float t = first; last > t; t += 0.05f) {
      Clock::time_point frameStart = Clock::now();
      ArSetAnimationTime(&animation, t);
      ArDrawFrame(&animation, ArHasField(&animation) ? &field : nullptr);
      frames.push_back(Ms(Clock::now() - frameStart));
    }
    ArStopAnimation(&animation);
    ArFreeFrameTables(&animation);
    ArUnloadAnimation(&animation);
    ArShareFreeField(&field);
  }
  std::sort(frames.begin(), frames.end());
  std::sort(loads.begin(), loads.end());
  std::sort(prepares.begin(), prepares.end());
  state.counters["frames"] = double(frames.size());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["worst_ms"] = frames.back();
  state.counters["load_ms"] = loads[loads.size() / 2];
  state.counters["prepare_ms"] = prepares[prepares.size() / 2];
}

const char* const kModels[] = {"jet.dyn", "airliner.dyn", "trainer.dyn", "helicopter.dyn"};

void PoseModel(benchmark::State& state, const char* name) {
  static ArDynModel model;
  std::string path = std::string(CONTRAIL_SHOW_DATA) + "/" + name;
  if (ArShareLoadDynamodel(&model, path.c_str()) != 1) {
    state.SkipWithError("the model does not load");
    return;
  }
  const DzPosAtt pose = {{0, 100, 0}, {0x1000, 0x0400, 0x0800}};
  float blend = 0;
  for (auto _ : state) {
    blend = blend >= 0.99f ? 0.0f : blend + 0.013f;
    ArDynBlendStates(&model, -1, 0, 1, blend);
    ArDynCompose(&model, &pose);
    benchmark::DoNotOptimize(model.root->world);
  }
  state.counters["nodes"] = model.nodeCount;
  ArShareFreeDynamodel(&model);
}

int Register() {
  for (const char* name : kModels)
    benchmark::RegisterBenchmark((std::string("pose/") + name).c_str(),
                                 [name](benchmark::State& state) { PoseModel(state, name); })
        ->Unit(benchmark::kMicrosecond);
  for (int bits : {8, 16})
    for (const char* name : kShow)
      benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(bits) + "bit").c_str(),
                                   [name, bits](benchmark::State& state) { PlayAnimation(state, name, bits); })
          ->Iterations(2)
          ->Unit(benchmark::kMillisecond);
  return 0;
}
const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
