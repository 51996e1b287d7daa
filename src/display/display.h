// Display device: binds the library to one window, builds the 256-colour palette and
// the colour table, owns the off-screen frame buffer (8 or 16 bits per pixel), copies
// the frame to the window, paces the frames, and polls keys once per frame.
// Calls the platform seam (platform/) and memory/.
#pragma once

#include <cstddef>

#include "platform/platform.h"

// Results: the frame-buffer calls return 0 on success and 1 on failure; the other int
// calls return 0 or the value they are named for.

// Colour components 0-255, stored green, red, blue.
struct DzColor {
  int green, red, blue;
};

// The colour of components given red, green, blue (the order every text format writes
// them in), each held to 0-255, the range every colour computation expects.
DzColor DzColorRgb(int red, int green, int blue);

// A frame-buffer pixel position: origin top left, y down.
struct DzPoint2 {
  int x, y;
};

// The off-screen frame buffer. The platform surface stands for the memory device
// context, its DIB section and the bitmap it held before.
struct DzFrameBuffer {
  int valid;                // 1 after a successful creation
  PfSurface surface;        // memory device context with its bitmap
  unsigned char* pixels;    // first byte of the top row
  unsigned char** rows;     // height row addresses
  int bitsPerPixel;         // 8 or 16
  int width;                // pixels per row: a power of two, at least 8
  int height;               // rows
  int spanTop, spanBottom;  // rows touched by the pending filled shape
  int* spans;               // height entries of DZ_SPAN_INTS ints: count, then crossings
};

enum { DZ_SPAN_INTS = 16, DZ_SPAN_MAX = 14, DZ_MAX_WIDTH = 800, DZ_MAX_HEIGHT = 600 };

// --- window and device -------------------------------------------------------------------
void DzBindWindow(PfWindow window);
// The window DzBindWindow bound (null before).
PfWindow DzBoundWindow();
void DzCreateDevice();
void DzDestroyDevice();
void DzGetFrameBuffer(DzFrameBuffer* out);
// The library's own frame buffer, for the drawing layers (raster, draw2d).
DzFrameBuffer* DzFrameBufferPtr();
void DzGetScreenSize(int* width, int* height);
void DzBlitFrame();
// Returns no sooner than the frame period (PfFramePeriodUs: 50 ms unless the program was
// started with another) of the platform clock after its previous return, sleeping rather
// than spinning; the seconds that passed since then.
float DzWaitFrame();

// --- palette and colour table --------------------------------------------------------------
// Lays out the library palette from h halftone entries: the first min(h, 40) halftone
// colours, the 6x6x6 cube, then a grey ramp when fewer than 40 halftone entries exist.
void DzLayoutPalette(const PfPaletteEntry* halftone, int count, PfPaletteEntry out[256]);
// Creates the palette for the window's display; ends the program with a message on failure.
PfPalette DzCreatePalette(PfWindow window);
int DzSetColorPalette(PfPalette palette);
void DzBuildColorTable(PfPalette palette);
// The 512-entry colour table (palette index per 3:3:3 green-red-blue cell).
const unsigned char* DzColorTable();
PfPalette DzCurrentPalette();

// --- frame buffer ------------------------------------------------------------------------------
// 0 on success, 1 on failure; bits 0 takes the display's depth.
int DzCreateFrameBuffer(DzFrameBuffer* fb, PfWindow window, int width, int height, int bits);
int DzDestroyFrameBuffer(DzFrameBuffer* fb);

// --- colours ---------------------------------------------------------------------------------------
int DzColorToIndex(unsigned char* pixel, DzColor color);
int DzColorToPixel16(unsigned short* pixel, DzColor color);
void DzGetColor();
void DzGetColorArray();

// --- input -------------------------------------------------------------------------------------------
void DzInitKeyTable();
void DzMapKey(int key, int code);
void DzPollEvents();
void DzQueueKey(int code);
int DzGetKey();
int DzIsKeyDown(int key);
void DzGetMouse(int* button1, int* button2, int* button3, int* x, int* y);
int DzKeyToVirtualKey(int key);
int DzVirtualKeyToKey(int code);

// --- test patterns (8-bit frame buffers) -------------------------------------------------------------------
int DzTestPatternBlocks(DzFrameBuffer* fb);
int DzTestPatternGradient(DzFrameBuffer* fb);
int DzTestPatternBands(DzFrameBuffer* fb);
