// Shared by the X11 tests: starting processes with a chosen display, a private Xvfb, and
// reading the screen back.
// Include after gtest: Xlib's macros (None, Bool, ...) would otherwise rewrite its names.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

// Starts args[0] (looked up in PATH) with this environment less DISPLAY, with extraEnv's
// NAME=value entries in place of the ones of the same name; -1 when it cannot be started.
inline pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto replaced = [&](const char* entry) {
    if (strncmp(entry, "DISPLAY=", 8) == 0) return true;
    for (const std::string& extra : extraEnv)
      if (strncmp(entry, extra.c_str(), extra.find('=') + 1) == 0) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!replaced(*e)) env.push_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// SIGTERM, then the exit status.
inline int Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

inline bool Have(const char* program) {
  return system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}
inline bool HaveXvfb() { return Have("Xvfb"); }

// A private 1024x768x24 Xvfb, open to every local user (-ac), on a display number the
// server picks itself (-displayfd), so that tests running side by side never share one;
// sets displayName (":N") and returns the connection, or null when it did not come up.
inline Display* StartXvfb(std::string* displayName, pid_t* server) {
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  *server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-ac", "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp"},
                  {});
  close(fds[1]);
  std::string number;
  pollfd ready = {fds[0], POLLIN, 0};
  char c;
  while (*server > 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (*server <= 0 || number.empty()) return nullptr;
  *displayName = ":" + number;
  return XOpenDisplay(displayName->c_str());
}

// The pixels of a rectangle of the screen that satisfy the test (8-bit components).
inline int CountPixels(Display* display, int x0, int y0, int x1, int y1,
                       const std::function<bool(int r, int g, int b)>& test) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0, unsigned(x1 - x0),
                            unsigned(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return -1;
  int n = 0;
  for (int y = 0; y < y1 - y0; ++y)
    for (int x = 0; x < x1 - x0; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      if (test(int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255))) ++n;
    }
  XDestroyImage(image);
  return n;
}
