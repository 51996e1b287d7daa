// The -fps corner: frames a second and the processor load, measured over about a second
// of the platform clock and written into the frame buffer just before each blit.
#include <cstdio>
#include <cstring>

#include "display/display_internal.h"

namespace {

constexpr uint32_t kIntervalMs = 1000;
constexpr int kCharWidth = 8, kLineHeight = 16, kMargin = 4;

// --- measurement (render thread) ---------------------------------------------------------------
struct Stats {
  bool started = false;
  uint32_t startMs = 0, startCpuMs = 0;
  int frames = 0;
  char text[48] = "";
};
Stats stats;

void Measure() {
  const uint32_t now = PfMillis(), cpu = PfProcessCpuMs();
  if (!stats.started) {
    stats = Stats();
    stats.started = true;
    stats.startMs = now, stats.startCpuMs = cpu;
    snprintf(stats.text, sizeof stats.text, "-- fps");
    return;
  }
  stats.frames++;
  const uint32_t elapsed = now - stats.startMs;
  if (elapsed < kIntervalMs) return;
  const double fps = stats.frames * 1000.0 / elapsed;
  const double load = (cpu - stats.startCpuMs) * 100.0 / elapsed;
  snprintf(stats.text, sizeof stats.text, "%.1f fps  %.0f%% CPU", fps, load);
  stats.frames = 0;
  stats.startMs = now, stats.startCpuMs = cpu;
}

// A black box: palette index of black at 8 bits, 0 at 16.
void FillBlack(DzFrameBuffer* fb, int x0, int y0, int x1, int y1) {
  unsigned char black8 = 0;
  DzColorToIndex(&black8, {0, 0, 0});
  for (int y = y0; y <= y1; ++y) {
    unsigned char* row = fb->rows[y];
    for (int x = x0; x <= x1; ++x) {
      if (fb->bitsPerPixel == 8)
        row[x] = black8;
      else
        reinterpret_cast<unsigned short*>(row)[x] = 0;
    }
  }
}

}  // namespace

void DzDrawFrameStats(DzFrameBuffer* fb, int width, int height) {
  Measure();
  const int length = static_cast<int>(strlen(stats.text));
  const int boxWidth = length * kCharWidth + 2 * kMargin, boxHeight = kLineHeight + 2 * kMargin;
  if (boxWidth > width || boxHeight > height) return;
  const int top = height - boxHeight;
  FillBlack(fb, 0, top, boxWidth - 1, height - 1);
  PfDrawText(fb->surface, kMargin, top + kMargin, stats.text, 255, 255, 255);
}
