// Internal to src/platform/: the table through which the seam reaches the current
// backend, the Linux surface and palette records, the embedded font, the software text
// renderer, the halftone table, the X11 backend's controls and the stand-in's command
// line and recorder. Nothing outside this folder and its tests includes it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The font, the text renderer and the halftone table (common_*.cpp) serve every platform;
// the rest is the Linux backends' and stand-in's alone.
#if !defined(_WIN32)
// --- backend table ------------------------------------------------------------------
// The services that differ between the headless and the X11 backend. Surfaces, palettes,
// text, threads and the system directory are shared by both.
struct PfBackend {
  int (*getWindowRect)(PfWindow window, PfRect* rect);
  int (*displayBits)(PfWindow window);
  void (*fillWindowBlack)(PfWindow window);
  int (*halftonePalette)(PfWindow window, PfPaletteEntry entries[256]);
  void (*blit)(PfWindow window, PfSurface surface, int width, int height, int x, int y);
  int (*peekMessage)(PfMessage* message);
  void (*getKeyboardState)(unsigned char state[256]);
  void (*getCursorPos)(PfWindow window, int* x, int* y);
  uint32_t (*millis)();
  void (*sleep)(uint32_t ms);
  void (*spin)();
};

// Makes the backend current; every seam call from then on goes to it.
void PfSetBackend(const PfBackend* backend);
const PfBackend* PfHeadlessBackend();
const PfBackend* PfX11Backend();

// The wall clock: milliseconds since the process started (CLOCK_MONOTONIC), a real
// sleep and a yield of the processor.
uint32_t PfWallMillis();
void PfWallSleep(uint32_t ms);
void PfWallSpin();

// --- records (Linux: plain memory) ------------------------------------------------------
// A window as the seam hands it out. Each backend keeps one of these in its own state;
// the palette is the one last selected on it.
struct PfWindowRec {
  PfPalette palette;
};

struct PfPaletteRec {
  PfPaletteEntry entries[256];
};

// Pixel memory of width x height, rows top-down. An 8-bit surface carries a copy of its
// palette's entries as colour table; a 16-bit one is 5:5:5.
struct PfSurfaceRec {
  int width, height, bits, stride;
  unsigned char* pixels;
  PfPaletteEntry colors[256];
};

#endif  // !_WIN32

// --- font and text ----------------------------------------------------------------------
enum { PF_FONT_WIDTH = 8, PF_FONT_HEIGHT = 16, PF_FONT_FIRST = 0x20, PF_FONT_LAST = 0x7E };
// The 16 rows of the glyph of a printable ASCII character (bit 7 = leftmost pixel);
// null for any other character.
const unsigned char* PfFontGlyph(int character);

// Pixel memory that text is drawn onto: 8 bits with a 256-entry colour table, or 16 bits
// 5:5:5.
struct PfPixelTarget {
  unsigned char* pixels;
  int width, height, stride, bits;
  const PfPaletteEntry* colors;
};
// Draws text with the embedded font, cell (0, 0) of the first character at (x, y), in the
// colour converted to the target's format; background untouched, cut at the edges.
// Characters without a glyph leave their cell empty.
void PfRenderText(const PfPixelTarget& target, int x, int y, const char* text, int red,
                  int green, int blue);
// The pixel value a colour has on the target: the nearest colour-table entry (lowest index
// on equal distances) at 8 bits, 5:5:5 at 16.
unsigned PfTargetColor(const PfPixelTarget& target, int red, int green, int blue);

// --- halftone palette -----------------------------------------------------------------------
// The project's 256-entry halftone palette: the 20 static colours, 20 grey levels, then a
// 6 x 6 x 6 colour cube.
const PfPaletteEntry* PfHalftoneTable();

#if !defined(_WIN32)
// --- X11 backend ------------------------------------------------------------------------------
enum PfX11Mode {
  PF_X11_WINDOW,       // an ordinary window of its own
  PF_X11_FULL_SCREEN,  // an override-redirect window over the whole screen, cursor hidden
  PF_X11_INTO,         // a window that exists already (root, xscreensaver's, a preview)
};

