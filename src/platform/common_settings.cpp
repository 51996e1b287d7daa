// The run settings and outcome of the seam, the same on every platform.
#include <atomic>
#include <cstdio>

#include "platform/platform.h"

// --- settings ---------------------------------------------------------------------------------
// Written by the window thread before the render thread starts; atomics all the same, so
// that a late change is never a data race.
static std::atomic<uint32_t> framePeriodUs{50000};
static std::atomic<int> showFps{0};
static std::atomic<int> runFailed{0};
static std::atomic<int> scaleFrames{1};

void PfSetFramePeriodUs(uint32_t us) { framePeriodUs.store(us); }
uint32_t PfFramePeriodUs() { return framePeriodUs.load(); }
void PfSetShowFps(int on) { showFps.store(on ? 1 : 0); }
int PfShowFps() { return showFps.load(); }
void PfSetScaleFrames(int on) { scaleFrames.store(on ? 1 : 0); }
int PfScaleFrames() { return scaleFrames.load(); }

void PfReportFailure(const char* line) {
  fprintf(stderr, "contrail: %s\n", line);
  runFailed.store(1);
}

int PfRunFailed() { return runFailed.load(); }

void PfReportWarning(const char* line) { fprintf(stderr, "contrail: %s\n", line); }
