// The program in a real X window under Xvfb: a screenshot of the root window shows the
// load-error line where the headless frames have it.
// gtest first: Xlib's macros (None, Bool, ...) would otherwise rewrite its names.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/support.h"

extern char** environ;

namespace {

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

int Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

bool HaveXvfb() { return system("command -v Xvfb >/dev/null 2>&1") == 0; }

// Counts pure-green pixels of the screen inside a rectangle.
int GreenPixels(Display* display, int x0, int y0, int x1, int y1) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0, unsigned(x1 - x0),
                            unsigned(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return -1;
  int n = 0;
  for (int y = 0; y < y1 - y0; ++y)
    for (int x = 0; x < x1 - x0; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      int r = int((p >> 16) & 255), g = int((p >> 8) & 255), b = int(p & 255);
      if (r == 0 && g >= 248 && b == 0) ++n;
    }
  XDestroyImage(image);
  return n;
}

TEST(X11Window, LoadErrorLineAppearsInTheWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  std::string displayName = ":" + std::to_string(90 + getpid() % 100);
  pid_t server = Spawn({"Xvfb", displayName, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
  ASSERT_GT(server, 0);
  Display* display = nullptr;
  for (int i = 0; i < 100 && !display; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    display = XOpenDisplay(displayName.c_str());
  }
  ASSERT_NE(display, nullptr) << "Xvfb did not start";

  std::string data = std::string(CONTRAIL_OUT_DIR) + "/x11_empty_show";
  mkdir(CONTRAIL_OUT_DIR, 0755);
  mkdir(data.c_str(), 0755);
  pid_t saver = Spawn({CONTRAIL_BINARY, "-window", "--data", data}, {"DISPLAY=" + displayName});
  ASSERT_GT(saver, 0);

  // The window sits at the screen's origin (no window manager); the line's cells span rows
  // 48 to 63 from column 64.
  int green = 0;
  for (int i = 0; i < 100 && green < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    green = GreenPixels(display, 64, 48, 1024, 64);
  }
  EXPECT_GT(green, 100) << "no load-error line on the screen";
  EXPECT_EQ(GreenPixels(display, 0, 0, 1024, 48), 0);
  EXPECT_EQ(GreenPixels(display, 0, 64, 1024, 600), 0);

  int status = Stop(saver);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  XCloseDisplay(display);
  Stop(server);
}

}  // namespace