struct PfX11Options {
  PfX11Mode mode = PF_X11_WINDOW;
  int width = 800, height = 600;  // PF_X11_WINDOW
  int x = -1, y = -1;             // PF_X11_WINDOW position, -1: wherever it lands
  bool useRoot = false;           // PF_X11_INTO: the screen's root window
  unsigned long windowId = 0;     // PF_X11_INTO unless useRoot
  int displayBits = 0;            // what PfDisplayBits reports; 0: the visual's depth
};

enum PfX11OpenResult { PF_X11_OK, PF_X11_NO_DISPLAY, PF_X11_BAD_WINDOW, PF_X11_BAD_VISUAL };

// Opens the display named by DISPLAY, sets up the window of the mode and makes the X11
// backend current. The connection belongs to the calling thread (the window thread);
// the seam's own calls use a connection per calling thread. On failure writes one line
// (without the program name) into error.
PfX11OpenResult PfX11Open(const PfX11Options& options, PfWindow* window, char* error,
                          int errorSize);
// Closes the window thread's connection (and the window it created).
void PfX11Close();
// The connection's file descriptor, for waiting on it together with other sources.
int PfX11ConnectionFd();

enum PfX11EventKind {
  PF_X11_EXPOSE,   // part of the window needs repainting
  PF_X11_KEY,      // a key went down
  PF_X11_BUTTON,   // a pointer button went down
  PF_X11_MOTION,   // the pointer moved; x, y in root coordinates
  PF_X11_CLOSE,    // the window manager asks the window to close
  PF_X11_GONE,     // the window was destroyed
  PF_X11_RESIZE,   // the window's size changed to width x height
};
struct PfX11Event {
  PfX11EventKind kind;
  int x, y, width, height;
};
// Takes the next event of the window thread's connection without blocking; 0 when none
// is waiting.
int PfX11NextEvent(PfX11Event* event);
// 1 while the window still exists.
int PfX11WindowAlive();
// The pointer's position in root coordinates (window thread).
void PfX11PointerRoot(int* x, int* y);

// What the seam's connections need of the window thread's: the display's name and the
// window; and the override of PfDisplayBits.
const char* PfX11DisplayName();
unsigned long PfX11WindowId();
// The window's rectangle in root coordinates as the window thread last learnt it (at the
// open and from its ConfigureNotify events); 0 once the window was destroyed.
int PfX11WindowRect(PfRect* rect);
int PfX11DisplayBitsOverride();
// The X error code last seen on the calling thread's connections (0: none), cleared.
int PfX11TakeError();
// Reads the colour of the window's pixel (x, y) back from the server through the calling
// thread's connection, as 8-bit components scaled from the visual's; 0 when it cannot.
int PfX11ReadPixel(int x, int y, int* red, int* green, int* blue);
// Frames blitted since the backend was opened.
long PfX11FrameCount();
void PfX11CountFrame();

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
};

enum PfParseResult { PF_PARSE_RUN, PF_PARSE_HELP, PF_PARSE_ERROR };
// Reads the command line (argv[0] is the program) into options; envWindow is the value of
// XSCREENSAVER_WINDOW or null. On PF_PARSE_ERROR writes one line into error.
PfParseResult PfParseSaverOptions(int argc, char** argv, const char* envWindow,
                                  PfSaverOptions* options, char* error, int errorSize);
// The usage text for -h / --help.
const char* PfSaverUsage();

// --- the stand-in's recorder -----------------------------------------------------------------
// Starts ffmpeg writing width x height RGB frames at 20 per second into path (.mp4 or
// .gif); 0 with a line in error when it cannot.
int PfRecordStart(const char* path, int width, int height, char* error, int errorSize);
// Hands one frame of width x height RGB triples to the recording.
void PfRecordFrame(const unsigned char* rgb, int width, int height);
// Ends the recording and waits for ffmpeg; 1 when the file was written.
int PfRecordFinish();
#endif  // !_WIN32
