// The headless backend: a virtual window whose pixels are an RGB image in memory, a
// virtual clock that moves only when the program sleeps or spins (so runs repeat exactly),
// frame dumps as PNG files, and the end condition that `contrail --headless` and the tests
// wait for.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/x11.h"
#include "platform/scale.h"
#include "platform/text.h"

// --- headless state ------------------------------------------------------------------------
// The window thread opens and waits; the render thread blits, sleeps and spins. The lock
// guards everything but the clock and the ended flag, which are atomics so that the clock
// and PfHeadlessEnded cost no lock.
struct HeadlessState {
  std::mutex lock;
  std::condition_variable endReached;
  bool opened = false;
  PfHeadlessConfig config;
  PfWindowRec window{};
  std::vector<unsigned char> image;  // config.width x config.height RGB triples
  // The last blit, kept as the surface's pixels until something reads the image (a dump,
  // the frame hook, PfHeadlessImage): a run that only plays converts nothing.
  struct {
    bool waiting = false;
    PfSurfaceRec surface{};  // pixels point into `pixels`
    std::vector<unsigned char> pixels;
    int width = 0, height = 0, x = 0, y = 0, outWidth = 0, outHeight = 0;
  } pending;
  // A scaled blit: the picture as 0x00BBGGRR words, and scaled to its size in the window.
  PfScaler scaler;
  std::vector<uint32_t> picture, scaled;
  std::deque<PfWindowMessage> input;  // fed by PfHeadlessPostMessage, oldest first
  long frames = 0;                   // blitted since the open, also past the end
  long written = 0;                  // PNG files written
  long erases = 0;                   // PfFillWindowBlack calls since the open
  int (*hook)(const unsigned char*, int, int, void*) = nullptr;
  void* hookUser = nullptr;
  std::atomic<bool> ended{false};
  std::atomic<uint32_t> clockMs{0};
  std::atomic<bool> realClock{false};  // wall-clock time in place of the virtual clock
};
static HeadlessState hs;

static bool HasSecondsLimit() { return hs.config.maxSeconds >= 0; }
static bool HasFramesLimit() { return hs.config.maxFrames >= 0; }

// A fresh window of the configuration, no frames, not ended. The clock is left alone.
static void ResetLocked(const PfHeadlessConfig& config) {
  hs.config = config;
  if (hs.config.width < 0) hs.config.width = 0;
  if (hs.config.height < 0) hs.config.height = 0;
  if (hs.config.every < 1) hs.config.every = 1;
  hs.window = PfWindowRec{};
  hs.input.clear();
  hs.image.assign(static_cast<size_t>(hs.config.width) * hs.config.height * 3, 0);
  hs.pending.waiting = false;
  hs.frames = 0;
  hs.written = 0;
  hs.erases = 0;
  hs.ended = false;
  hs.opened = true;
}

// The seam may be used before PfHeadlessOpen: it then gets the default window.
static void EnsureOpenLocked() {
  if (!hs.opened) ResetLocked(PfHeadlessConfig());
}

static void SignalEndLocked() {
  if (hs.ended) return;
  hs.ended = true;
  hs.endReached.notify_all();
}

static bool ClockPastLimit(uint32_t ms) {
  return HasSecondsLimit() && static_cast<double>(ms) > hs.config.maxSeconds * 1000.0;
}

static void AdvanceClock(uint32_t ms) {
  uint32_t now = hs.clockMs.fetch_add(ms) + ms;
  if (!hs.ended && ClockPastLimit(now)) {
    std::lock_guard<std::mutex> guard(hs.lock);
    SignalEndLocked();
  }
}

// --- backend functions ----------------------------------------------------------------------
static int HeadlessGetWindowRect(PfWindow, PfRect* rect) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  if (!rect) return 0;
  *rect = {0, 0, hs.config.width, hs.config.height};
  return 1;
}

static int HeadlessDisplayBits(PfWindow) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  return hs.config.displayBits;
}

