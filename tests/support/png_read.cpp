// A small PNG reader for tests: 8-bit RGB and RGBA, non-interlaced, all five filters.
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "support/support.h"

// PNG stores its numbers with the most significant byte first.
static uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Predicts p = a + b - c and returns whichever neighbour lies nearest to it, with ties going to a,
// then b. For example, a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c is returned.
static int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

bool ReadPng(const std::string& path, Image* image) {
  const std::string file = ReadFile(path);
  const std::vector<unsigned char> data(file.begin(), file.end());
  static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (data.size() < 8 || memcmp(data.data(), kSignature, 8) != 0) return false;

  int width = 0, height = 0, channels = 0;
  std::vector<unsigned char> compressed;
  // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, which is not checked.
  // The loop stops once fewer than 12 bytes remain.
  for (size_t pos = 8; pos + 12 <= data.size();) {
    uint32_t length = BigEndian(&data[pos]);
    if (pos + 12 + length > data.size()) return false;
    const unsigned char* type = &data[pos + 4];
    const unsigned char* body = &data[pos + 8];
    if (memcmp(type, "IHDR", 4) == 0) {
      width = int(BigEndian(body));
      height = int(BigEndian(body + 4));
      // Byte 8 of the body is the bit depth and byte 12 the interlace method. Colour type 2 means
      // RGB and 6 means RGBA, and every other type is refused.
      if (body[8] != 8 || body[12] != 0) return false;
      channels = body[9] == 2 ? 3 : body[9] == 6 ? 4 : 0;
      if (!channels) return false;
    } else if (memcmp(type, "IDAT", 4) == 0) {
      // The image data may be split over several IDAT chunks, so their bodies are joined into one
      // zlib stream.
      compressed.insert(compressed.end(), body, body + length);
    }
    pos += 12 + length;
  }
  // A file without an IHDR chunk leaves width at 0 and is refused here.
  if (width <= 0 || height <= 0) return false;
  size_t stride = size_t(width) * channels;
  // Each row starts with one filter byte, so a 4-pixel RGB row takes 12 + 1 = 13 bytes. The
  // inflated size must equal this exactly.
  std::vector<unsigned char> raw((stride + 1) * height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()) != Z_OK ||
      rawSize != raw.size())
    return false;

  std::vector<unsigned char> pixels(stride * height);
  for (int y = 0; y < height; ++y) {
    int filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    unsigned char* out = &pixels[y * stride];
    // The row above comes from pixels already decoded. On the first row the neighbours above count
    // as zero.
    const unsigned char* up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= size_t(channels) ? out[i - channels] : 0;
      int b = up ? up[i] : 0;
      int c = up && i >= size_t(channels) ? up[i - channels] : 0;
      // Filter 0, or any unknown filter, adds nothing. The average filter rounds down.
      int predictor = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
      // The sum wraps modulo 256, as the filters require.
      out[i] = (unsigned char)(in[i] + predictor);
    }
  }
  image->width = width;
  image->height = height;
  // Only the first three bytes of each pixel are kept, so any alpha is dropped.
  image->rgb.resize(size_t(width) * height * 3);
  for (size_t i = 0; i < size_t(width) * height; ++i)
    memcpy(&image->rgb[i * 3], &pixels[i * channels], 3);
  return true;
}
