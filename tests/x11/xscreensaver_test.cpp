// The program as a hack of the real xscreensaver daemon, as a user runs it: on a private
// Xvfb, as an unprivileged user, with Contrail as the daemon's only hack. Activated, the
// screen shows the show (the blue ground grid) and not the daemon's error banner;
// deactivated, the hack is gone within a second. Its processor share is reported.
// Skipped when xscreensaver is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "support/support.h"
#include "x11/x11_fixture.h"

namespace {

constexpr uid_t kNobody = 65534;

// The pid of the running hack (our program started with the daemon's --root), or -1.
pid_t HackPid() {
  FILE* list = popen("pgrep -f -x '.*/contrail --root'", "r");
  if (!list) return -1;
  int pid = -1;
  if (fscanf(list, "%d", &pid) != 1) pid = -1;
  pclose(list);
  return pid;
}

// Processor time of a process in clock ticks (user + system), -1 when it is gone.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return -1;
  // Fields 14 and 15, counted after the command name's closing parenthesis (field 2).
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// True while the process exists and has not exited (an unreaped zombie has ended).
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

class XScreenSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb() || !Have("xscreensaver") || !Have("xscreensaver-command"))
      GTEST_SKIP() << "xscreensaver or Xvfb is not installed";
    display = StartXvfb(&displayName, &server);
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    // The daemon will not run as root: as root, the test runs it as nobody. Nobody may
    // not reach the build tree (a clone under /root), so the program and the show are
    // copied to a folder of their own, laid out as installed (bin/, share/contrail/), beside
    // the home that holds the daemon's settings.
    char top[] = "/tmp/contrail-xscreensaver-XXXXXX";
    ASSERT_NE(mkdtemp(top), nullptr);
    root = top;
    ASSERT_EQ(chmod(top, 0755), 0);
    home = root + "/home";
    const std::string program = root + "/bin/contrail";
    ASSERT_EQ(system(("mkdir -p '" + root + "/bin' '" + root + "/share/contrail' '" + home + "' && cp '" +
                      CONTRAIL_BINARY + "' '" + program + "' && cp '" + CONTRAIL_SHOW_DATA + "'/* '" + root +
                      "/share/contrail/' && chmod -R a+rX '" + root + "'")
                         .c_str()),
              0);
    std::ofstream settings(home + "/.xscreensaver");
    settings << "timeout: 0:30:00\nlock: False\nsplash: False\nfade: False\nunfade: False\n"
             << "mode: one\nselected: 0\n"
             << "programs: \"Contrail\" " << program << " -root \\n\n";
    settings.close();
    if (getuid() == 0) {
      ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chown((home + "/.xscreensaver").c_str(), kNobody, kNobody), 0);
    }
    daemon = Spawn(AsUser({"xscreensaver", "-no-splash"}), Environment());
    ASSERT_GT(daemon, 0);
  }
  void TearDown() override {
    if (daemon > 0) {
      Command("-exit");
      Stop(daemon);
    }
    if (display) XCloseDisplay(display);
    if (server > 0) Stop(server);
    if (!root.empty()) system(("rm -rf '" + root + "'").c_str());
  }

  std::vector<std::string> AsUser(std::vector<std::string> args) const {
    if (getuid() != 0) return args;
    std::vector<std::string> wrapped = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    return wrapped;
  }
  std::vector<std::string> Environment() const { return {"DISPLAY=" + displayName, "HOME=" + home}; }
  // xscreensaver-command with one word; its exit status.
  int Command(const std::string& word) {
    pid_t pid = Spawn(AsUser({"xscreensaver-command", word}), Environment());
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    return status;
  }

  std::string displayName, root, home;
  Display* display = nullptr;
  pid_t server = -1, daemon = -1;
};

TEST_F(XScreenSaver, DaemonRunsTheHackAndEndsIt) {
  // The daemon needs a moment before it answers commands.
  int status = -1;
  for (int i = 0; i < 40 && status != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    status = Command("-activate");
  }
  ASSERT_EQ(status, 0) << "xscreensaver-command -activate failed";

  pid_t hack = -1;
  int grid = 0;
  auto blue = [](int r, int g, int b) { return r == 0 && g == 0 && b >= 248; };
  for (int i = 0; i < 200 && grid < 2000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (hack <= 0) hack = HackPid();
    grid = CountPixels(display, 0, 0, 1024, 768, blue);
  }
  ASSERT_GT(hack, 0) << "the daemon did not start contrail --root";
  EXPECT_GE(grid, 2000) << "no ground grid on the screen: the show is not playing";

  // Ten seconds of the hack's processor time, against one core.
  const long ticks = sysconf(_SC_CLK_TCK);
  const long before = CpuTicks(hack);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const long after = CpuTicks(hack);
  ASSERT_GE(after, before) << "the hack ended while playing";
  const double share = 100.0 * double(after - before) / double(ticks) / 10.0;
  RecordProperty("hack_cpu_percent", std::to_string(share));
  std::cout << "contrail --root under xscreensaver: " << share << " % of one core over 10 s\n";

  ASSERT_EQ(Command("-deactivate"), 0);
  bool gone = false;
  for (int i = 0; i < 20 && !gone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gone = !Running(hack);
  }
  EXPECT_TRUE(gone) << "the hack still runs a second after deactivation";
}

}  // namespace