static void HeadlessFillWindowBlack(PfWindow) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  memset(hs.image.data(), 0, hs.image.size());
  hs.pending.waiting = false;  // painted over
  ++hs.erases;
}

static int HeadlessHalftonePalette(PfWindow, PfPaletteEntry entries[256]) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  int count = hs.config.halftoneCount;
  if (count < 0) count = 0;
  if (count > 256) count = 256;
  if (entries) memcpy(entries, PfHalftoneTable(), sizeof(PfPaletteEntry) * count);
  return count;
}

// RGB of every 5:5:5 pixel, widened to 8 bits per channel by repeating the top bits (31
// becomes 255, 0 stays 0), packed as the bytes red, green, blue, 0 in memory order so that
// one 4-byte store writes a pixel (the next pixel overwrites the fourth byte).
static const uint32_t* Rgb555Table() {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(32768);
    for (unsigned pixel = 0; pixel < 32768; pixel++) {
      unsigned char rgb[4] = {0, 0, 0, 0};
      for (int c = 0; c < 3; c++) {
        unsigned v = (pixel >> (10 - 5 * c)) & 31;
        rgb[c] = static_cast<unsigned char>((v << 3) | (v >> 2));
      }
      memcpy(&t[pixel], rgb, 4);
    }
    return t;
  }();
  return table.data();
}

// Writes `count` pixels as RGB triples, each looked up in `table` by what `index` makes of
// the source pixel; the last pixel is stored byte by byte so that nothing past the row's
// end is touched.
template <typename Source, typename Index>
static inline void ConvertRow(const Source* source, int count, const uint32_t* table, Index index,
                              unsigned char* out) {
  if (count <= 0) return;
  for (int column = 0; column < count - 1; column++, out += 3) memcpy(out, &table[index(source[column])], 4);
  const uint32_t last = table[index(source[count - 1])];
  memcpy(out, &last, 3);
}

// An 8-bit surface's colour table as words of RGB bytes in memory order.
static void PaletteWords(const PfSurfaceRec* surface, uint32_t palette[256]) {
  for (int i = 0; i < 256; i++) {
    unsigned char rgb[4] = {surface->colors[i].red, surface->colors[i].green, surface->colors[i].blue, 0};
    memcpy(&palette[i], rgb, 4);
  }
}

// The surface's width x height pixels as 0x00BBGGRR words (RGB bytes in memory order).
static void SurfaceWords(const PfSurfaceRec* surface, int width, int height, uint32_t* out) {
  uint32_t palette[256];
  if (surface->bits == 8) PaletteWords(surface, palette);
  const uint32_t* rgb555 = Rgb555Table();
  for (int row = 0; row < height; row++, out += width) {
    const unsigned char* source = surface->pixels + static_cast<long>(row) * surface->stride;
    const unsigned short* words = reinterpret_cast<const unsigned short*>(source);
    for (int x = 0; x < width; x++) out[x] = surface->bits == 8 ? palette[source[x]] : rgb555[words[x] & 0x7fffu];
  }
}

// Scales the surface's width x height pixels to outWidth x outHeight into the window image
// at (x, y); whatever falls outside the window is cut.
static void ConvertScaledLocked(const PfSurfaceRec* surface, int width, int height, int x, int y, int outWidth,
                                int outHeight) {
  hs.picture.resize(static_cast<size_t>(width) * height);
  hs.scaled.resize(static_cast<size_t>(outWidth) * outHeight);
  SurfaceWords(surface, width, height, hs.picture.data());
  PfScalePixels(&hs.scaler, hs.picture.data(), width, height, width, hs.scaled.data(), outWidth, outHeight, outWidth);
  for (int row = 0; row < outHeight; row++) {
    const long windowY = static_cast<long>(y) + row;
    if (windowY < 0 || windowY >= hs.config.height) continue;
    for (int column = 0; column < outWidth; column++) {
      const long windowX = static_cast<long>(x) + column;
      if (windowX < 0 || windowX >= hs.config.width) continue;
      memcpy(&hs.image[(static_cast<size_t>(windowY) * hs.config.width + windowX) * 3],
             &hs.scaled[static_cast<size_t>(row) * outWidth + column], 3);
    }
  }
}

