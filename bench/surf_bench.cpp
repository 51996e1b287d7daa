// SURF models under load: loading a 20000-face file (parse, normals, orientation and
// colour grouping), and DzDrawSurfEntry of a 2000-face model filling a 640 x 480 16-bit
// frame on the plain and the near-plane path. The "kfaces" rate, thousands of faces per
// second, reads directly as faces per millisecond.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "display/display.h"
#include "platform/headless.h"
#include "render/render.h"
#include "surf/surf.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr size_t kAreaSize = 1u << 20;

// A lathed body of rings x around quads sharing their vertices, with outward given
// normals and reference points, in four colours laid out as stripes and checks so that
// the colour grouping has work to do.
std::string LatheText(int rings, int around) {
  const double pi = std::numbers::pi;
  std::string text = "SURF lathe\n";
  char line[128];
  auto radius = [](double t) { return 1.0 + 0.6 * std::sin(t * 3.0); };
  for (int r = 0; r <= rings; r++) {
    double t = double(r) / rings, z = 20 * t - 10;
    for (int k = 0; k < around; k++) {
      double a = 2 * pi * k / around;
      snprintf(line, sizeof line, "V %.4f %.4f %.4f\n", radius(t) * std::cos(a), radius(t) * std::sin(a), z);
      text += line;
    }
  }
  const int colours[] = {25370, 2946, 6286, 6172};
  for (int r = 0; r < rings; r++) {
    double t = (r + 0.5) / rings, z = 20 * t - 10;
    for (int k = 0; k < around; k++) {
      double a = 2 * pi * (k + 0.5) / around;
      int k1 = (k + 1) % around;
      int i0 = r * around + k, i1 = r * around + k1, i2 = (r + 1) * around + k1, i3 = (r + 1) * around + k;
      snprintf(line, sizeof line, "F\nC %d\nN %.4f %.4f %.4f %.4f %.4f 0\nV %d %d %d %d\nE\n",
               colours[(r / 3 + k) % 4], radius(t) * std::cos(a), radius(t) * std::sin(a), z, std::cos(a), std::sin(a),
               i0, i1, i2, i3);
      text += line;
    }
  }
  return text + "E\n";
}

// The text as a temporary file, removed when the benchmark ends.
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& text) {
    char name[] = "/tmp/surf_bench_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    path = name;
    FILE* file = fdopen(fd, "w");
    fputs(text.c_str(), file);
    fclose(file);
  }
  ~TempFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

void BM_SurfLoad20000(benchmark::State& state) {
  TempFile file(LatheText(100, 200));
  DzSurfModel model = {};
  for (auto _ : state) {
    if (DzLoadSurfFile(&model, file.path.c_str()) != 1 || model.faceCount != 20000) {
      state.SkipWithError("load failed");
      break;
    }
    DzFreeSurf(&model);
  }
  state.counters["kfaces"] =
      benchmark::Counter(20000.0 * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SurfLoad20000)->Unit(benchmark::kMillisecond);

void* WorkArea() {
  static std::vector<unsigned char> area(kAreaSize);
  return area.data();
}

// Argument 0: the lathe side on at depth 40, wholly beyond the near plane; 1: side on at
// depth 3, its box reaching from 1.4 to 4.6, so faces nearer than 2.5 are clipped.
void BM_SurfDrawEntry2000(benchmark::State& state) {
  PfHeadlessConfig config;
  config.width = kWidth - 1;
  config.height = kHeight - 1;
  config.displayBits = 16;
  DzBindWindow(PfHeadlessOpen(config));
  DzInitRenderState(WorkArea(), kAreaSize);
  DzProjection projection;
  DzGetDefaultProjection(&projection);
  DzSetProjection(&projection);
  DzSetShadMode(DZ_SHADE_LIT);
  DzPosAtt eye = {{0, 0, 0}, {0, 0, 0}};
  DzSetEye(&eye);

  std::string text = LatheText(40, 50);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  pointers.push_back(nullptr);
  DzSurfModel model = {};
  if (DzLoadSurfLines(&model, pointers.data()) != 1) {
    state.SkipWithError("load failed");
    return;
  }
  const bool nearPath = state.range(0) == 1;
  // Heading 0x4000 lays the lathe's axis across the view.
  DzPosAtt pose = {{0, 0, nearPath ? 3.0f : 40.0f}, {0x4000, 0, 0}};
  DzFrame placed, frame;
  DzFrameFromPose(&placed, &pose);
  DzFrameCompose(&frame, &placed, DzGetModelToEye());
  for (auto _ : state) DzDrawSurfEntry(&model, &frame, nearPath ? 1 : 0);
  state.counters["kfaces"] =
      benchmark::Counter(double(model.faceCount) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
  DzFreeSurf(&model);
}
BENCHMARK(BM_SurfDrawEntry2000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
