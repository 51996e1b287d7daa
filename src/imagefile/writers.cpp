// The three image-file writers. They share one open file and one row buffer: a row is
// converted into the buffer (red, green, blue for TIFF and PPM; blue, green, red and zero
// padding to a multiple of 4 for BMP) and written with one write.
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "imagefile/imagefile.h"
#include "memory/memory.h"

namespace {

enum { NAME_BYTES = 256, TIFF_ENTRIES = 15, TIFF_PIXELS_AT = 512, BMP_HEADER = 54 };

// --- the file being written (render thread) ----------------------------------------------------------
// file is open from a successful open to its close; ok turns 0 at the first failed write.
struct Writer {
  FILE* file;
  unsigned char* row;
  int width;
  size_t rowBytes;  // with the BMP padding
  int bgr;          // BMP sample order
  int ok;
};
Writer gWriter;

// Creates the file and the row buffer; on failure nothing stays open.
int Open(const char* name, int width, int height, size_t rowBytes, int bgr) {
  if (gWriter.file) fclose(gWriter.file);
  DzFree(gWriter.row);
  gWriter = {};
  if (!name || width < 1 || height < 1 || strlen(name) >= NAME_BYTES) return 0;
  char path[NAME_BYTES];
  DzNormalizePath(path, name);
  gWriter.row = static_cast<unsigned char*>(DzAlloc(rowBytes));
  if (!gWriter.row) return 0;
  memset(gWriter.row, 0, rowBytes);
  gWriter.file = fopen(path, "wb");
  if (!gWriter.file) {
    DzFree(gWriter.row);
    gWriter.row = nullptr;
    return 0;
  }
  gWriter.width = width;
  gWriter.rowBytes = rowBytes;
  gWriter.bgr = bgr;
  gWriter.ok = 1;
  return 1;
}

void Write(const void* bytes, size_t count) {
  if (gWriter.ok && fwrite(bytes, 1, count, gWriter.file) != count) gWriter.ok = 0;
}

int Row(const DzColor* cells) {
  if (!gWriter.file) return 0;
  unsigned char* out = gWriter.row;
  for (int x = 0; x < gWriter.width; ++x, out += 3) {
    const unsigned char red = static_cast<unsigned char>(cells[x].red);
    const unsigned char green = static_cast<unsigned char>(cells[x].green);
    const unsigned char blue = static_cast<unsigned char>(cells[x].blue);
    out[0] = gWriter.bgr ? blue : red;
    out[1] = green;
    out[2] = gWriter.bgr ? red : blue;
  }
  Write(gWriter.row, gWriter.rowBytes);
  return gWriter.ok;
}

int Close() {
  if (!gWriter.file) return 0;
  if (fclose(gWriter.file) != 0) gWriter.ok = 0;
  DzFree(gWriter.row);
  const int ok = gWriter.ok;
  gWriter = {};
  return ok;
}

void TiffEntry(int tag, int type, uint32_t count, uint32_t value) {
  unsigned char entry[12];
  DzPutU16BE(entry, uint32_t(tag));
  DzPutU16BE(entry + 2, uint32_t(type));
  DzPutU32BE(entry + 4, count);
  // A single SHORT sits in the first two bytes of the value field.
  if (type == 3 && count == 1) {
    DzPutU16BE(entry + 8, value);
    DzPutU16BE(entry + 10, 0);
  } else {
    DzPutU32BE(entry + 8, value);
  }
  Write(entry, sizeof entry);
}

template <typename OpenStep, typename RowStep, typename CloseStep>
int WriteImage(const char* name, const DzImageBuffer* image, OpenStep open, RowStep row, CloseStep close, bool bottomUp) {
  if (!image || !image->rows || !open(name, image->width, image->height)) return 0;
  for (int i = 0; i < image->height; ++i) row(image->rows[bottomUp ? image->height - 1 - i : i].colours);
  return close();
}

}  // namespace

void DzPutU16BE(unsigned char* out, uint32_t value) {
  out[0] = static_cast<unsigned char>(value >> 8);
  out[1] = static_cast<unsigned char>(value);
}
void DzPutU32BE(unsigned char* out, uint32_t value) {
  DzPutU16BE(out, value >> 16);
  DzPutU16BE(out + 2, value);
}
void DzPutU16LE(unsigned char* out, uint32_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
}
void DzPutU32LE(unsigned char* out, uint32_t value) {
  DzPutU16LE(out, value);
  DzPutU16LE(out + 2, value >> 16);
}

