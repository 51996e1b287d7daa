// Key tables, the key queue, the mouse report and the once-only notices.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace {

TEST(Keys, TablePairs) {
  DzInitKeyTable();
  struct Case {
    const char* name;
    int key, code;
  };
  const Case keyToCode[] = {
      {"End", 1, 0x23},    {"F1", 3, 0x70},     {"F10", 12, 0x79},    {"digit 0", 13, 0x30}, {"digit 9", 22, 0x39},
      {"A", 23, 0x41},     {"Z", 48, 0x5A},     {"Space", 49, 0x20},  {"Escape", 50, 0x1B},  {"Return", 56, 0x0D},
      {"Delete", 58, 0x2E}, {"Right", 62, 0x27}, {"unpaired 63", 63, 0}, {"'*'", 73, 0x2A},   {"'='", 77, 0x3D},
      {"'.'", 78, 0x2E},   {"key 0", 0, 0},      {"beyond 78", 79, 0},
  };
  for (const Case& c : keyToCode) EXPECT_EQ(DzKeyToVirtualKey(c.key), c.code) << c.name << ": key " << c.key;

  // Later pairs win: 0x2E is key 78 (not 58) and code 0 is key 72.
  const Case codeToKey[] = {
      {"Delete", 78, 0x2E}, {"code 0", 72, 0x00}, {"A", 23, 0x41},   {"Z", 48, 0x5A},
      {"Escape", 50, 0x1B}, {"'='", 77, 0x3D},    {"Up", 59, 0x26},  {"unpaired 0x07", 0, 0x07},
  };
  for (const Case& c : codeToKey) EXPECT_EQ(DzVirtualKeyToKey(c.code), c.key) << c.name << ": code " << c.code;

  DzMapKey(5, 0x141);  // codes are taken modulo 256
  EXPECT_EQ(DzVirtualKeyToKey(0x41), 5);
  EXPECT_EQ(DzKeyToVirtualKey(5), 0x41);
}

TEST(Keys, QueueOrderAndLimits) {
  DzInitKeyTable();
  DzQueueKey(0x41);  // A
  DzQueueKey(0x42);  // B
  EXPECT_EQ(DzGetKey(), 23);
  EXPECT_EQ(DzGetKey(), 24);
  EXPECT_EQ(DzGetKey(), 0);

  DzQueueKey(0x2E);
  EXPECT_EQ(DzGetKey(), 78);

  // Codes of 128 and above (and negative ones) are never queued.
  DzQueueKey(0x80);
  DzQueueKey(200);
  DzQueueKey(-1);
  EXPECT_EQ(DzGetKey(), 0);

  // An unpaired code queues key 0, which reads like an empty queue but holds its place.
  DzQueueKey(0x07);
  DzQueueKey(0x5A);
  EXPECT_EQ(DzGetKey(), 0);
  EXPECT_EQ(DzGetKey(), 48);

  // 256 entries, then further keys are dropped.
  for (int i = 0; i < 256; ++i) DzQueueKey(0x30 + i % 10);
  DzQueueKey(0x41);
  int taken = 0, wrong = 0;
  for (int key; (key = DzGetKey()) != 0; ++taken) wrong += key != 13 + taken % 10;
  EXPECT_EQ(taken, 256);
  EXPECT_EQ(wrong, 0);

  DzInitKeyTable();  // also empties the queue
  DzQueueKey(0x41);
  DzInitKeyTable();
  EXPECT_EQ(DzGetKey(), 0);
}

TEST(Keys, PollKeepsTheQueueAndSnapshotsTheKeyboard) {
  BindHeadless(64, 48, 16);
  DzInitKeyTable();
  DzQueueKey(0x41);
  DzPollEvents();  // the headless window has no key presses of its own
  EXPECT_EQ(DzIsKeyDown(23), 0);
  EXPECT_EQ(DzGetKey(), 23);
  EXPECT_EQ(DzGetKey(), 0);
}

TEST(Mouse, ButtonsAreNeverRecorded) {
  BindHeadless(64, 48, 16);
  DzInitKeyTable();
  int b1 = -1, b2 = -1, b3 = -1, x = -1, y = -1;
  DzGetMouse(&b1, &b2, &b3, &x, &y);
  EXPECT_EQ(b1, 0);
  EXPECT_EQ(b2, 0);
  EXPECT_EQ(b3, 0);
}

TEST(Notices, GetColorShowsItsMessageOnce) {
  struct Case {
    const char* name;
    void (*call)();
    const char* message;
  };
  const Case cases[] = {
      {"DzGetColor", DzGetColor, "DzGetColor is Under Construction."},
      {"DzGetColorArray", DzGetColorArray, "DzGetColorArray is Under Construction."},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    c.call();
    std::string first = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    c.call();
    std::string second = testing::internal::GetCapturedStderr();
    EXPECT_NE(first.find(c.message), std::string::npos) << c.name << " first call showed: " << first;
    EXPECT_EQ(second, "") << c.name << " second call";
  }
}

}  // namespace