// Converts the surface's width x height pixels into the window image at (x, y); whatever
// falls outside the surface or the window is cut.
static void ConvertLocked(const PfSurfaceRec* surface, int width, int height, int x, int y) {
  if (width > surface->width) width = surface->width;
  if (height > surface->height) height = surface->height;
  int windowWidth = hs.config.width, windowHeight = hs.config.height;
  int firstColumn = x < 0 ? -x : 0;
  int lastColumn = width;  // exclusive
  if (static_cast<long>(x) + lastColumn > windowWidth) lastColumn = windowWidth - x;
  if (firstColumn >= lastColumn) return;

  uint32_t palette[256];
  if (surface->bits == 8) PaletteWords(surface, palette);
  const uint32_t* rgb555 = surface->bits == 8 ? nullptr : Rgb555Table();
  for (int row = 0; row < height; row++) {
    long windowY = static_cast<long>(y) + row;
    if (windowY < 0 || windowY >= windowHeight) continue;
    const unsigned char* source = surface->pixels + static_cast<long>(row) * surface->stride;
    unsigned char* out = &hs.image[(static_cast<size_t>(windowY) * windowWidth + x + firstColumn) * 3];
    const int count = lastColumn - firstColumn;
    if (surface->bits == 8) {
      ConvertRow(source + firstColumn, count, palette, [](unsigned char p) { return p; }, out);
    } else {
      const unsigned short* pixels = reinterpret_cast<const unsigned short*>(source) + firstColumn;
      ConvertRow(pixels, count, rgb555, [](unsigned short p) { return p & 0x7fffu; }, out);
    }
  }
}

// Brings the image up to date with the blit that waits, if any.
static void ConvertPendingLocked() {
  if (!hs.pending.waiting) return;
  hs.pending.waiting = false;
  const auto& p = hs.pending;
  if (p.outWidth == p.width && p.outHeight == p.height)
    ConvertLocked(&p.surface, p.width, p.height, p.x, p.y);
  else
    ConvertScaledLocked(&p.surface, p.width, p.height, p.x, p.y, p.outWidth, p.outHeight);
}

// Keeps a copy of the surface's width x height pixels for ConvertLocked. A blit still
// waiting is converted first unless this one covers the same rectangle.
static void KeepLocked(const PfSurfaceRec* surface, int width, int height, int x, int y, int outWidth,
                       int outHeight) {
  // The same size as asked for is a plain copy (of what the surface has); a scaled size
  // that is not larger on both axes is taken as one too.
  const bool plain = (outWidth == width && outHeight == height) || outWidth < width || outHeight < height;
  if (width > surface->width) width = surface->width;
  if (height > surface->height) height = surface->height;
  if (width <= 0 || height <= 0) return;
  if (plain) outWidth = width, outHeight = height;
  auto& p = hs.pending;
  if (p.waiting && (p.width != width || p.height != height || p.x != x || p.y != y || p.outWidth != outWidth ||
                    p.outHeight != outHeight))
    ConvertPendingLocked();
  const size_t rowBytes = static_cast<size_t>(width) * (surface->bits / 8);
  p.pixels.resize(rowBytes * height);
  for (int row = 0; row < height; row++)
    memcpy(&p.pixels[rowBytes * row], surface->pixels + static_cast<long>(row) * surface->stride, rowBytes);
  p.surface.width = width;
  p.surface.height = height;
  p.surface.bits = surface->bits;
  p.surface.stride = static_cast<int>(rowBytes);
  p.surface.pixels = p.pixels.data();
  if (surface->bits == 8) memcpy(p.surface.colors, surface->colors, sizeof surface->colors);
  p.width = width;
  p.height = height;
  p.x = x;
  p.y = y;
  p.outWidth = outWidth;
  p.outHeight = outHeight;
  p.waiting = true;
}

