// The stand-in's command line on Linux: the screen-saver modes (-s, -p, -c, -a), the
// xscreensaver-style ones (-window, -geometry, -root, -window-id, XSCREENSAVER_WINDOW,
// -display, -fps, -delay, and -install and -visual that every hack takes) and the
// headless ones. Every option is taken with one dash or two, as xscreensaver 6 passes
// them. Only reads and checks the words; the stand-in acts on them.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/platform.h"
#include "saver/options.h"

namespace {

// Largest window or virtual-window side accepted.
constexpr int kMaxSide = 16384;
// 64 Mi pixels: a 1 GiB image buffer, 8192x8192 or 10922x6144.
constexpr long kMaxStillPixels = 8192L * 8192L;
// -delay's range: 100 down to 1 frames a second.
constexpr long kMinDelayUs = 10000, kMaxDelayUs = 1000000;

// Carries the read position through argv and the caller's error buffer. Only the first failure is
// recorded, and each case in the main loop breaks out as soon as a helper reports one.
struct Parser {
  int argc;
  char** argv;
  int next;  // index of the next word
  char* error;
  int errorSize;
  bool failed = false;

  // Keeps the first message and ignores every later call, so a follow-on error cannot overwrite
  // the cause. It always returns false, so it can sit in a return or a condition.
  bool Fail(const char* format, ...) {
    if (failed) return false;
    failed = true;
    va_list args;
    va_start(args, format);
    vsnprintf(error, static_cast<size_t>(errorSize), format, args);
    va_end(args);
    return false;
  }

