// Internal to src/platform/: the table through which the seam reaches the current Linux
// backend, the wall clock both backends share, and the Linux surface, palette and window
// records. Nothing outside this folder and its tests includes it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

#if !defined(_WIN32)
// --- backend table ------------------------------------------------------------------
// The services that differ between the headless and the X11 backend. Surfaces, palettes,
// text, threads and the system directory are shared by both.
struct PfBackend {
  int (*getWindowRect)(PfWindow window, PfRect* rect);
  int (*displayBits)(PfWindow window);
  void (*fillWindowBlack)(PfWindow window);
  int (*halftonePalette)(PfWindow window, PfPaletteEntry entries[256]);
  void (*blit)(PfWindow window, PfSurface surface, int width, int height, int x, int y, int outWidth,
               int outHeight);
  int (*peekMessage)(PfMessage* message);
  void (*getKeyboardState)(unsigned char state[256]);
  void (*getCursorPos)(PfWindow window, int* x, int* y);
  uint32_t (*millis)();
  void (*sleep)(uint32_t ms);
  void (*spin)();
  // Toolkit windows (posix_window.cpp holds the classes, menus and the message queue):
  // the backend's window made ready for the toolkit with the title and the size, its
  // input as window messages with positions in window coordinates (the menu bar's rows
  // included), and a picture put into the window that is not a frame (the menu).
  PfWindow (*openClassWindow)(const char* title, int width, int height);
  void (*closeClassWindow)(PfWindow window);
  int (*nextWindowMessage)(PfWindowMessage* message);
  void (*paint)(PfWindow window, PfSurface surface, int width, int height, int x, int y);
  void (*setTitle)(PfWindow window, const char* title);
};

// Makes the backend current; every seam call from then on goes to it.
void PfSetBackend(const PfBackend* backend);
// The backend every seam call goes to now.
const PfBackend* PfCurrentBackend();
const PfBackend* PfHeadlessBackend();
const PfBackend* PfX11Backend();

// The wall clock's real sleep and yield of the processor (PfWallMillis, x11.h, reads
// CLOCK_MONOTONIC).
void PfWallSleep(uint32_t ms);
void PfWallSpin();

// --- records (Linux: plain memory) ------------------------------------------------------
// A window as the seam hands it out. Each backend keeps one of these in its own state;
// the palette is the one last selected on it.
struct PfWindowRec {
  PfPalette palette;
  PfWindowProc proc;  // a toolkit window's procedure, else null
  PfMenu menu;        // its menu bar, else null
};

// --- menus drawn by the library (posix_menu.cpp) -------------------------------------------
// Pixel rows the menu bar takes at the top of a window that has one.
enum { PF_MENU_BAR_HEIGHT = 20 };
// The menu bar's rows of the window (0 without a bar).
int PfMenuBarRows(PfWindow window);
// Lets the window's menu act on a message in window coordinates: 1 when the message goes
// on to the window (positions then in client coordinates), 0 when the menu took it. What
// the menu sends (commands, repaints) is posted with PfPostWindowMessage.
int PfMenuFilter(PfWindowMessage* message);
// Draws the window's menu bar and its open pop-up menu into the window.
void PfPaintMenu(PfWindow window);
// Forgets the open pop-up menu of a window that goes away.
void PfMenuForget(PfWindow window);
// Queues a message for PfTakeWindowMessage, ahead of the backend's input.
void PfPostWindowMessage(const PfWindowMessage& message);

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
