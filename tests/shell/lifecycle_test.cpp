// The shell's life cycle through ScreenSaverProc on a headless window: start, the
// load-error display, stopping during it, repeated creation, erase while running, and
// the animation list's edge cases.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"
#include "support/support.h"

namespace {

std::string MakeEmptyDir(const char* name) {
  std::string dir = std::string(CONTRAIL_OUT_DIR) + "/" + name;
  mkdir(CONTRAIL_OUT_DIR, 0755);
  mkdir(dir.c_str(), 0755);
  return dir;
}

// Waits (real time) until the headless window has received at least n frames.
bool WaitForFrames(long n) {
  for (int i = 0; i < 500; ++i) {
    if (PfHeadlessFrameCount() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

PfWindow OpenWindow(const std::string& dataDir) {
  PfHeadlessConfig config;  // 800 x 600
  PfWindow window = PfHeadlessOpen(config);
  PfSetSystemDirectory(dataDir.c_str());
  ArSetAnimationList(nullptr);
  return window;
}

// Counts pure-green pixels of the window image inside a rectangle.
int GreenPixels(int x0, int y0, int x1, int y1) {
  int width, height;
  const unsigned char* rgb = PfHeadlessImage(&width, &height);
  int n = 0;
  for (int y = y0; y < y1 && y < height; ++y)
    for (int x = x0; x < x1 && x < width; ++x) {
      const unsigned char* p = rgb + (size_t(y) * width + x) * 3;
      if (p[0] == 0 && p[1] >= 248 && p[2] == 0) ++n;
    }
  return n;
}

TEST(Lifecycle, MissingShowShowsLoadErrorUntilDestroy) {
  std::string dir = MakeEmptyDir("shell_empty");
  PfWindow window = OpenWindow(dir);
  ScreenSaverProc(window, WM_CREATE, 0, 0);
  EXPECT_EQ(ScreenSaverProc(window, WM_ERASEBKGND, 0, 0), 0);
  ASSERT_TRUE(WaitForFrames(3));

  EXPECT_EQ(std::string(ArLoadErrorMessage()), "LOAD ERROR : " + dir + "/zero_a1.mpa");
  EXPECT_EQ(ArLoadedCount(), 0);
  // The glyphs' cells span rows 48..63 (reference point 16 below the top) from column 64.
  EXPECT_GT(GreenPixels(64, 48, 800, 64), 100);
  EXPECT_EQ(GreenPixels(0, 0, 800, 48), 0);
  EXPECT_EQ(GreenPixels(0, 64, 800, 600), 0);
  EXPECT_EQ(GreenPixels(0, 48, 64, 64), 0);

  ScreenSaverProc(window, WM_DESTROY, 0, 0);
  long frames = PfHeadlessFrameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(PfHeadlessFrameCount(), frames) << "a frame was drawn after WM_DESTROY returned";
  DzFrameBuffer fb;
  DzGetFrameBuffer(&fb);
  EXPECT_EQ(fb.valid, 0) << "the frame buffer outlived WM_DESTROY";
}

TEST(Lifecycle, EraseWhileRunningDoesNotPaint) {
  std::string dir = MakeEmptyDir("shell_empty");
  PfWindow window = OpenWindow(dir);
  ScreenSaverProc(window, WM_CREATE, 0, 0);
  ScreenSaverProc(window, WM_ERASEBKGND, 0, 0);
  ASSERT_TRUE(WaitForFrames(2));
  long erases = PfHeadlessEraseCount();
  EXPECT_EQ(ScreenSaverProc(window, WM_ERASEBKGND, 0, 0), 0);
  EXPECT_EQ(PfHeadlessEraseCount(), erases);
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
}

TEST(Lifecycle, RepeatedCreateRestartsCleanly) {
  std::string dir = MakeEmptyDir("shell_empty");
  PfWindow window = OpenWindow(dir);
  ScreenSaverProc(window, WM_CREATE, 0, 0);
  ScreenSaverProc(window, WM_ERASEBKGND, 0, 0);
  ASSERT_TRUE(WaitForFrames(2));

  // A second creation stops the thread and binds again; the next erase starts a new
  // thread that loads the list from the start.
  ScreenSaverProc(window, WM_CREATE, 0, 0);
  long frames = PfHeadlessFrameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(PfHeadlessFrameCount(), frames) << "the first thread still draws";
  DzFrameBuffer fb;
  DzGetFrameBuffer(&fb);
  EXPECT_EQ(fb.valid, 1);

  ScreenSaverProc(window, WM_ERASEBKGND, 0, 0);
  ASSERT_TRUE(WaitForFrames(frames + 2));
  EXPECT_EQ(std::string(ArLoadErrorMessage()), "LOAD ERROR : " + dir + "/zero_a1.mpa");
  EXPECT_GT(GreenPixels(64, 48, 800, 64), 100);
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
}

TEST(Lifecycle, EmptyListLoadsNothingAndLeavesTheWindowBlack) {
  std::string dir = MakeEmptyDir("shell_empty");
  PfWindow window = OpenWindow(dir);
  ArSetAnimationList("");
  ScreenSaverProc(window, WM_CREATE, 0, 0);
  ScreenSaverProc(window, WM_ERASEBKGND, 0, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
  EXPECT_EQ(ArLoadedCount(), 0);
  EXPECT_STREQ(ArLoadErrorMessage(), "");
  EXPECT_EQ(PfHeadlessFrameCount(), 0);
  ArSetAnimationList(nullptr);
}

// A directory holding one short animation (half a second, no camera) as a.mpa; each test
// names its own, since the test runner may run two tests of this file at once.
std::string ShortShow(const char* name) {
  std::string dir = MakeEmptyDir(name);
  FILE* f = fopen((dir + "/a.mpa").c_str(), "w");
  fputs("MOTIONPATH\nOBJ\nVIR\nPTH\nTIM 0.5\nEON\nEOO\nEND\n", f);
  fclose(f);
  return dir;
}

TEST(Lifecycle, OnlyTheFirst128NamesLoad) {
  std::string dir = ShortShow("shell_short_show_128");
  PfWindow window = OpenWindow(dir);
  std::string list;
  for (int i = 0; i < 130; ++i) list += "\"a.mpa\" ";
  ArSetAnimationList(list.c_str());
  ScreenSaverProc(window, WM_CREATE, 0, 0);
  ScreenSaverProc(window, WM_ERASEBKGND, 0, 0);
  ASSERT_TRUE(WaitForFrames(1));  // loading ends before the first frame
  EXPECT_EQ(ArLoadedCount(), 128);
  EXPECT_STREQ(ArLoadErrorMessage(), "") << "the names past 128 are ignored without a message";
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
  ArSetAnimationList(nullptr);
}

TEST(Lifecycle, OneAnimationPlaysAgainAndAgainUntilDestroy) {
  std::string dir = ShortShow("shell_short_show_again");
  PfWindow window = OpenWindow(dir);
  ArSetAnimationList("\"a.mpa\"");
  ScreenSaverProc(window, WM_CREATE, 0, 0);
  ScreenSaverProc(window, WM_ERASEBKGND, 0, 0);
  // Ten frames a play: thirty frames mean it came round at least twice.
  ASSERT_TRUE(WaitForFrames(30));
  EXPECT_EQ(ArLoadedCount(), 1);
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
  long frames = PfHeadlessFrameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(PfHeadlessFrameCount(), frames) << "a frame was drawn after WM_DESTROY returned";
  DzFrameBuffer fb;
  DzGetFrameBuffer(&fb);
  EXPECT_EQ(fb.valid, 0);
  ArSetAnimationList(nullptr);
}

TEST(Lifecycle, ConfigurationHooksAnswerNothing) {
  EXPECT_EQ(ScreenSaverConfigureDialog(nullptr, WM_INITDIALOG, 0, 0), FALSE);
  EXPECT_EQ(RegisterDialogClasses(nullptr), TRUE);
}

}  // namespace

namespace {

int toolkitHookCalls = 0;
void CountRedraw() { toolkitHookCalls++; }
void CountButton(int, const DzHtMouse*) { toolkitHookCalls++; }

// A program that used the toolkit before the saver starts leaves no hook behind.
TEST(Lifecycle, StartupPutsTheToolkitHooksBack) {
  PfWindow window = PfHeadlessOpen(PfHeadlessConfig());
  DzHtSetRedrawHook(CountRedraw);
  DzHtSetLeftButtonHook(CountButton);
  DzStartup();
  DzHtWindowProc(window, PF_WM_PAINT, 0, 0);
  DzHtWindowProc(window, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, 0);
  EXPECT_EQ(toolkitHookCalls, 0);
  // The hooks did work before the start-up.
  DzHtSetRedrawHook(CountRedraw);
  DzHtWindowProc(window, PF_WM_PAINT, 0, 0);
  EXPECT_EQ(toolkitHookCalls, 1);
  DzHtResetHooks();
}

}  // namespace