  // The value of option name: the rest of "--name=value", else the next word.
  const char* Value(const char* name, const char* inlineValue) {
    // An inline value takes precedence and consumes no word. Otherwise the following word is taken
    // and next is advanced past it, so the main loop does not read it as an option: "--frames 30"
    // uses up "30", while "--frames=30" uses nothing more.
    if (inlineValue) return inlineValue;
    if (next >= argc) {
      Fail("%s needs a value (see --help)", name);
      return nullptr;
    }
    return argv[next++];
  }
};

// Accepts a whole decimal string inside the inclusive range [low, high]. Empty text fails,
// trailing characters fail ("12x" stops at 'x'), and strtol overflow fails through ERANGE.
// strtol's own leading whitespace and sign are taken as they come.
bool ParseLong(const char* text, long low, long high, long* out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end;
  long value = strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

// "WxH", each side 1 .. kMaxSide; with allowPosition also X's "=WxH" and "WxH+X+Y".
bool ParseSize(const char* text, bool allowPosition, int* width, int* height, int* x, int* y) {
  // The outputs are written only once everything has parsed, so a failure leaves them as they
  // were. Trace "=640x480+10+20" with allowPosition: the '=' is skipped, w=640, h=480, then end
  // sits on '+', px=10 and py=20. x and y are set only when a position follows, so "640x480"
  // leaves them alone.
  if (!text) return false;
  if (allowPosition && *text == '=') text++;
  char* end;
  errno = 0;
  long w = strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  long h = strtol(rest, &end, 10);
  if (end == rest || errno != 0 || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  if (*end != '\0') {
    if (!allowPosition || *end != '+') return false;
    const char* position = end + 1;
    long px = strtol(position, &end, 10);
    if (end == position || *end != '+') return false;
    position = end + 1;
    long py = strtol(position, &end, 10);
    if (end == position || *end != '\0' || px < 0 || py < 0 || px > kMaxSide || py > kMaxSide) {
      return false;
    }
    *x = static_cast<int>(px);
    *y = static_cast<int>(py);
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// An X window id as xscreensaver and xwininfo write it: hexadecimal with 0x, or decimal
// (a leading zero is not octal).
bool ParseWindowId(const char* text, unsigned long* id) {
  // A sign is refused because strtoul would accept "-1" and wrap it to a huge value. Only an
  // explicit 0x prefix selects base 16: "0x1e00007" gives 31457287, while "010" gives ten, not
  // eight.
  if (!text || !*text || *text == '-' || *text == '+') return false;
  errno = 0;
  char* end;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  unsigned long value = strtoul(text, &end, hex ? 16 : 10);
  // Ids are 29 bits; 0 is no window.
  if (errno != 0 || *end != '\0' || value == 0 || value > 0x1FFFFFFFUL) return false;
  *id = value;
  return true;
}

// A file name's extension and the still format it asks for; lists end with a null name.
struct ExtensionFormat {
  // Compared without regard to letter case, dot included.
  const char* extension;
  // A PF_STILL_* value; -1 in the terminating entry.
  int format;
};
// Searched in order until the null extension; ".tif" and ".tiff" both map to TIFF.
constexpr ExtensionFormat kSnapshotFormats[] = {{".tif", PF_STILL_TIFF}, {".tiff", PF_STILL_TIFF},
                                                {".bmp", PF_STILL_BMP},  {".ppm", PF_STILL_PPM},
                                                {".png", PF_STILL_PNG},  {nullptr, -1}};
constexpr ExtensionFormat kExportFormats[] = {
    {".eps", PF_STILL_EPS}, {".wrl", PF_STILL_VRML}, {".srf", PF_STILL_SURF}, {nullptr, -1}};

// The format of the file's extension (any letter case), or -1.
int FormatOf(const char* file, const ExtensionFormat* formats) {
  // The extension is taken from the last dot, and only if that dot comes after the last slash.
  // "run.v2/out" has its dot inside a directory and gives -1, "shot." has nothing after the dot
  // and gives -1, and "SHOT.PNG" gives PF_STILL_PNG.
  const char* dot = strrchr(file, '.');
  const char* slash = strrchr(file, '/');
  if (!dot || (slash && dot < slash) || !dot[1]) return -1;
  for (; formats->extension; ++formats)
    if (!strcasecmp(dot, formats->extension)) return formats->format;
  return -1;
}

}  // namespace

const char* PfSaverUsage() {
  return "usage: contrail [mode] [options]\n"
         "modes:\n"
         "  -s                 full screen (the default); ends on a key, a click or a\n"
         "                     mouse move\n"
         "  -p ID              preview inside the X window ID\n"
         "  -c                 settings (there are none)\n"
         "  -a                 change password (nothing to do)\n"
         "  -window            an ordinary window of 800x600\n"
         "  -geometry WxH      an ordinary window of that size (+X+Y places it)\n"
         "  -root              draw into XSCREENSAVER_WINDOW, or the root window\n"
         "  -window-id ID      draw into the X window ID\n"
         "  --headless         no display: a virtual window\n"
         "options (each with one dash or two):\n"
         "  -display NAME      the X display (default $DISPLAY)\n"
         "  -fps               show the frame rate and processor load in a corner\n"
         "  -delay USEC        the frame period (default 50000: 20 frames a second)\n"
         "  --no-scale         keep the 800x600 picture centred instead of filling the window\n"
         "  -install, -visual V  taken as every hack takes them\n"
         "  --size WxH         the virtual window's size (default 800x600)\n"
         "  --frames N         end after N frames\n"
         "  --seconds S        end after S seconds of animation time\n"
         "  --dump DIR         write the frames as DIR/frame_00001.png, ...\n"
         "  --every K          with --dump, only every K-th frame\n"
         "  --record FILE      record the frames with ffmpeg (.mp4 or .gif)\n"
         "  --data DIR         the directory that holds the show\n"
         "  --bpp 8|16         the display depth the library sees\n"
         "  --snapshot FILE --at S [--size WxH]\n"
         "                     one still of the show at S seconds into its cycle, drawn\n"
         "                     pixel by pixel at WxH (default 1920x1080), no window; the\n"
         "                     extension picks the format: .tif/.tiff, .bmp, .ppm, .png\n"
         "  --export FILE --at S\n"
         "                     what the frame at S seconds draws, no window: an EPS page\n"
         "                     (.eps), a VRML 1.0 scene (.wrl) or a SURF model (.srf) of\n"
         "                     everything drawn in 3D\n"
         "  -h, --help         this text\n"
         "--size, --dump, --every and --record imply --headless.\n";
}

// Works in three stages. The loop reads each word into options, a still request (--snapshot,
// --export or --at) is then checked and turned into PF_SAVER_SNAPSHOT, and otherwise headless and
// display modes are reconciled and XSCREENSAVER_WINDOW (envWindow) is applied. It returns
// PF_PARSE_HELP, PF_PARSE_ERROR with error filled in, or PF_PARSE_RUN.
PfParseResult PfParseSaverOptions(int argc, char** argv, const char* envWindow,
                                  PfSaverOptions* options, char* error, int errorSize) {
  *options = PfSaverOptions();
  // With errorSize 0 nothing is written here, and vsnprintf in Fail writes nothing either.
  if (errorSize > 0) error[0] = '\0';
  // Index 0 is the program name, so reading starts at 1.
  Parser p{argc, argv, 1, error, errorSize};
  bool headless = false;          // --headless
  const char* headlessOption = nullptr;  // the first option that implies it
  const char* displayOption = nullptr;   // the last display mode option
  bool sizeGiven = false;                // --size

  while (p.next < argc && !p.failed) {
    const char* word = argv[p.next++];
    // "--name=value" carries its value; single-dash options never do. Names are compared
    // in one spelling: one dash for the one-letter modes, two for every other option.
    char name[64];
    const char* inlineValue = nullptr;
    // Every spelling is reduced to one form: "-window" and "--window" both become "--window",
    // "--s" becomes "-s", and "--geometry=640x480" becomes "--geometry" with inline value
    // "640x480". A single-dash "-size=9" is left whole as "--size=9" and so is reported as
    // unknown.
    const bool doubleDash = strncmp(word, "--", 2) == 0;
    const char* equals = doubleDash ? strchr(word, '=') : nullptr;
    const char* bare = word + (doubleDash ? 2 : word[0] == '-' ? 1 : 0);
    const size_t bareLength = equals ? static_cast<size_t>(equals - bare) : strlen(bare);
    // bare == word means the word has no leading dash, so a plain argument is rejected. The name
    // buffer needs room for two dashes and a terminator, which limits names to 61 characters.
    if (bare == word || bareLength == 0 || bareLength + 3 > sizeof name) {
      p.Fail("unknown option \"%s\" (see --help)", word);
      break;
    }
    snprintf(name, sizeof name, "%s%.*s", bareLength == 1 ? "-" : "--", static_cast<int>(bareLength), bare);
    if (equals) inlineValue = equals + 1;
    long number;

    // Returns at once, so words after it are never checked, even ones that would be invalid.
    if (!strcmp(name, "-h") || !strcmp(name, "--help")) {
      return PF_PARSE_HELP;
    } else if (!strcmp(name, "-s")) {
      options->mode = PF_SAVER_FULL_SCREEN;
      // The word is kept as typed so that clash messages echo the user's spelling.
      displayOption = word;
    } else if (!strcmp(name, "-p") || !strcmp(name, "--window-id")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!ParseWindowId(value, &options->windowId)) {
        p.Fail("%s: \"%s\" is not a window id (like 0x1e00007)", name, value);
        break;
      }
      options->mode = !strcmp(name, "-p") ? PF_SAVER_PREVIEW : PF_SAVER_WINDOW_ID;
      // With a display option now set, the later XSCREENSAVER_WINDOW step is skipped unless a
      // -root comes after this.
      options->windowFromEnv = false;
      // name[1] is 'p' only for the one-letter form, since "--window-id" has '-' there.
      displayOption = name[1] == 'p' ? "-p" : "-window-id";
    } else if (!strcmp(name, "-c")) {
      options->mode = PF_SAVER_CONFIGURE;
      // Clearing it lets the last mode win: "-window -c" ends as settings, with no display mode to
      // clash with headless options.
      displayOption = nullptr;
    } else if (!strcmp(name, "-a")) {
      options->mode = PF_SAVER_PASSWORD;
      displayOption = nullptr;
    } else if (!strcmp(name, "--window")) {
      options->mode = PF_SAVER_WINDOW;
      displayOption = word;
    } else if (!strcmp(name, "--geometry")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      // Writes into the same width and height as --size, so whichever comes last sets them.
      if (!ParseSize(value, true, &options->width, &options->height, &options->x, &options->y)) {
        p.Fail("-geometry: \"%s\" is not a size like 800x600", value);
        break;
      }
      options->mode = PF_SAVER_WINDOW;
      displayOption = "-geometry";
    } else if (!strcmp(name, "--root")) {
      options->mode = PF_SAVER_ROOT;
      displayOption = word;
    } else if (!strcmp(name, "--headless")) {
      // Only recorded here; the mode is chosen after the loop, once clashes are known.
      headless = true;
    } else if (!strcmp(name, "--size")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!ParseSize(value, false, &options->width, &options->height, nullptr, nullptr)) {
        p.Fail("--size: \"%s\" is not a size like 800x600", value);
        break;
      }
      sizeGiven = true;
      // The first option that implies headless is kept for the clash message.
      if (!headlessOption) headlessOption = "--size";
    } else if (!strcmp(name, "--frames")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!ParseLong(value, 1, 1000000000L, &number)) {
        p.Fail("--frames: \"%s\" is not a number of frames (1 or more)", value);
        break;
      }
      options->frames = number;
    } else if (!strcmp(name, "--seconds")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      char* end;
      errno = 0;
      double seconds = strtod(value, &end);
      // !(seconds > 0) also rejects a NaN from "nan", and "inf" fails the 1e7 bound.
      if (end == value || *end != '\0' || errno != 0 || !(seconds > 0) || seconds > 1e7) {
        p.Fail("--seconds: \"%s\" is not a number of seconds (above 0)", value);
        break;
      }
      options->seconds = seconds;
    } else if (!strcmp(name, "--dump")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!*value) {
        p.Fail("--dump needs a directory");
        break;
      }
      options->dumpDir = value;
      if (!headlessOption) headlessOption = "--dump";
    } else if (!strcmp(name, "--every")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!ParseLong(value, 1, 1000000000L, &number)) {
        p.Fail("--every: \"%s\" is not a number (1 or more)", value);
        break;
      }
      // The 1e9 ceiling keeps the cast within int.
      options->every = static_cast<int>(number);
      if (!headlessOption) headlessOption = "--every";
    } else if (!strcmp(name, "--record")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      const char* dot = strrchr(value, '.');
      // The match is case-sensitive, unlike FormatOf: "clip.MP4" is rejected.
      if (!dot || (strcmp(dot, ".mp4") != 0 && strcmp(dot, ".gif") != 0)) {
        p.Fail("--record: \"%s\" must end in .mp4 or .gif", value);
        break;
      }
      options->recordFile = value;
      if (!headlessOption) headlessOption = "--record";
    } else if (!strcmp(name, "--data")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!*value) {
        p.Fail("--data needs a directory");
        break;
      }
      options->dataDir = value;
    } else if (!strcmp(name, "--display")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!*value) {
        // The message is worded for the one-dash spelling whatever was typed.
        p.Fail("-display needs a display name (like :0)");
        break;
      }
      options->displayName = value;
    } else if (!strcmp(name, "--fps")) {
      options->showFps = true;
    } else if (!strcmp(name, "--delay")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      if (!ParseLong(value, kMinDelayUs, kMaxDelayUs, &number)) {
        p.Fail("-delay: \"%s\" is not a frame period in microseconds (%ld to %ld)", value,
               kMinDelayUs, kMaxDelayUs);
        break;
      }
      options->delayUs = number;
    } else if (!strcmp(name, "--install")) {
      // A colormap of its own means nothing on the TrueColor visuals the frames go to.
    } else if (!strcmp(name, "--visual")) {
      // Any visual is taken; the frames are converted to whatever the window has.
      if (!p.Value(name, inlineValue)) break;
    } else if (!strcmp(name, "--no-scale")) {
      options->scale = false;
    } else if (!strcmp(name, "--snapshot") || !strcmp(name, "--export")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      const bool snapshot = !strcmp(name, "--snapshot");
      const ExtensionFormat* formats = snapshot ? kSnapshotFormats : kExportFormats;
      const int format = FormatOf(value, formats);
      if (format < 0) {
        p.Fail("%s: \"%s\" must end in %s", name, value, snapshot ? ".tif, .tiff, .bmp, .ppm or .png" : ".eps, .wrl or .srf");
        break;
      }
      (snapshot ? options->snapshotFile : options->exportFile) = value;
      // --snapshot and --export share this field, so the last one sets it; giving both is rejected
      // after the loop.
      options->snapshotFormat = format;
    } else if (!strcmp(name, "--at")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      char* end;
      errno = 0;
      const double seconds = strtod(value, &end);
      // Unlike --seconds, zero is allowed here; NaN and negatives still fail.
      if (end == value || *end != '\0' || errno != 0 || !(seconds >= 0) || seconds > 1e7) {
        p.Fail("--at: \"%s\" is not a time in seconds (0 or more)", value);
        break;
      }
      options->at = seconds;
    } else if (!strcmp(name, "--bpp")) {
      const char* value = p.Value(name, inlineValue);
      if (!value) break;
      // The range test admits 8 through 16, and the second test then rejects 9 through 15.
      if (!ParseLong(value, 8, 16, &number) || (number != 8 && number != 16)) {
        p.Fail("--bpp: \"%s\" must be 8 or 16", value);
        break;
      }
      options->bpp = static_cast<int>(number);
    } else {
      // There is no break, but the while condition sees failed and stops.
      p.Fail("unknown option \"%s\" (see --help)", word);
    }
  }
  if (p.failed) return PF_PARSE_ERROR;

  // A still is drawn without a window: --size is the image's size, and options that
  // belong to a running show do not apply.
  if (options->snapshotFile || options->exportFile || options->at >= 0) {
    const char* still = options->exportFile ? "--export" : "--snapshot";
    // The first match in the chain is reported; settings still at their default or unset values
    // are not counted. Examples: "--snapshot a.png --at 3 -fps" reports -fps, and "--export m.eps
    // --at 1 --size 64x64" reports --size because an export has no pixel size.
    const char* clash = !options->snapshotFile && !options->exportFile ? nullptr
                        : options->snapshotFile && options->exportFile ? "--snapshot"
                        : options->exportFile && sizeGiven ? "--size"
                        : displayOption ? displayOption
                        : headless ? "--headless"
                        : options->dumpDir ? "--dump"
                        : options->every != 1 ? "--every"
                        : options->recordFile ? "--record"
                        : options->frames >= 0 ? "--frames"
                        : options->seconds >= 0 ? "--seconds"
                        : options->delayUs != PfSaverOptions().delayUs ? "-delay"
                        : options->showFps ? "-fps"
                        : options->mode == PF_SAVER_CONFIGURE ? "-c"
                        : options->mode == PF_SAVER_PASSWORD ? "-a"
                        : nullptr;
    // Reported in order: a missing file first, then a missing --at, then a clash.
    if (!options->snapshotFile && !options->exportFile) p.Fail("--at needs --snapshot FILE or --export FILE");
    else if (options->at < 0) p.Fail("%s needs --at SECONDS", still);
    else if (clash) p.Fail("%s cannot be combined with %s", still, clash);
    if (p.failed) return PF_PARSE_ERROR;
    // The product is computed in long long. 8192x8192 is exactly kMaxStillPixels and passes, while
    // 8193x8192 fails.
    if (sizeGiven) {
      // Each pixel of a still holds a depth and three ints: 16 bytes.
      if (static_cast<long long>(options->width) * options->height > kMaxStillPixels) {
        p.Fail("--size: %dx%d is more than a still can hold (%ld pixels at most)", options->width,
               options->height, kMaxStillPixels);
        return PF_PARSE_ERROR;
      }
      options->stillWidth = options->width;
      options->stillHeight = options->height;
    }
    // After the still size has been moved out, width and height go back to the 800x600 picture the
    // show is drawn at.
    options->width = 800;
    options->height = 600;
    options->mode = PF_SAVER_SNAPSHOT;
    return PF_PARSE_RUN;
  }

  // Settings and password need no window, so the headless and environment checks are skipped.
  if (options->mode == PF_SAVER_CONFIGURE || options->mode == PF_SAVER_PASSWORD) {
    return PF_PARSE_RUN;
  }
  bool wantsHeadless = headless || headlessOption;
  // The explicit --headless is preferred in the message: "--dump out -window" reports "--dump
  // cannot be combined with -window".
  if (wantsHeadless && displayOption) {
    p.Fail("%s cannot be combined with %s", headless ? "--headless" : headlessOption,
           displayOption);
    return PF_PARSE_ERROR;
  }
  if (wantsHeadless) {
    options->mode = PF_SAVER_HEADLESS;
    return PF_PARSE_RUN;
  }
  // This is true only when a display-mode word was given.
  options->modeGiven = displayOption != nullptr;

  // xscreensaver names the window it wants drawn in: with -root, or with no mode at all.
  if (envWindow && *envWindow && (options->mode == PF_SAVER_ROOT || !displayOption)) {
    if (!ParseWindowId(envWindow, &options->windowId)) {
      p.Fail("XSCREENSAVER_WINDOW: \"%s\" is not a window id", envWindow);
      return PF_PARSE_ERROR;
    }
    options->mode = PF_SAVER_ROOT;
    options->windowFromEnv = true;
    options->modeGiven = true;
  }
  return PF_PARSE_RUN;
}
