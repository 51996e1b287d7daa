// The seam's window, palette and surface services on Windows, through GDI: the window
// rectangle and depth, the halftone and logical palettes, a memory device context with a
// top-down DIB section as the off-screen surface, the block copy into the window and
// text in the stock fixed system font.
#include "platform/win32.h"

#include <stdlib.h>
#include <string.h>

#include "platform/platform.h"

static_assert(sizeof(PALETTEENTRY) == sizeof(PfPaletteEntry) &&
                  offsetof(PALETTEENTRY, peRed) == offsetof(PfPaletteEntry, red) &&
                  offsetof(PALETTEENTRY, peGreen) == offsetof(PfPaletteEntry, green) &&
                  offsetof(PALETTEENTRY, peBlue) == offsetof(PfPaletteEntry, blue) &&
                  offsetof(PALETTEENTRY, peFlags) == offsetof(PfPaletteEntry, flags),
              "palette entries are handed to GDI as they are");

// A surface: the memory device context, the DIB section selected into it and the bitmap
// it held before. PfSurface points at one of these.
struct Win32Surface {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

// --- display state ---------------------------------------------------------------------
// The palette last selected on the window, so that every copy into the window uses it on
// a palette display. Written on the window thread before the render thread starts.
static struct DisplayState {
  HPALETTE palette;
} display;

static HPALETTE ToPalette(PfPalette palette) { return reinterpret_cast<HPALETTE>(palette); }

static Win32Surface* ToSurface(PfSurface surface) {
  return reinterpret_cast<Win32Surface*>(surface);
}

static BYTE Component(int value) {
  return static_cast<BYTE>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// --- windows ---------------------------------------------------------------------------------
// The client area in screen coordinates: the whole window for the screen saver's
// borderless windows, the part below the menu bar and inside the frame for a toolkit's.
int PfGetWindowRect(PfWindow window, PfRect* rect) {
  RECT r;
  if (!rect || !GetClientRect(window, &r)) return 0;
  POINT corner = {0, 0};
  ClientToScreen(window, &corner);
  rect->left = corner.x;
  rect->top = corner.y;
  rect->right = corner.x + r.right;
  rect->bottom = corner.y + r.bottom;
  return 1;
}

int PfDisplayBits(PfWindow window) {
  HDC dc = GetDC(window);
  if (!dc) return 0;
  int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(window, dc);
  return bits;
}

void PfFillWindowBlack(PfWindow window) {
  HDC dc = GetDC(window);
  if (!dc) return;
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window, dc);
}

// --- palettes ----------------------------------------------------------------------------------
int PfHalftonePalette(PfWindow window, PfPaletteEntry entries[256]) {
  HDC dc = GetDC(window);
  if (!dc) return 0;
  HPALETTE halftone = CreateHalftonePalette(dc);
  ReleaseDC(window, dc);
  if (!halftone) return 0;
  UINT count = GetPaletteEntries(halftone, 0, 256, reinterpret_cast<PALETTEENTRY*>(entries));
  DeleteObject(halftone);
  return static_cast<int>(count > 256 ? 256 : count);
}

PfPalette PfCreatePalette(const PfPaletteEntry entries[256]) {
  if (!entries) return nullptr;
  // LOGPALETTE declares one entry; this is the same record with room for all 256.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[256];
  } logical;
  logical.version = 0x300;
  logical.count = 256;
  memcpy(logical.entries, entries, sizeof(logical.entries));
  HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
  return reinterpret_cast<PfPalette>(palette);
}

void PfGetPaletteEntries(PfPalette palette, PfPaletteEntry entries[256]) {
  if (!entries) return;
  UINT count = palette ? GetPaletteEntries(ToPalette(palette), 0, 256,
                                           reinterpret_cast<PALETTEENTRY*>(entries))
                       : 0;
  if (count < 256) memset(entries + count, 0, (256 - count) * sizeof(PfPaletteEntry));
}

void PfSelectPalette(PfWindow window, PfPalette palette) {
  display.palette = ToPalette(palette);
  HDC dc = GetDC(window);
  if (!dc) return;
  SetBkMode(dc, TRANSPARENT);
  SetPolyFillMode(dc, ALTERNATE);
  if (display.palette) {
    SelectPalette(dc, display.palette, FALSE);
    RealizePalette(dc);
  }
  ReleaseDC(window, dc);
}

