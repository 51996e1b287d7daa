// The bound window and its device: drawing size, palette and the library's frame
// buffer, and the per-frame copy of the frame into the window.
#include "display/display.h"
#include "display/display_internal.h"

// --- device state ------------------------------------------------------------------------
// Written by DzBindWindow and DzDestroyDevice on the window thread while the render
// thread is not running; read by the render thread in between.
static struct DeviceState {
  PfWindow window;
  int width, height;  // drawing size, at most DZ_MAX_WIDTH x DZ_MAX_HEIGHT
  PfPalette palette;  // the palette selected into the window
  DzFrameBuffer frameBuffer;
} device;

void DzBindWindow(PfWindow window) {
  PfRect rect = {0, 0, 0, 0};
  PfGetWindowRect(window, &rect);
  // The + 1 comes before the limit: a 640 x 480 window draws 641 x 481.
  int width = rect.right - rect.left + 1;
  int height = rect.bottom - rect.top + 1;
  if (width > DZ_MAX_WIDTH) width = DZ_MAX_WIDTH;
  if (height > DZ_MAX_HEIGHT) height = DZ_MAX_HEIGHT;
  // A window that reports no area still gets a one-pixel drawing size, never a
  // negative one that the clipping would trip over.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  device.width = width;
  device.height = height;
  device.window = window;
  DzCreateDevice();
  PfSelectPalette(window, device.palette);
}

PfWindow DzBoundWindow() { return device.window; }

void DzCreateDevice() {
  device.palette = DzCreatePalette(device.window);
  DzSetColorPalette(device.palette);
  // Binding again without DzDestroyDevice would otherwise leak the old surface.
  DzDestroyFrameBuffer(&device.frameBuffer);
  // A failed frame buffer stays invalid; every drawing call then does nothing.
  DzCreateFrameBuffer(&device.frameBuffer, device.window, device.width, device.height, 0);
}

void DzDestroyDevice() { DzDestroyFrameBuffer(&device.frameBuffer); }

void DzGetFrameBuffer(DzFrameBuffer* out) { *out = device.frameBuffer; }

DzFrameBuffer* DzFrameBufferPtr() { return &device.frameBuffer; }

void DzGetScreenSize(int* width, int* height) {
  *width = device.width;
  *height = device.height;
}

void DzBlitFrame() {
  if (device.frameBuffer.valid != 1) return;
  PfRect rect = {0, 0, 0, 0};
  if (!PfGetWindowRect(device.window, &rect)) return;
  if (PfShowFps()) DzDrawFrameStats(&device.frameBuffer, device.width, device.height);
  // A window larger than the drawing is filled by the picture scaled up as far as it goes
  // with its aspect kept, centred; the window's own black stays round it.
  const int windowWidth = rect.right - rect.left, windowHeight = rect.bottom - rect.top;
  int outWidth = device.width, outHeight = device.height;
  if (PfScaleFrames()) {
    const long wide = long(windowWidth) * device.height, tall = long(windowHeight) * device.width;
    const int fitWidth = wide <= tall ? windowWidth : int(tall / device.height);
    const int fitHeight = wide <= tall ? int(wide / device.width) : windowHeight;
    if (fitWidth > outWidth && fitHeight > outHeight) outWidth = fitWidth, outHeight = fitHeight;
  }
  const int x = (windowWidth - outWidth + 1) / 2;
  const int y = (windowHeight - outHeight + 1) / 2;
  PfBlit(device.window, device.frameBuffer.surface, device.width, device.height, x, y, outWidth, outHeight);
}
