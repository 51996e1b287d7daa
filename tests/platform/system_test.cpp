// Backend-independent services: threads and their priority, the wall clock, the system
// directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/x11.h"

namespace {

// Shared between the test and its thread. The two atomic flags order the handshake: the thread
// reads its nice value first, then the test lowers it, then the thread reads it again.
struct NiceProbe {
  std::atomic<bool> read{false};
  std::atomic<bool> lowered{false};
  int niceBefore = 0, niceAfter = 0;
};

// On Linux, getpriority with a thread id reads the nice value of that single thread, not the whole
// process.
int OwnNice() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

void ReadNice(void* data) {
  NiceProbe* probe = static_cast<NiceProbe*>(data);
  probe->niceBefore = OwnNice();
  probe->read = true;
  while (!probe->lowered) PfWallSleep(1);
  probe->niceAfter = OwnNice();
}

TEST(Threads, RunAndLowerOnlyTheirOwnPriority) {
  int mainNice = OwnNice();
  NiceProbe probe;
  PfThread thread = PfStartThread(ReadNice, &probe);
  ASSERT_NE(thread, nullptr);
  while (!probe.read) PfWallSleep(1);
  PfLowerThreadPriority(thread);
  probe.lowered = true;
  EXPECT_EQ(PfWaitThread(thread, 5000), 1);
  EXPECT_EQ(probe.niceBefore, mainNice);
  // The nice value goes up by 5, held to Linux's maximum of 19.
  EXPECT_EQ(probe.niceAfter, mainNice + 5 > 19 ? 19 : mainNice + 5);
  EXPECT_EQ(OwnNice(), mainNice) << "the calling thread keeps its priority";
}

// A wait with a deadline gives up on a thread that keeps running, and the handle stays
// good for a later wait.
void WaitForRelease(void* data) {
  std::atomic<bool>* release = static_cast<std::atomic<bool>*>(data);
  while (!release->load()) PfWallSleep(1);
}

TEST(Threads, WaitGivesUpAtItsDeadline) {
  std::atomic<bool> release{false};
  PfThread thread = PfStartThread(WaitForRelease, &release);
  ASSERT_NE(thread, nullptr);
  const uint32_t before = PfWallMillis();
  // The thread is still spinning, so the 100 ms wait returns 0; the elapsed time must lie between
  // 99 and 1000 ms.
  EXPECT_EQ(PfWaitThread(thread, 100), 0);
  const uint32_t waited = PfWallMillis() - before;
  EXPECT_GE(waited, 99u);
  EXPECT_LT(waited, 1000u);
  release = true;
  // The same handle is waited on again once the thread is released.
  EXPECT_EQ(PfWaitThread(thread, 5000), 1);
}

TEST(WallClock, CountsTimeSpentAsleep) {
  uint32_t before = PfWallMillis();
  PfWallSleep(30);
  uint32_t slept = PfWallMillis() - before;
  EXPECT_GE(slept, 30u);
  EXPECT_LT(slept, 30000u);
}

TEST(SystemDirectory, ReportsWhatWasSetWhenItFits) {
  char buffer[16];
  PfSetSystemDirectory("");
  // With an empty directory set, the call returns 0.
  EXPECT_EQ(PfSystemDirectory(buffer, sizeof buffer), 0);
  PfSetSystemDirectory("/srv/show");
  // "/srv/show" is 9 characters, fits in 16 bytes, and its length comes back.
  ASSERT_EQ(PfSystemDirectory(buffer, sizeof buffer), 9);
  EXPECT_STREQ(buffer, "/srv/show");
  // A 9-byte buffer cannot hold the 9 characters plus the terminator, so the call returns 0.
  EXPECT_EQ(PfSystemDirectory(buffer, 9), 0) << "no room for the terminating zero";
}

}  // namespace