// --- surfaces ------------------------------------------------------------------------------------
PfSurface PfCreateSurface(PfWindow window, int width, int height, int bits, PfPalette palette,
                          unsigned char** pixels, int* stride) {
  if (width <= 0 || height <= 0 || (bits != 8 && bits != 16)) return nullptr;
  // Rows of a DIB are padded to whole 32-bit words.
  long long rowBytes = (static_cast<long long>(width) * bits + 31) / 32 * 4;
  if (rowBytes * height > 0x7FFFFFFF) return nullptr;

  HDC windowDc = GetDC(window);
  HDC dc = CreateCompatibleDC(windowDc);
  if (windowDc) ReleaseDC(window, windowDc);
  if (!dc) return nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetPolyFillMode(dc, ALTERNATE);

  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info;
  memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = -height;  // negative: rows top-down
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  info.header.biCompression = BI_RGB;
  if (bits == 8 && palette) {
    PfPaletteEntry entries[256];
    PfGetPaletteEntries(palette, entries);
    for (int i = 0; i < 256; i++) {
      info.colors[i].rgbBlue = entries[i].blue;
      info.colors[i].rgbGreen = entries[i].green;
      info.colors[i].rgbRed = entries[i].red;
      info.colors[i].rgbReserved = entries[i].flags;
    }
  }

  void* memory = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                    &memory, nullptr, 0);
  if (!bitmap || !memory) {
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return nullptr;
  }
  Win32Surface* surface = static_cast<Win32Surface*>(calloc(1, sizeof(Win32Surface)));
  if (!surface) {
    DeleteObject(bitmap);
    DeleteDC(dc);
    return nullptr;
  }
  surface->dc = dc;
  surface->bitmap = bitmap;
  surface->previous = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, width, height, BLACKNESS);
  // The caller writes the pixel memory directly from here on: GDI's queue must be empty.
  GdiFlush();

  if (pixels) *pixels = static_cast<unsigned char*>(memory);
  if (stride) *stride = static_cast<int>(rowBytes);
  return reinterpret_cast<PfSurface>(surface);
}

void PfDestroySurface(PfSurface handle) {
  Win32Surface* surface = ToSurface(handle);
  if (!surface) return;
  GdiFlush();
  SelectObject(surface->dc, surface->previous);
  DeleteObject(surface->bitmap);
  DeleteDC(surface->dc);
  free(surface);
}

// A child window lives in another program's window (the preview in the settings page),
// and that program may end without destroying it. Every frame looks whether the parent is
// still there: a window whose parent is gone is closed, which ends the screen saver. When
// the system has taken the window with its parent, no message reaches it any more, and
// its thread is told to quit instead. The window, its thread and whether it is a child
// are noted while it exists (render thread only).
static struct {
  HWND window;
  DWORD thread;
  bool child;
} watched;

static void EndIfOrphaned(HWND window) {
  if (window != watched.window && IsWindow(window))
    watched = {window, GetWindowThreadProcessId(window, nullptr), (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0};
  if (window != watched.window || !watched.child) return;
  if (!IsWindow(window))
    PostThreadMessageA(watched.thread, WM_QUIT, 0, 0);
  else if (!IsWindow(GetParent(window)))
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void PfBlit(PfWindow window, PfSurface handle, int width, int height, int x, int y, int outWidth,
            int outHeight) {
  EndIfOrphaned(window);
  Win32Surface* surface = ToSurface(handle);
  if (!surface) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  HPALETTE previous = nullptr;
  if (display.palette) {
    previous = SelectPalette(dc, display.palette, FALSE);
    RealizePalette(dc);
  }
  if (outWidth == width && outHeight == height) {
    BitBlt(dc, x, y, width, height, surface->dc, 0, 0, SRCCOPY);
  } else {
    // Whole factors stay sharp; any other factor is smoothed by GDI's halftone stretch.
    const bool whole = outWidth % width == 0 && outHeight % height == 0 && outWidth / width == outHeight / height;
    SetStretchBltMode(dc, whole ? COLORONCOLOR : HALFTONE);
    if (!whole) SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, x, y, outWidth, outHeight, surface->dc, 0, 0, width, height, SRCCOPY);
  }
  if (previous) SelectPalette(dc, previous, FALSE);
  ReleaseDC(window, dc);
  // The next frame is drawn into the same memory: the copy must have read it first.
  GdiFlush();
}

void PfDrawText(PfSurface handle, int x, int y, const char* text, int red, int green,
                int blue) {
  Win32Surface* surface = ToSurface(handle);
  if (!surface || !text) return;
  HGDIOBJ previous = SelectObject(surface->dc, GetStockObject(SYSTEM_FIXED_FONT));
  SetTextColor(surface->dc, RGB(Component(red), Component(green), Component(blue)));
  TextOutA(surface->dc, x, y, text, static_cast<int>(strlen(text)));
  SelectObject(surface->dc, previous);
  // Pixels are written directly again after the text: let GDI finish first.
  GdiFlush();
}
