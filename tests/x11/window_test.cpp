// The program in a real X window under Xvfb: a screenshot of the root window shows the
// load-error line where the headless frames have it.
// gtest first: Xlib's macros (None, Bool, ...) would otherwise rewrite its names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/support.h"
#include "x11/x11_fixture.h"

namespace {

// Counts pure-green pixels of the screen inside a rectangle.
int GreenPixels(Display* display, int x0, int y0, int x1, int y1) {
  return CountPixels(display, x0, y0, x1, y1, [](int r, int g, int b) { return r == 0 && g >= 248 && b == 0; });
}

// Waits up to ten seconds for the load-error line in its row of the screen; the count of
// its green pixels.
int WaitForLoadErrorLine(Display* display) {
  int green = 0;
  for (int i = 0; i < 200 && green < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    green = GreenPixels(display, 64, 48, 1024, 64);
  }
  return green;
}

TEST(X11Window, LoadErrorLineAppearsInTheWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  std::string displayName;
  pid_t server = -1;
  Display* display = StartXvfb(&displayName, &server);
  ASSERT_NE(display, nullptr) << "Xvfb did not start";

  std::string data = std::string(CONTRAIL_OUT_DIR) + "/x11_empty_show";
  mkdir(CONTRAIL_OUT_DIR, 0755);
  mkdir(data.c_str(), 0755);
  pid_t saver = Spawn({CONTRAIL_BINARY, "-window", "--data", data}, {"DISPLAY=" + displayName});
  ASSERT_GT(saver, 0);

  // The window sits at the screen's origin (no window manager); the line's cells span rows
  // 48 to 63 from column 64.
  EXPECT_GT(WaitForLoadErrorLine(display), 100) << "no load-error line on the screen";
  EXPECT_EQ(GreenPixels(display, 0, 0, 1024, 48), 0);
  EXPECT_EQ(GreenPixels(display, 0, 64, 1024, 600), 0);

  int status = Stop(saver);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  XCloseDisplay(display);
  Stop(server);
}

// A FIFO in place of the animation: the window shows the load error instead of waiting on
// the FIFO for good, and SIGTERM ends the program within a second.
TEST(X11Window, AFifoInPlaceOfTheAnimationEndsSoonAfterSigterm) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  std::string displayName;
  pid_t server = -1;
  Display* display = StartXvfb(&displayName, &server);
  ASSERT_NE(display, nullptr) << "Xvfb did not start";

  std::string data = std::string(CONTRAIL_OUT_DIR) + "/x11_fifo_show";
  mkdir(CONTRAIL_OUT_DIR, 0755);
  mkdir(data.c_str(), 0755);
  const std::string fifo = data + "/zero_a1.mpa";
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  pid_t saver = Spawn({CONTRAIL_BINARY, "-window", "--data", data}, {"DISPLAY=" + displayName});
  ASSERT_GT(saver, 0);
  EXPECT_GT(WaitForLoadErrorLine(display), 100) << "no load-error line on the screen";

  const auto signalled = std::chrono::steady_clock::now();
  int status = Stop(saver);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled).count();
  EXPECT_LT(ms, 1000) << "the program took " << ms << " ms to end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  XCloseDisplay(display);
  Stop(server);
}

}  // namespace
