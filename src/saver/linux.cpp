// The screen-saver library's part on Linux: reads the command line, picks the backend and
// the window (full screen, a window of its own, one given by id, or headless), sends
// WM_CREATE, WM_ERASEBKGND and WM_DESTROY to ScreenSaverProc on this, the window thread,
// and decides when the screen saver ends. It calls nothing of the program but the three
// hooks of saver.h.
#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/headless.h"
#include "platform/x11.h"
#include "saver/options.h"
#include "saver/record.h"
#include "saver/saver.h"

#ifndef CONTRAIL_DATA_DIR
#define CONTRAIL_DATA_DIR ""
#endif
#ifndef CONTRAIL_BUILD_DATA_DIR
#define CONTRAIL_BUILD_DATA_DIR ""
#endif

namespace {

// The program's hooks, set once at entry before anything calls them.
PfSaverHooks program;

// The pointer may drift this far (pixels, either axis) before it ends the full screen.
constexpr int kMotionSlack = 10;
// Input in the first moments after start is the tail of whatever started the saver.
constexpr uint32_t kSettleMs = 1000;
// A window being resized by hand sends many sizes; the library is bound again only once
// the size has held this long.
constexpr uint32_t kResizeSettleMs = 300;
// How often a window that is not ours is checked for having gone away.
constexpr uint32_t kAliveCheckMs = 1000;
constexpr int kPollMs = 50;
// The longest data directory path taken: 255 characters less room for a file name.
constexpr size_t kMaxDataPath = 200;

int instanceToken;

int Complain(int status, const char* format, ...) {
  fputs("contrail: ", stderr);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  return status;
}

bool IsDirectory(const char* path) {
  struct stat info;
  return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Like mkdir -p; true when the directory exists afterwards.
bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsDirectory(path.c_str());
}

// The folder that holds the running program, from /proc; empty when it cannot be read.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  path[length] = '\0';
  std::string folder(path);
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

int RecordHook(const unsigned char* rgb, int width, int height, void*) { return PfRecordFrame(rgb, width, height); }

// Whether frames can be written into the folder: a file is made there and removed again
// (permissions alone do not tell, for root or on a read-only file system). 0 with the
// reason in errno.
bool CanWriteInto(const std::string& folder) {
  std::string probe = folder + "/.contrail-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

struct Run {
  PfWindow window = nullptr;
  bool x11 = false;
  PfSaverMode mode = PF_SAVER_FULL_SCREEN;
  long frames = -1;      // x11: end after this many frames
  double seconds = -1;   // x11: end after this much wall time
  int signals = -1;      // signalfd of SIGTERM, SIGINT, SIGHUP
};

// The window thread's loop: returns when the screen saver is to end.
void WaitForEnd(const Run& run) {
  uint32_t start = PfWallMillis();
  bool settled = false;
  int anchorX = 0, anchorY = 0;
  bool resizePending = false;
  uint32_t resizeAt = 0, aliveCheckAt = start;
  bool fullScreen = run.mode == PF_SAVER_FULL_SCREEN;
  bool ownWindow = run.mode == PF_SAVER_WINDOW;
  bool foreign = !fullScreen && !ownWindow;

  for (;;) {
    pollfd fds[2] = {{run.signals, POLLIN, 0}, {run.x11 ? PfX11ConnectionFd() : -1, POLLIN, 0}};
    poll(fds, run.x11 ? 2 : 1, kPollMs);
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info;
      if (read(run.signals, &info, sizeof info) > 0) return;
    }
    if (!run.x11) {
      if (PfHeadlessEnded()) return;
      continue;
    }

    PfX11Event event;
    while (PfX11NextEvent(&event)) {
      switch (event.kind) {
        case PF_X11_EXPOSE:
          program.screenSaverProc(run.window, WM_ERASEBKGND, 0, 0);
          break;
        case PF_X11_KEY:
          if (fullScreen || ownWindow) return;
          break;
        case PF_X11_BUTTON:
          if (fullScreen) return;
          break;
        case PF_X11_MOTION:
          if (fullScreen && settled &&
              (abs(event.x - anchorX) > kMotionSlack || abs(event.y - anchorY) > kMotionSlack)) {
            return;
          }
          break;
        case PF_X11_CLOSE:
        case PF_X11_GONE:
          return;
        case PF_X11_RESIZE:
          resizePending = true;
          resizeAt = PfWallMillis();
          break;
      }
    }

    uint32_t now = PfWallMillis();
    if (fullScreen && !settled && now - start >= kSettleMs) {
      settled = true;
      PfX11PointerRoot(&anchorX, &anchorY);
    }
    if (resizePending && now - resizeAt >= kResizeSettleMs) {
      // Bound again at the new size: the library's drawing size is fixed at binding.
      resizePending = false;
      program.screenSaverProc(run.window, WM_CREATE, 0, 0);
      program.screenSaverProc(run.window, WM_ERASEBKGND, 0, 0);
    }
    if (foreign && now - aliveCheckAt >= kAliveCheckMs) {
      aliveCheckAt = now;
      if (!PfX11WindowAlive()) return;
    }
    if (run.frames > 0 && PfX11FrameCount() >= run.frames) return;
    if (run.seconds > 0 && now - start >= run.seconds * 1000.0) return;
  }
}

PfHeadlessConfig HeadlessConfig(const PfSaverOptions& options) {
  PfHeadlessConfig config;
  config.width = options.width;
  config.height = options.height;
  config.displayBits = options.bpp ? options.bpp : 16;
  if (options.dumpDir) config.dumpDir = options.dumpDir;
  config.every = options.every;
  config.maxFrames = options.frames;
  config.maxSeconds = options.seconds;
  return config;
}

// --snapshot and --export: the program draws the still into a temporary file beside the
// asked one, which takes its place only when it was written whole; nothing half-written
// is left.
int Snapshot(const PfSaverOptions& options) {
  const char* file = options.snapshotFile ? options.snapshotFile : options.exportFile;
  std::string temporary = std::string(file) + ".XXXXXX";
  // The library keeps file names in 256-byte buffers.
  if (temporary.size() >= 256)
    return Complain(2, "%s: \"%s\" is too long a name", options.snapshotFile ? "--snapshot" : "--export", file);
  int fd = mkstemp(temporary.data());
  if (fd < 0) return Complain(2, "cannot write \"%s\": %s", file, strerror(errno));
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);  // as an ordinary new file, not mkstemp's private one
  close(fd);

