// Services the playback calls every frame and the library start-up: frame pacing
// (DzWaitFrame), the ground grid and DzStartup, plus a message-box debugging aid.
#include <cstdio>

#include "display/display.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/shell.h"

// --- start-up and frame state (render thread) ---------------------------------------------------
// The main work area of the render state, and the clock reading at which DzWaitFrame
// last returned (0 when the program starts).
alignas(16) static unsigned char workArea[DZ_WORK_AREA_SIZE];
static uint32_t frameClock = 0;
static char applicationName[256] = "Application Window";

static const DzColor kGridColor = {0, 0, 255};  // pure blue

int DzStartup() {
  DzInitRenderState(workArea, sizeof workArea);
  DzInitKeyTable();
  snprintf(applicationName, sizeof applicationName, "%s", "TANVEK");
  DzProjection projection;
  DzGetDefaultProjection(&projection);
  DzSetProjection(&projection);
  DzSetShadMode(1);
  return 1;
}

float DzWaitFrame() {
  // Sleeps for the bulk of the wait and spins only over the last two milliseconds, so
  // that the returned interval is never below 50 ms without holding a processor.
  uint32_t elapsed = 0;
  uint32_t now = frameClock;
  for (;;) {
    now = PfMillis();
    elapsed = now - frameClock;
    if (elapsed >= DZ_FRAME_MS) break;
    uint32_t remaining = DZ_FRAME_MS - elapsed;
    if (remaining > 2)
      PfSleep(remaining - 2);
    else
      PfSpin();
  }
  frameClock = now;
  return float(elapsed) / 1000.0f;
}

void DzDrawGroundGrid() {
  for (int v = -10000; v <= 10000; v += 500) {
    DzVector a = {float(v), 0, -10000}, b = {float(v), 0, 10000};
    DzLine3Now(&a, &b, kGridColor);
    DzVector c = {-10000, 0, float(v)}, d = {10000, 0, float(v)};
    DzLine3Now(&c, &d, kGridColor);
  }
}

void DzShowCheck(const char* text) { PfMessageBox(text, "Check"); }