// Width and height are SHORT values, and the strip's byte count a 32-bit one.
int DzTiffOpen(const char* name, int width, int height) {
  if (width > 65535 || height > 65535 || uint64_t(width) * uint64_t(height) * 3 > 0xFFFFFFFFu - TIFF_PIXELS_AT) return 0;
  if (!Open(name, width, height, size_t(width) * 3, 0)) return 0;
  unsigned char head[10];
  memcpy(head, "MM", 2);
  DzPutU16BE(head + 2, 42);
  DzPutU32BE(head + 4, 8);
  DzPutU16BE(head + 8, TIFF_ENTRIES);
  Write(head, sizeof head);
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  TiffEntry(254, 4, 1, 0);    // NewSubfileType
  TiffEntry(256, 3, 1, w);    // ImageWidth
  TiffEntry(257, 3, 1, h);    // ImageLength
  TiffEntry(258, 3, 3, 484);  // BitsPerSample
  TiffEntry(259, 3, 1, 1);    // Compression: none
  TiffEntry(262, 3, 1, 2);    // PhotometricInterpretation: RGB
  TiffEntry(266, 3, 1, 1);    // FillOrder
  TiffEntry(273, 4, 1, TIFF_PIXELS_AT);  // StripOffsets
  TiffEntry(277, 3, 1, 3);    // SamplesPerPixel
  TiffEntry(278, 4, 1, h);    // RowsPerStrip
  TiffEntry(279, 4, 1, w * h * 3);  // StripByteCounts
  TiffEntry(281, 3, 3, 490);  // MaxSampleValue
  TiffEntry(282, 5, 1, 496);  // XResolution
  TiffEntry(283, 5, 1, 504);  // YResolution
  TiffEntry(284, 3, 1, 1);    // PlanarConfiguration: interleaved
  unsigned char tail[4 + 290 + 12 + 16] = {};  // next directory 0, zero fill, values
  unsigned char* values = tail + 4 + 290;
  for (int i = 0; i < 3; ++i) {
    DzPutU16BE(values + 2 * i, 8);
    DzPutU16BE(values + 6 + 2 * i, 255);
  }
  DzPutU32BE(values + 12, 75);
  DzPutU32BE(values + 16, 1);
  DzPutU32BE(values + 20, 75);
  DzPutU32BE(values + 24, 1);
  Write(tail, sizeof tail);
  if (!gWriter.ok) Close();
  return gWriter.file ? 1 : 0;
}
int DzTiffRow(const DzColor* cells) { return Row(cells); }
int DzTiffClose() { return Close(); }

int DzBmpOpen(const char* name, int width, int height) {
  const uint64_t rowBytes = (uint64_t(width) * 3 + 3) / 4 * 4;
  if (width < 1 || height < 1 || BMP_HEADER + rowBytes * uint64_t(height) > 0xFFFFFFFFu) return 0;
  if (!Open(name, width, height, size_t(rowBytes), 1)) return 0;
  unsigned char head[BMP_HEADER] = {};
  head[0] = 'B';
  head[1] = 'M';
  DzPutU32LE(head + 2, uint32_t(BMP_HEADER + rowBytes * uint64_t(height)));
  DzPutU32LE(head + 10, BMP_HEADER);
  DzPutU32LE(head + 14, 40);
  DzPutU32LE(head + 18, uint32_t(width));
  DzPutU32LE(head + 22, uint32_t(height));
  DzPutU16LE(head + 26, 1);
  DzPutU16LE(head + 28, 24);
  Write(head, sizeof head);
  if (!gWriter.ok) Close();
  return gWriter.file ? 1 : 0;
}
int DzBmpRow(const DzColor* cells) { return Row(cells); }
int DzBmpClose() { return Close(); }

int DzPpmOpen(const char* name, int width, int height) {
  if (!Open(name, width, height, size_t(width) * 3, 0)) return 0;
  if (fprintf(gWriter.file, "P6\n%d %d\n255\n", width, height) < 0) gWriter.ok = 0;
  if (!gWriter.ok) Close();
  return gWriter.file ? 1 : 0;
}
int DzPpmRow(const DzColor* cells) { return Row(cells); }
int DzPpmClose() { return Close(); }

int DzWriteTiffImage(const char* name, const DzImageBuffer* image) {
  return WriteImage(name, image, DzTiffOpen, DzTiffRow, DzTiffClose, false);
}
int DzWriteBmpImage(const char* name, const DzImageBuffer* image) {
  return WriteImage(name, image, DzBmpOpen, DzBmpRow, DzBmpClose, true);
}
int DzWritePpmImage(const char* name, const DzImageBuffer* image) {
  return WriteImage(name, image, DzPpmOpen, DzPpmRow, DzPpmClose, false);
}
