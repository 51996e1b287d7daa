// Frame pacing: DzWaitFrame holds the frames at least 50 ms apart on the platform clock.
#include <cstdint>

#include "display/display.h"

enum { kFrameMs = 50 };

// --- pacing state (render thread) ---------------------------------------------------------------
// The clock reading at which DzWaitFrame last returned (0 when the program starts).
static uint32_t frameClock = 0;

float DzWaitFrame() {
  // Sleeps for the bulk of the wait and spins only over the last two milliseconds, so
  // that the returned interval is never below 50 ms without holding a processor.
  uint32_t elapsed = 0;
  uint32_t now = frameClock;
  for (;;) {
    now = PfMillis();
    elapsed = now - frameClock;
    if (elapsed >= kFrameMs) break;
    uint32_t remaining = kFrameMs - elapsed;
    if (remaining > 2)
      PfSleep(remaining - 2);
    else
      PfSpin();
  }
  frameClock = now;
  return float(elapsed) / 1000.0f;
}
