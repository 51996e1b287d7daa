// The headless backend's own controls: a virtual window of a chosen size, a virtual
// clock, and the frames it receives (kept as an RGB image, optionally written as PNG
// files). Used by the stand-in for `contrail --headless` and by the tests; the library
// never includes it. Linux only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct PfHeadlessConfig {
  int width = 800;           // the virtual window's size
  int height = 600;
  int displayBits = 16;      // what the display reports as BITSPIXEL
  int halftoneCount = 256;   // entries of the halftone palette it offers
  std::string dumpDir;       // when set, every `every`-th frame is written there as PNG; a
                             // frame that cannot be written fails and ends the run
  int every = 1;
  long maxFrames = -1;       // end after this many frames (-1: no limit)
  double maxSeconds = -1;    // end after this much animation time (-1: no limit)
};

// Makes the headless backend current with a fresh virtual window, clock at 0 and no
// frames; returns the window.
PfWindow PfHeadlessOpen(const PfHeadlessConfig& config);
// Frames blitted since PfHeadlessOpen (counting also those past the end).
long PfHeadlessFrameCount();
// The window's pixels as 8-bit RGB triples, row by row, as the last frame left them.
const unsigned char* PfHeadlessImage(int* width, int* height);
// Blocks until the end condition (frames or seconds) is met; returns at once when none set.
void PfHeadlessWaitForEnd();
// True once the end condition has been met.
bool PfHeadlessEnded();
// How often the window was filled black by PfFillWindowBlack (tests).
long PfHeadlessEraseCount();
// Sets the virtual clock (tests).
void PfHeadlessSetClock(uint32_t ms);
// Calls hook(rgb, width, height, user) with the window's image after every frame that is
// blitted before the end, on the thread that blits; null removes it. PfHeadlessOpen keeps
// the hook. A hook that returns 0 (it cannot take the frame) ends the run there.
void PfHeadlessSetFrameHook(int (*hook)(const unsigned char* rgb, int width, int height, void* user), void* user);

// Feeds the virtual window one input message (Win32 numbers and layouts, positions in
// window coordinates, the menu bar's rows included), as a user's key or mouse would; the
// toolkit takes it through PfTakeWindowMessage.
void PfHeadlessPostMessage(unsigned message, uintptr_t wParam, intptr_t lParam);

// Leaves the headless backend's virtual clock for the real one (wall-clock milliseconds,
// real sleeps), keeping everything else headless (tests of frame pacing).
void PfUseRealClock();

// Selects the directory PfSystemDirectory reports (every backend).
void PfSetSystemDirectory(const char* path);

// Writes an 8-bit RGB image as a PNG file; 1 on success, else 0 with errno saying why and
// no file of that name left behind.
int PfWritePng(const char* path, const unsigned char* rgb, int width, int height);
