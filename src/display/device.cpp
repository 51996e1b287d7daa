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
  // Centred; a window larger than the drawing keeps its own black round the frame.
  int x = (rect.right - rect.left - device.width + 1) / 2;
  int y = (rect.bottom - rect.top - device.height + 1) / 2;
  PfBlit(device.window, device.frameBuffer.surface, device.width, device.height, x, y);
}
