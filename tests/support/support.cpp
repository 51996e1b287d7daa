// Shared test fixtures: headless binding, pixel reads and PNG output.
#include "support/support.h"

#include <sys/stat.h>

#include <vector>

DzFrameBuffer* BindHeadless(int width, int height, int bits) {
  PfHeadlessConfig config;
  // One is taken off each way because the library adds one to the window rectangle.
  config.width = width - 1;
  config.height = height - 1;
  config.displayBits = bits;
  PfWindow window = PfHeadlessOpen(config);
  DzBindWindow(window);
  // Returns the library's frame buffer after binding, not anything made here.
  return DzFrameBufferPtr();
}

unsigned PixelValue(const DzFrameBuffer* fb, int x, int y) {
  // An 8-bit buffer holds one byte per pixel. Otherwise each row is read as 16-bit words.
  if (fb->bitsPerPixel == 8) return fb->rows[y][x];
  return reinterpret_cast<const unsigned short*>(fb->rows[y])[x];
}

// Uses the library's own colour conversion, so the result compares exactly with PixelValue.
unsigned ColorValue(const DzFrameBuffer* fb, DzColor color) {
  if (fb->bitsPerPixel == 8) {
    unsigned char index;
    DzColorToIndex(&index, color);
    return index;
  }
  unsigned short pixel;
  DzColorToPixel16(&pixel, color);
  return pixel;
}

Rgb PixelRgb(const DzFrameBuffer* fb, int x, int y) {
  unsigned v = PixelValue(fb, x, y);
  if (fb->bitsPerPixel == 8) {
    PfPaletteEntry entries[256];
    // In 8-bit mode the value is an index into the palette currently in use.
    PfGetPaletteEntries(DzCurrentPalette(), entries);
    return {entries[v].red, entries[v].green, entries[v].blue};
  }
  // Widens 5 bits to 8 by repeating the top bits below. 31 becomes 248 | 7 = 255, 0 stays 0, and 4
  // becomes 32 | 1 = 33.
  auto widen = [](unsigned c) { return int((c << 3) | (c >> 2)); };
  // Red sits in bits 10 to 14, green in 5 to 9 and blue in 0 to 4.
  return {widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31)};
}

std::string SaveFramePng(const DzFrameBuffer* fb, const std::string& name) {
  int width, height;
  // The size comes from the library's screen size rather than from the frame buffer.
  DzGetScreenSize(&width, &height);
  std::vector<unsigned char> rgb(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb c = PixelRgb(fb, x, y);
      unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
      p[0] = (unsigned char)c.r;
      p[1] = (unsigned char)c.g;
      p[2] = (unsigned char)c.b;
    }
  // Any failure to make the folder is ignored. The path is returned whatever the write does.
  mkdir(CONTRAIL_OUT_DIR, 0755);
  std::string path = std::string(CONTRAIL_OUT_DIR) + "/" + name + ".png";
  PfWritePng(path.c_str(), rgb.data(), width, height);
  return path;
}
