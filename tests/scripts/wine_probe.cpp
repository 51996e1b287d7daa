// Screenshot probe for the Wine check (wine_saver.sh): grabs the whole screen of
// $DISPLAY, writes it as a PNG for a person to look at, and prints what the check
// judges, one "name=value" line each. It measures only; the script decides.
//   wine_probe OUT.png
// Built by the script itself: c++ -O2 wine_probe.cpp -lX11 -lz
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <zlib.h>

#include <set>
#include <vector>

namespace {

// The load-error line: its cell row starts 16 pixels above the text position (64, 64).
constexpr int kTextLeft = 64, kTextTop = 48, kTextBottom = 63;

// Counts the zero bits below the mask's lowest set bit, e.g. 0xF800 gives 11; a zero mask gives 0.
int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    shift++;
  }
  return shift;
}

// A component scaled to 0-255 whatever the visual's mask width.
int Component(unsigned long pixel, unsigned long mask) {
  // A visual without this mask yields 0; it also keeps the division below from dividing by zero.
  if (!mask) return 0;
  unsigned long value = (pixel & mask) >> Shift(mask);
  // The mask's largest value after shifting down, e.g. 31 for a 5-bit mask; value * 255 / top maps
  // 31 to 255 and 16 to 131, truncating.
  unsigned long top = mask >> Shift(mask);
  return static_cast<int>(value * 255 / top);
}

// Appends the low 32 bits of value most significant byte first, the byte order PNG uses.
void PutU32(std::vector<unsigned char>& out, unsigned long value) {
  for (int i = 3; i >= 0; i--) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Writes one PNG chunk: length, four-letter type, data, then a CRC that covers type and data but
// not the length, hence the skipped first four bytes.
void Chunk(FILE* file, const char* type, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> chunk;
  PutU32(chunk, data.size());
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  unsigned long crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  PutU32(chunk, crc);
  fwrite(chunk.data(), 1, chunk.size(), file);
}

bool WritePng(const char* path, const std::vector<unsigned char>& rgb, int width, int height) {
  std::vector<unsigned char> raw;
  for (int y = 0; y < height; y++) {
    // Filter byte 0 (no filter) before each row of width * 3 bytes.
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * width * 3,
               rgb.begin() + static_cast<long>(y + 1) * width * 3);
  }
  // compressBound gives the worst-case output size; compress sets size to the bytes actually used,
  // and the buffer is cut to that.
  uLongf size = compressBound(raw.size());
  std::vector<unsigned char> packed(size);
  if (compress(packed.data(), &size, raw.data(), raw.size()) != Z_OK) return false;
  packed.resize(size);
  FILE* file = fopen(path, "wb");
  if (!file) return false;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  fwrite(signature, 1, 8, file);
  std::vector<unsigned char> header;
  PutU32(header, width);
  PutU32(header, height);
  // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace methods all 0.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", packed);
  Chunk(file, "IEND", {});
  // fclose also reports a failed final flush, so a short write counts as failure.
  return fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: wine_probe OUT.png\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    fprintf(stderr, "wine_probe: cannot open display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  int width = attributes.width, height = attributes.height;
  XImage* image = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) {
    fprintf(stderr, "wine_probe: cannot read the screen\n");
    return 1;
  }

  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  long nonBlack = 0, grid = 0, green = 0, textGreen = 0, strayGreen = 0, other = 0;
  // They stay -1 when no pixel counts as text green, and are printed that way.
  int textLeft = -1, textRight = -1;
  std::set<int> otherColours;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      unsigned long pixel = XGetPixel(image, x, y);
      int r = Component(pixel, image->red_mask), g = Component(pixel, image->green_mask),
          b = Component(pixel, image->blue_mask);
      unsigned char* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      out[0] = static_cast<unsigned char>(r);
      out[1] = static_cast<unsigned char>(g);
      out[2] = static_cast<unsigned char>(b);
      if (r == 0 && g == 0 && b == 0) continue;
      nonBlack++;
      // Pure colours, allowing for the 5:5:5 frame's coarser steps.
      if (r <= 16 && g <= 16 && b >= 200) {
        grid++;
      } else if (r <= 16 && b <= 16 && g >= 200) {
        green++;
        // Green inside the glyph rows 48..63 from column 64 rightwards counts as text and widens
        // the text's left and right bounds; green anywhere else is stray.
        if (y >= kTextTop && y <= kTextBottom && x >= kTextLeft) {
          textGreen++;
          if (textLeft < 0 || x < textLeft) textLeft = x;
          if (x > textRight) textRight = x;
        } else {
          strayGreen++;
        }
      } else {
        other++;
        // The top five bits of each component are packed into one key, e.g. (255, 128, 0) gives 31
        // << 10 | 16 << 5, and the number of distinct keys is printed as colours.
        otherColours.insert((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      }
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);

  // The measurements are printed before the PNG is written, so they still appear when the write
  // fails and the exit code is 1.
  printf("size=%dx%d\n", width, height);
  printf("nonblack=%ld\ngrid=%ld\ngreen=%ld\ntextgreen=%ld\nstraygreen=%ld\n", nonBlack, grid,
         green, textGreen, strayGreen);
  printf("textleft=%d\ntextright=%d\nother=%ld\ncolours=%zu\n", textLeft, textRight, other,
         otherColours.size());
  if (!WritePng(argv[1], rgb, width, height)) {
    fprintf(stderr, "wine_probe: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