// Frame n (from 1) is written when it is the first of a group of `every`; the files are
// numbered from 1 in the order they are written.
static bool DumpDue(long frame) {
  return !hs.config.dumpDir.empty() && (frame - 1) % hs.config.every == 0 && hs.config.width > 0 &&
         hs.config.height > 0;
}

// A frame that cannot be written (a full disk) fails the run and ends it: the frames after
// it could not be written either, and a run that leaves a gap is no record of the show.
// 0 then.
static bool DumpLocked() {
  char name[32];
  snprintf(name, sizeof name, "/frame_%05ld.png", hs.written + 1);
  std::string path = hs.config.dumpDir + name;
  if (PfWritePng(path.c_str(), hs.image.data(), hs.config.width, hs.config.height)) {
    hs.written++;
    return true;
  }
  const std::string line = "cannot write " + path + ": " + strerror(errno) + "; the run ends";
  PfReportFailure(line.c_str());
  return false;
}

static void HeadlessBlit(PfWindow, PfSurface surface, int width, int height, int x, int y, int outWidth,
                         int outHeight) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  long frame = ++hs.frames;
  // Past the end nothing changes, so the image the waiting thread reads stays the last
  // frame of the run.
  if (hs.ended) return;
  if ((HasFramesLimit() && frame > hs.config.maxFrames) || ClockPastLimit(hs.clockMs)) {
    SignalEndLocked();
    return;
  }
  if (surface && surface->pixels && (surface->bits == 8 || surface->bits == 16)) {
    KeepLocked(surface, width, height, x, y, outWidth, outHeight);
  }
  const bool dump = DumpDue(frame);
  if (dump || hs.hook) ConvertPendingLocked();
  if ((dump && !DumpLocked()) || (hs.hook && !hs.hook(hs.image.data(), hs.config.width, hs.config.height, hs.hookUser))) {
    SignalEndLocked();
    return;
  }

  // A renderer that never waits never moves the clock: then the frames of the time
  // limit at 20 per second end the run.
  long framesForSeconds = static_cast<long>(hs.config.maxSeconds * 20.0 + 0.5);
  if (framesForSeconds < 1) framesForSeconds = 1;
  if ((HasFramesLimit() && frame >= hs.config.maxFrames) ||
      (HasSecondsLimit() && frame >= framesForSeconds)) {
    SignalEndLocked();
  }
}

static int HeadlessPeekMessage(PfMessage*) { return 0; }

static void HeadlessGetKeyboardState(unsigned char state[256]) {
  if (state) memset(state, 0, 256);
}

static void HeadlessGetCursorPos(PfWindow, int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}

static uint32_t HeadlessMillis() { return hs.realClock ? PfWallMillis() : hs.clockMs.load(); }

static void HeadlessSleep(uint32_t ms) {
  if (hs.realClock)
    PfWallSleep(ms);
  else
    AdvanceClock(ms);
}

static void HeadlessSpin() {
  if (hs.realClock)
    PfWallSpin();
  else
    AdvanceClock(1);
}

// The virtual window becomes the toolkit's, resized to the asked size.
static PfWindow HeadlessOpenClassWindow(const char*, int width, int height) {
  std::lock_guard<std::mutex> guard(hs.lock);
  PfHeadlessConfig config = hs.opened ? hs.config : PfHeadlessConfig();
  config.width = width;
  config.height = height;
  ResetLocked(config);
  return &hs.window;
}

static void HeadlessCloseClassWindow(PfWindow) {}

static int HeadlessNextWindowMessage(PfWindowMessage* message) {
  std::lock_guard<std::mutex> guard(hs.lock);
  if (hs.input.empty()) return 0;
  *message = hs.input.front();
  hs.input.pop_front();
  return 1;
}

