// Shared test fixtures: the library bound to a fresh headless window, frame-buffer
// pixel reads, and frame-buffer PNG output for looking at what a test drew.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "platform/headless.h"

// Opens a headless window whose drawing area is width x height (the window rectangle is
// one pixel smaller each way, as the library adds one) and binds the library to it with
// a frame buffer of the given bits per pixel (8 or 16). Returns the library's frame buffer.
DzFrameBuffer* BindHeadless(int width, int height, int bits);

// The frame-buffer pixel at (x, y) converted to RGB (8-bit through the palette, 16-bit by
// widening 5:5:5).
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb PixelRgb(const DzFrameBuffer* fb, int x, int y);
// The raw pixel value (palette index or 5:5:5 word).
unsigned PixelValue(const DzFrameBuffer* fb, int x, int y);
// The value a colour becomes in this frame buffer.
unsigned ColorValue(const DzFrameBuffer* fb, DzColor color);

// Writes the drawing area of the frame buffer as a PNG under the test output directory;
// returns the path.
std::string SaveFramePng(const DzFrameBuffer* fb, const std::string& name);

// A decoded 8-bit RGB image.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};
// Reads an 8-bit RGB or RGBA PNG (non-interlaced); false when the file is not one.
bool ReadPng(const std::string& path, Image* image);

// Runs the program with the arguments; returns its exit status and fills *err with what it
// wrote to the standard error stream.
int RunContrail(const std::vector<std::string>& args, std::string* err = nullptr);
// Starts the program with the arguments, its standard error stream on a pipe whose reading
// end *errFd receives (the caller closes it and waits for the process); -1 when it cannot
// be started.
pid_t StartContrail(const std::vector<std::string>& args, int* errFd);

// A small reader of the VRML 1.0 scenes the capture writes: the header line, braces and
// brackets balanced and closed, every coordIndex and normalIndex within the Coordinate3
// point and Normal vector lists, each index list ended by -1. "" when the text is sound,
// else what is wrong. *faceSets and *lineSets count the shapes.
std::string CheckVrml(const std::string& text, int* faceSets = nullptr, int* lineSets = nullptr);
// The whole file, byte for byte; "" when it cannot be read.
std::string ReadFile(const std::string& path);

// A new empty folder under the test output directory, its name starting with prefix; ""
// when it cannot be made.
std::string MakeOutDir(const char* prefix);
// The names in dir, without those that start with '.', sorted.
std::vector<std::string> DirEntries(const std::string& dir);

// Where the pixels that a test picks lie in an image: how many, and their bounding box.
struct Coverage {
  long count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
template <typename Is>
Coverage Cover(const Image& image, Is is) {
  Coverage c;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (!is(image.At(x, y))) continue;
      ++c.count;
      if (x < c.left) c.left = x;
      if (x > c.right) c.right = x;
      if (y < c.top) c.top = y;
      if (y > c.bottom) c.bottom = y;
    }
  return c;
}
