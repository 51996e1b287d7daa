// Services that do not depend on the backend: the wall clock, processor time, the system
// directory, the message box (a line on the standard error stream) and the immediate exit.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/x11.h"

// --- system state ---------------------------------------------------------------------------
// The start of the process on the monotonic clock, taken during static initialisation;
// the system directory, set by the stand-in before any window exists.
struct SystemState {
  timespec start;
  std::mutex lock;
  std::string directory;
};
static SystemState sys;

static timespec Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

namespace {
struct StartClock {
  StartClock() { sys.start = Now(); }
} startClock;
}  // namespace

uint32_t PfWallMillis() {
  timespec now = Now();
  long long ms = (now.tv_sec - sys.start.tv_sec) * 1000LL +
                 (now.tv_nsec - sys.start.tv_nsec) / 1000000LL;
  return static_cast<uint32_t>(ms);
}

FILE* PfOpenRegularFile(const char* path) {
  if (!path) return nullptr;
  // Not blocking: a FIFO without a writer would otherwise hold the opening thread for good.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "r");
  if (!file) close(fd);
  return file;
}

long long PfFileSize(FILE* file) {
  struct stat info;
  return file && fstat(fileno(file), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

uint32_t PfProcessCpuMs() {
  timespec used;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0;
  return static_cast<uint32_t>(used.tv_sec * 1000LL + used.tv_nsec / 1000000LL);
}

void PfWallSleep(uint32_t ms) {
  timespec wait;
  wait.tv_sec = ms / 1000;
  wait.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void PfWallSpin() { sched_yield(); }

void PfSetSystemDirectory(const char* path) {
  std::lock_guard<std::mutex> guard(sys.lock);
  sys.directory = path ? path : "";
}

int PfSystemDirectory(char* buffer, int size) {
  std::lock_guard<std::mutex> guard(sys.lock);
  int length = static_cast<int>(sys.directory.size());
  // Like the system call: nothing is written unless the whole path fits.
  if (!buffer || length == 0 || length >= size) return 0;
  memcpy(buffer, sys.directory.c_str(), static_cast<size_t>(length) + 1);
  return length;
}

void PfMessageBox(const char* text, const char* caption) {
  fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
  fflush(stderr);
}

void PfExit(int code) {
  fflush(stdout);
  fflush(stderr);
  // Without running static destructors: the render thread may still be drawing.
  _exit(code);
}