  PfHeadlessConfig config;
  config.displayBits = options.bpp ? options.bpp : 16;
  PfWindow window = PfHeadlessOpen(config);
  const PfStill still = {options.at, options.stillWidth, options.stillHeight, options.snapshotFormat,
                         temporary.c_str(), file, PfWritePng};
  char error[512] = "";
  int status = program.renderStill(window, &still, error, sizeof error);
  if (status == 0 && rename(temporary.c_str(), file) != 0) {
    snprintf(error, sizeof error, "cannot write \"%s\": %s", file, strerror(errno));
    status = 2;
  }
  if (status != 0) {
    unlink(temporary.c_str());
    return error[0] ? Complain(status, "%s", error) : status;
  }
  return 0;
}

}  // namespace

// The directory that stands for the system directory: --data; else the show installed
// beside the program (<prefix>/bin/../share/contrail, or from the xscreensaver hack's
// <prefix>/libexec/xscreensaver/), so that an installed tree can move; else the prefix
// configured at build time; else the build tree's copy. Empty when none exists.
std::string PfShowDirectory(const char* dataDir) {
  std::string chosen;
  if (dataDir) {
    if (IsDirectory(dataDir)) chosen = dataDir;
  } else {
    const std::string folder = ProgramFolder();
    std::string candidates[] = {folder.empty() ? "" : folder + "/../share/contrail",
                                folder.empty() ? "" : folder + "/../../share/contrail", CONTRAIL_DATA_DIR,
                                CONTRAIL_BUILD_DATA_DIR};
    for (const std::string& candidate : candidates) {
      if (IsDirectory(candidate.c_str())) {
        chosen = candidate;
        break;
      }
    }
  }
  if (chosen.empty()) return chosen;
  char resolved[PATH_MAX];
  return realpath(chosen.c_str(), resolved) ? std::string(resolved) : chosen;
}


LRESULT DefScreenSaverProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

HINSTANCE PfInstance() { return &instanceToken; }

