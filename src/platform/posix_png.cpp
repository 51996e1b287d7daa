// A minimal PNG writer: 8-bit RGB, no interlace, every row with filter 0, the image data
// in one zlib stream. Enough for frame dumps that any viewer opens.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <vector>

#include "platform/headless.h"

static void PutBig32(unsigned char* out, uint32_t value) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
}

// Length, type, data, and the CRC over type and data.
static bool WriteChunk(FILE* file, const char type[4], const unsigned char* data,
                       size_t length) {
  unsigned char head[8];
  PutBig32(head, static_cast<uint32_t>(length));
  memcpy(head + 4, type, 4);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, head + 4, 4);
  if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
  unsigned char tail[4];
  PutBig32(tail, static_cast<uint32_t>(crc));
  return fwrite(head, 1, 8, file) == 8 && (length == 0 || fwrite(data, 1, length, file) == length) &&
         fwrite(tail, 1, 4, file) == 4;
}

int PfWritePng(const char* path, const unsigned char* rgb, int width, int height) {
  if (!path || !rgb || width <= 0 || height <= 0 || width > 0x7FFFFF / 3) return 0;
  size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
  std::vector<unsigned char> raw(rowBytes * static_cast<size_t>(height));
  for (int y = 0; y < height; y++) {
    unsigned char* row = &raw[rowBytes * static_cast<size_t>(y)];
    row[0] = 0;
    memcpy(row + 1, rgb + static_cast<size_t>(y) * width * 3, rowBytes - 1);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packedSize);
  // Level 3: frame dumps are written while the animation runs; the size gain of higher
  // levels is small on rendered frames.
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 3) != Z_OK) {
    return 0;
  }

  unsigned char header[13];
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;   // bits per channel
  header[9] = 2;   // truecolour RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering (each row says filter 0)
  header[12] = 0;  // no interlace

  FILE* file = fopen(path, "wb");
  if (!file) return 0;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bool ok = fwrite(kSignature, 1, 8, file) == 8 && WriteChunk(file, "IHDR", header, 13) &&
            WriteChunk(file, "IDAT", packed.data(), packedSize) &&
            WriteChunk(file, "IEND", nullptr, 0);
  if (fclose(file) != 0) ok = false;
  if (!ok) {
    // No half-written picture is left behind; the caller still sees why it failed.
    const int reason = errno;
    remove(path);
    errno = reason;
  }
  return ok ? 1 : 0;
}
