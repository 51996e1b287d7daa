// Image files: an image buffer of colour cells written as uncompressed TIFF (big-endian,
// one strip), 24-bit bottom-up BMP or binary PPM, each in three steps (open, one call per
// row, close). The image renderer (image/) fills the buffer and ends its mode here.
// Calls files/ (the path rule) and memory/.
#pragma once

#include <cstdint>

#include "display/display.h"

// Results: 1 on success, 0 when the file cannot be created or written, the name is too
// long (256 bytes with its end) or the size cannot be stored in the format.

// One row of an image buffer: a depth and a colour per cell.
struct DzImageRow {
  float* depths;
  DzColor* colours;
};
// width x height cells in height + 1 rows (the row and column past the end are spare).
struct DzImageBuffer {
  int width, height;
  DzImageRow* rows;
};

enum { DZ_IMAGE_TIFF = 0, DZ_IMAGE_BMP = 1, DZ_IMAGE_PPM = 2 };

// --- whole images ----------------------------------------------------------------------------
// Rows 0..height-1, cells 0..width-1; each sample is the low byte of the component.
int DzWriteTiffImage(const char* name, const DzImageBuffer* image);
int DzWriteBmpImage(const char* name, const DzImageBuffer* image);
int DzWritePpmImage(const char* name, const DzImageBuffer* image);

// --- step by step: one file at a time -------------------------------------------------------------
// An open creates (or empties) the file after the path rule and writes the header. A row
// takes width cells (top row first; bottom row first for BMP). The close ends the file;
// when a row or the close could not be written the result is 0. Rows and close after a
// failed open do nothing and return 0.
int DzTiffOpen(const char* name, int width, int height);
int DzTiffRow(const DzColor* cells);
int DzTiffClose();
int DzBmpOpen(const char* name, int width, int height);
int DzBmpRow(const DzColor* cells);
int DzBmpClose();
int DzPpmOpen(const char* name, int width, int height);
int DzPpmRow(const DzColor* cells);
int DzPpmClose();

// --- byte order -----------------------------------------------------------------------------------
void DzPutU16BE(unsigned char* out, uint32_t value);
void DzPutU32BE(unsigned char* out, uint32_t value);
void DzPutU16LE(unsigned char* out, uint32_t value);
void DzPutU32LE(unsigned char* out, uint32_t value);