int PfSaverMain(int argc, char** argv, const PfSaverHooks& hooks) {
  program = hooks;
  PfSaverOptions options;
  char error[512];
  switch (PfParseSaverOptions(argc, argv, getenv("XSCREENSAVER_WINDOW"), &options, error,
                              sizeof error)) {
    case PF_PARSE_HELP:
      fputs(PfSaverUsage(), stdout);
      return 0;
    case PF_PARSE_ERROR:
      return Complain(2, "%s", error);
    case PF_PARSE_RUN:
      break;
  }
  if (options.mode == PF_SAVER_CONFIGURE) {
    // No dialog template exists: the dialog procedure refuses and nothing is shown.
    program.registerDialogClasses(PfInstance());
    program.configureDialog(nullptr, WM_INITDIALOG, 0, 0);
    return 0;
  }
  if (options.mode == PF_SAVER_PASSWORD) return 0;

  std::string data = PfShowDirectory(options.dataDir);
  if (data.empty()) {
    if (options.dataDir) return Complain(2, "data directory \"%s\" not found", options.dataDir);
    return Complain(2, "no data directory: neither %s nor %s exists (use --data DIR)",
                    CONTRAIL_DATA_DIR, CONTRAIL_BUILD_DATA_DIR);
  }
  // The library's paths hold 255 characters: a longer directory would be cut and the show
  // looked for somewhere else entirely. The margin leaves room for the names in it.
  if (data.size() > kMaxDataPath) {
    return Complain(2, "the data directory's path is %zu characters long; at most %zu are taken: %s", data.size(),
                    kMaxDataPath, data.c_str());
  }
  PfSetSystemDirectory(data.c_str());
  PfSetFramePeriodUs(static_cast<uint32_t>(options.delayUs));
  PfSetShowFps(options.showFps);
  PfSetScaleFrames(options.scale);
  // Every connection of the X11 backend opens the display that DISPLAY names.
  if (options.displayName) setenv("DISPLAY", options.displayName, 1);
  if (options.mode == PF_SAVER_SNAPSHOT) return Snapshot(options);

  // Blocked before any thread starts, so that every thread inherits the mask and the
  // signals arrive only through the descriptor the loop waits on.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGTERM);
  sigaddset(&endSignals, SIGINT);
  sigaddset(&endSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
  Run run;
  run.mode = options.mode;
  run.signals = signalfd(-1, &endSignals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (run.signals < 0) return Complain(1, "signalfd: %s", strerror(errno));

  if (options.mode != PF_SAVER_HEADLESS) {
    PfX11Options x11;
    x11.displayBits = options.bpp;
    switch (options.mode) {
      case PF_SAVER_WINDOW:
        x11.mode = PF_X11_WINDOW;
        x11.width = options.width;
        x11.height = options.height;
        x11.x = options.x;
        x11.y = options.y;
        break;
      case PF_SAVER_PREVIEW:
      case PF_SAVER_WINDOW_ID:
        x11.mode = PF_X11_INTO;
        x11.windowId = options.windowId;
        break;
      case PF_SAVER_ROOT:
        x11.mode = PF_X11_INTO;
        x11.useRoot = options.windowId == 0;
        x11.windowId = options.windowId;
        break;
      default:
        x11.mode = PF_X11_FULL_SCREEN;
        break;
    }
    switch (PfX11Open(x11, &run.window, error, sizeof error)) {
      case PF_X11_OK:
        run.x11 = true;
        run.frames = options.frames;
        run.seconds = options.seconds;
        break;
      case PF_X11_NO_DISPLAY:
        // Only a bounded run that asked for no display may go on without one.
        if (options.modeGiven || (options.frames < 0 && options.seconds < 0)) {
          return Complain(1, "%s; use --headless to run without a display", error);
        }
        Complain(0, "%s; running headless", error);
        run.mode = PF_SAVER_HEADLESS;
        break;
      case PF_X11_BAD_WINDOW:
        return Complain(2, "%s", error);
      case PF_X11_BAD_VISUAL:
        return Complain(1, "%s", error);
    }
  }

  if (!run.x11) {
    PfHeadlessConfig config = HeadlessConfig(options);
    if (!config.dumpDir.empty() && !MakeDirectories(config.dumpDir)) {
      return Complain(2, "cannot create directory \"%s\": %s", config.dumpDir.c_str(),
                      strerror(errno));
    }
    if (!config.dumpDir.empty() && !CanWriteInto(config.dumpDir)) {
      return Complain(2, "--dump: cannot write into \"%s\": %s", config.dumpDir.c_str(), strerror(errno));
    }
    if (options.recordFile) {
      if (!PfRecordStart(options.recordFile, config.width, config.height, error, sizeof error)) {
        return Complain(2, "%s", error);
      }
      PfHeadlessSetFrameHook(RecordHook, nullptr);
    }
    run.window = PfHeadlessOpen(config);
  }

  program.screenSaverProc(run.window, WM_CREATE, 0, 0);
  program.screenSaverProc(run.window, WM_ERASEBKGND, 0, 0);
  WaitForEnd(run);
  program.screenSaverProc(run.window, WM_DESTROY, 0, 0);

  // A headless run exists for its frames: a show that failed to load fails the run.
  int status = !run.x11 && PfRunFailed() ? 1 : 0;
  if (options.recordFile && !run.x11) {
    PfHeadlessSetFrameHook(nullptr, nullptr);
    if (!PfRecordFinish()) status = 1;
  }
  if (run.x11) PfX11Close();
  close(run.signals);
  return status;
}
