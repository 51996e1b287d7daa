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
