// Frame pacing: DzWaitFrame never returns before 50 ms after its previous return, on the
// virtual clock exactly, on the real clock while sleeping rather than spinning.
#include <gtest/gtest.h>
#include <time.h>

#include "display/display.h"
#include "platform/headless.h"

namespace {

double Seconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

TEST(WaitFrame, VirtualClockGivesExactFrames) {
  PfHeadlessOpen(PfHeadlessConfig{});
  PfHeadlessSetClock(1000);
  DzWaitFrame();  // restarts the measurement
  uint32_t start = PfMillis();
  float first = DzWaitFrame();
  uint32_t middle = PfMillis();
  float second = DzWaitFrame();
  EXPECT_FLOAT_EQ(first, 0.05f);
  EXPECT_FLOAT_EQ(second, 0.05f);
  EXPECT_EQ(middle - start, 50u);
  EXPECT_EQ(PfMillis() - middle, 50u);
}

// -delay 16666: frames of 16 and 17 ms that come to 60 frames a second on average.
TEST(WaitFrame, PeriodOfAFractionalMillisecondCountIsRightOnAverage) {
  PfHeadlessOpen(PfHeadlessConfig{});
  PfSetFramePeriodUs(16666);
  DzWaitFrame();
  const uint32_t start = PfMillis();
  for (int i = 0; i < 60; ++i) {
    const float dt = DzWaitFrame();
    EXPECT_TRUE(dt == 0.016f || dt == 0.017f) << "frame " << i << ": " << dt;
  }
  PfSetFramePeriodUs(50000);
  const uint32_t elapsed = PfMillis() - start;
  EXPECT_GE(elapsed, 999u);
  EXPECT_LE(elapsed, 1000u);
  DzWaitFrame();  // the next frame after the change back lands on the old period
  EXPECT_FLOAT_EQ(DzWaitFrame(), 0.05f);
}

TEST(WaitFrame, LongFrameReturnsTheMeasuredInterval) {
  PfHeadlessOpen(PfHeadlessConfig{});
  DzWaitFrame();
  PfSleep(137);  // a frame that took longer than the minimum
  EXPECT_FLOAT_EQ(DzWaitFrame(), 0.137f);
}

TEST(WaitFrame, RealClockSleepsInsteadOfSpinning) {
  PfUseRealClock();
  DzWaitFrame();
  double wallStart = Seconds(CLOCK_MONOTONIC);
  double cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  float total = 0;
  double previous = wallStart;
  for (int i = 0; i < 40; ++i) {
    float dt = DzWaitFrame();
    double now = Seconds(CLOCK_MONOTONIC);
    EXPECT_GE(dt, 0.05f);
    // The clock counts whole milliseconds, so two returns are at least 48 ms apart in
    // finer time.
    if (i > 0) {
      EXPECT_GE(now - previous, 0.048) << "returned early at frame " << i;
    }
    previous = now;
    total += dt;
  }
  double wall = Seconds(CLOCK_MONOTONIC) - wallStart;
  double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
  EXPECT_GE(wall, 2.0 - 0.01);
  EXPECT_NEAR(total, wall, 0.1);
  // A busy wait would use about as much processor time as wall time.
  EXPECT_LT(cpu, 0.2 * wall) << "cpu " << cpu << " s of wall " << wall << " s";
}

}  // namespace
