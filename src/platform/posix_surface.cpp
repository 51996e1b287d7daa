// Palettes and surfaces as plain memory, and text onto surfaces through the software
// renderer: the parts of the seam that are the same for every Linux backend.
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/backend.h"
#include "platform/text.h"

// --- palettes ----------------------------------------------------------------------------
// The seam has no call that deletes a palette (the library never deletes one), so the
// palettes belong to the process, as a system's palette objects do: every one made is
// kept here until the process ends.
struct PaletteStore {
  std::mutex lock;
  std::vector<std::unique_ptr<PfPaletteRec>> palettes;
};
static PaletteStore store;

PfPalette PfCreatePalette(const PfPaletteEntry entries[256]) {
  if (!entries) return nullptr;
  std::unique_ptr<PfPaletteRec> palette(new (std::nothrow) PfPaletteRec);
  if (!palette) return nullptr;
  memcpy(palette->entries, entries, sizeof(palette->entries));
  std::lock_guard<std::mutex> guard(store.lock);
  store.palettes.push_back(std::move(palette));
  return store.palettes.back().get();
}

void PfGetPaletteEntries(PfPalette palette, PfPaletteEntry entries[256]) {
  if (!palette || !entries) return;
  memcpy(entries, palette->entries, sizeof(palette->entries));
}

void PfSelectPalette(PfWindow window, PfPalette palette) {
  if (window) window->palette = palette;
}

// --- surfaces ------------------------------------------------------------------------------
PfSurface PfCreateSurface(PfWindow, int width, int height, int bits, PfPalette palette,
                          unsigned char** pixels, int* stride) {
  if (width <= 0 || height <= 0 || (bits != 8 && bits != 16)) return nullptr;
  // Rows padded to whole groups of four pixels, as a device-independent bitmap's are.
  long rowBytes = (static_cast<long>(width) + 3) / 4 * bits * 4 / 8;
  if (rowBytes > 0x7FFFFFFF / height) return nullptr;
  PfSurfaceRec* surface = static_cast<PfSurfaceRec*>(calloc(1, sizeof(PfSurfaceRec)));
  if (!surface) return nullptr;
  // Zeroed memory is black: 0 at 16 bits, palette index 0 (black) at 8.
  surface->pixels = static_cast<unsigned char*>(calloc(static_cast<size_t>(rowBytes), height));
  if (!surface->pixels) {
    free(surface);
    return nullptr;
  }
  surface->width = width;
  surface->height = height;
  surface->bits = bits;
  surface->stride = static_cast<int>(rowBytes);
  if (bits == 8 && palette) memcpy(surface->colors, palette->entries, sizeof(surface->colors));
  if (pixels) *pixels = surface->pixels;
  if (stride) *stride = surface->stride;
  return surface;
}

void PfDestroySurface(PfSurface surface) {
  if (!surface) return;
  free(surface->pixels);
  free(surface);
}

void PfDrawText(PfSurface surface, int x, int y, const char* text, int red, int green,
                int blue) {
  if (!surface) return;
  PfPixelTarget target{surface->pixels, surface->width, surface->height, surface->stride,
                       surface->bits, surface->colors};
  PfRenderText(target, x, y, text, red, green, blue);
}
