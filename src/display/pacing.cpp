// Frame pacing: DzWaitFrame holds the frames at least one frame period apart on the
// platform clock (50 ms unless the program was started with another period).
#include <cstdint>

#include "display/display.h"

// --- pacing state (render thread) ---------------------------------------------------------------
// The clock reading at which DzWaitFrame last returned (0 when the program starts), and the
// microseconds of the period that whole milliseconds have not yet made up.
static uint32_t frameClock = 0;
static uint32_t carryUs = 0;

float DzWaitFrame() {
  // A period that is not a whole number of milliseconds alternates between the two
  // nearest, so that the rate is right on average (16666 us: 16, 17, 17, 16, ...).
  const uint32_t periodUs = PfFramePeriodUs() + carryUs;
  const uint32_t frameMs = periodUs / 1000;
  carryUs = periodUs % 1000;
  // Sleeps for the bulk of the wait and spins only over the last two milliseconds, so
  // that the returned interval is never below the period without holding a processor.
  uint32_t elapsed = 0;
  uint32_t now = frameClock;
  for (;;) {
    now = PfMillis();
    elapsed = now - frameClock;
    if (elapsed >= frameMs) break;
    uint32_t remaining = frameMs - elapsed;
    if (remaining > 2)
      PfSleep(remaining - 2);
    else
      PfSpin();
  }
  frameClock = now;
  return float(elapsed) / 1000.0f;
}
