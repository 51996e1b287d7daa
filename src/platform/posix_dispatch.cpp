// The seam's backend-dependent services on Linux: each call goes to the backend made
// current by PfHeadlessOpen or PfX11Open; before either, the headless backend answers.
#include <atomic>

#include "platform/backend.h"
#include "platform/x11.h"

// --- current backend --------------------------------------------------------------------
// Set by the window thread before the render thread starts; read by every thread.
static std::atomic<const PfBackend*> currentBackend{nullptr};

static const PfBackend* Current() {
  const PfBackend* backend = currentBackend.load(std::memory_order_acquire);
  return backend ? backend : PfHeadlessBackend();
}

void PfSetBackend(const PfBackend* backend) {
  currentBackend.store(backend, std::memory_order_release);
}

int PfGetWindowRect(PfWindow window, PfRect* rect) {
  return Current()->getWindowRect(window, rect);
}

int PfDisplayBits(PfWindow window) { return Current()->displayBits(window); }

void PfFillWindowBlack(PfWindow window) { Current()->fillWindowBlack(window); }

int PfHalftonePalette(PfWindow window, PfPaletteEntry entries[256]) {
  return Current()->halftonePalette(window, entries);
}

void PfBlit(PfWindow window, PfSurface surface, int width, int height, int x, int y, int outWidth,
            int outHeight) {
  Current()->blit(window, surface, width, height, x, y, outWidth, outHeight);
}

int PfPeekMessage(PfMessage* message) { return Current()->peekMessage(message); }

void PfGetKeyboardState(unsigned char state[256]) { Current()->getKeyboardState(state); }

void PfGetCursorPos(PfWindow window, int* x, int* y) {
  Current()->getCursorPos(window, x, y);
}

uint32_t PfMillis() { return Current()->millis(); }

void PfSleep(uint32_t ms) { Current()->sleep(ms); }

void PfSpin() { Current()->spin(); }