// Straight into the image, after the frame that waits: a menu is drawn over the frame.
static void HeadlessPaint(PfWindow, PfSurface surface, int width, int height, int x, int y) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  if (!surface || surface->bits != 16) return;
  ConvertPendingLocked();
  for (int row = 0; row < height && row < surface->height; row++) {
    const int windowY = y + row;
    if (windowY < 0 || windowY >= hs.config.height) continue;
    const unsigned short* in = reinterpret_cast<const unsigned short*>(surface->pixels + static_cast<long>(row) * surface->stride);
    for (int col = 0; col < width && col < surface->width; col++) {
      const int windowX = x + col;
      if (windowX < 0 || windowX >= hs.config.width) continue;
      const unsigned r = (in[col] >> 10) & 31, g = (in[col] >> 5) & 31, b = in[col] & 31;
      unsigned char* out = &hs.image[(static_cast<size_t>(windowY) * hs.config.width + windowX) * 3];
      out[0] = static_cast<unsigned char>((r << 3) | (r >> 2));
      out[1] = static_cast<unsigned char>((g << 3) | (g >> 2));
      out[2] = static_cast<unsigned char>((b << 3) | (b >> 2));
    }
  }
}

// A virtual window has no title bar.
static void HeadlessSetTitle(PfWindow, const char*) {}

static const PfBackend kHeadlessBackend = {
    HeadlessGetWindowRect,   HeadlessDisplayBits,      HeadlessFillWindowBlack,
    HeadlessHalftonePalette, HeadlessBlit,             HeadlessPeekMessage,
    HeadlessGetKeyboardState, HeadlessGetCursorPos,    HeadlessMillis,
    HeadlessSleep,           HeadlessSpin,             HeadlessOpenClassWindow,
    HeadlessCloseClassWindow, HeadlessNextWindowMessage, HeadlessPaint,
    HeadlessSetTitle,
};

void PfHeadlessPostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  hs.input.push_back({&hs.window, message, wParam, lParam});
}

const PfBackend* PfHeadlessBackend() { return &kHeadlessBackend; }

// --- controls ----------------------------------------------------------------------------------
PfWindow PfHeadlessOpen(const PfHeadlessConfig& config) {
  {
    std::lock_guard<std::mutex> guard(hs.lock);
    ResetLocked(config);
    hs.clockMs = 0;
    hs.realClock = false;
  }
  PfSetBackend(&kHeadlessBackend);
  return &hs.window;
}

long PfHeadlessFrameCount() {
  std::lock_guard<std::mutex> guard(hs.lock);
  return hs.frames;
}

const unsigned char* PfHeadlessImage(int* width, int* height) {
  std::lock_guard<std::mutex> guard(hs.lock);
  EnsureOpenLocked();
  ConvertPendingLocked();
  if (width) *width = hs.config.width;
  if (height) *height = hs.config.height;
  return hs.image.data();
}

void PfHeadlessWaitForEnd() {
  std::unique_lock<std::mutex> guard(hs.lock);
  if (!HasFramesLimit() && !HasSecondsLimit()) return;
  hs.endReached.wait(guard, [] { return hs.ended.load(); });
}

bool PfHeadlessEnded() { return hs.ended; }

long PfHeadlessEraseCount() {
  std::lock_guard<std::mutex> guard(hs.lock);
  return hs.erases;
}

void PfUseRealClock() {
  hs.realClock = true;
  PfSetBackend(&kHeadlessBackend);
}

void PfHeadlessSetClock(uint32_t ms) { hs.clockMs = ms; }

void PfHeadlessSetFrameHook(int (*hook)(const unsigned char*, int, int, void*), void* user) {
  std::lock_guard<std::mutex> guard(hs.lock);
  hs.hook = hook;
  hs.hookUser = user;
}
