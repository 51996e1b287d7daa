// The Linux stand-in's command line, and where the show is found (which contrail-view's
// entry point shares).
#pragma once

#include <string>

#if !defined(_WIN32)
// --- the stand-in's command line ---------------------------------------------------------------
enum PfSaverMode {
  PF_SAVER_FULL_SCREEN,  // -s, and the default
  PF_SAVER_PREVIEW,      // -p ID
  PF_SAVER_CONFIGURE,    // -c
  PF_SAVER_PASSWORD,     // -a
  PF_SAVER_WINDOW,       // -window, -geometry
  PF_SAVER_ROOT,         // -root, or XSCREENSAVER_WINDOW alone
  PF_SAVER_WINDOW_ID,    // -window-id ID
  PF_SAVER_HEADLESS,     // --headless, or one of its options
  PF_SAVER_SNAPSHOT,     // --snapshot or --export FILE --at S: one still, no window
};

struct PfSaverOptions {
  PfSaverMode mode = PF_SAVER_FULL_SCREEN;
  bool modeGiven = false;        // a display mode was asked for (option or XSCREENSAVER_WINDOW)
  unsigned long windowId = 0;    // -p, -window-id, or XSCREENSAVER_WINDOW with -root
  bool windowFromEnv = false;
  int width = 800, height = 600;  // -geometry or --size
  int x = -1, y = -1;             // -geometry +X+Y
  long frames = -1;
  double seconds = -1;
  const char* dumpDir = nullptr;
  int every = 1;
  const char* recordFile = nullptr;
  const char* dataDir = nullptr;
  int bpp = 0;  // 0: the display's own
  const char* displayName = nullptr;  // -display, else $DISPLAY
  bool showFps = false;               // -fps
  long delayUs = 50000;               // -delay: the frame period
  bool scale = true;                  // false with --no-scale
  const char* snapshotFile = nullptr;  // --snapshot
  const char* exportFile = nullptr;    // --export
  int snapshotFormat = 0;              // PF_STILL_... from the file's extension
  double at = -1;                      // --at
  int stillWidth = 1920, stillHeight = 1080;  // --size with --snapshot
};

enum PfParseResult { PF_PARSE_RUN, PF_PARSE_HELP, PF_PARSE_ERROR };
// Reads the command line (argv[0] is the program) into options; envWindow is the value of
// XSCREENSAVER_WINDOW or null. On PF_PARSE_ERROR writes one line into error.
PfParseResult PfParseSaverOptions(int argc, char** argv, const char* envWindow,
                                  PfSaverOptions* options, char* error, int errorSize);
// The usage text for -h / --help.
const char* PfSaverUsage();
// The directory that stands for the system directory (the show): dataDir when it is one,
// else the show installed beside the program or at the configured prefix, else the build
// tree's; empty when none exists.
std::string PfShowDirectory(const char* dataDir);
#endif  // !_WIN32
