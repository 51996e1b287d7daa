// Raster primitives: pixels, lines, rectangles and span-filled polygons, discs and
// ellipses written straight into a frame buffer through its row table, in 8 or 16 bits.
// No clipping here: callers (draw2d/) clip first. Calls display/ for colour conversion.
#pragma once

#include "display/display.h"

// Results: 0, or 1 when a filled shape could not be traced (an invalid frame buffer,
// fewer than 3 vertices); the crossings are then empty and the fill paints nothing.

void DzRasterPixel(DzFrameBuffer* fb, int x, int y, DzColor color);
void DzRasterLine(DzFrameBuffer* fb, int x0, int y0, int x1, int y1, DzColor color);
int DzRasterRect(DzFrameBuffer* fb, int x0, int y0, int x1, int y1, DzColor color);
void DzRasterResetSpans(DzFrameBuffer* fb);
int DzRasterPolygon(DzFrameBuffer* fb, int count, const DzPoint2* vertices);
int DzRasterCircle(DzFrameBuffer* fb, DzPoint2 centre, int radius);
int DzRasterEllipse(DzFrameBuffer* fb, DzPoint2 centre, int radiusX, int radiusY);
int DzRasterFillSpans(DzFrameBuffer* fb, DzColor color);
// DzRasterPolygon and then DzRasterFillSpans in one call: the same pixels and the same
// span table, with a triangle painted while it is traced.
int DzRasterFillPolygon(DzFrameBuffer* fb, int count, const DzPoint2* vertices, DzColor color);
// A traced shape kept aside while another is traced: rows top..bottom of a table laid out
// as the span table (rows[(y - top) * DZ_SPAN_INTS] is row y's count); top > bottom: none.
struct DzSpanCopy {
  int* rows;
  int top, bottom;
};
// Copies the rows the fill would paint of the traced shape into copy->rows, which has room
// for the frame buffer's height times DZ_SPAN_INTS ints.
void DzRasterCopySpans(const DzFrameBuffer* fb, DzSpanCopy* copy);
// Fills a copied shape as DzRasterFillSpans fills the traced one.
int DzRasterFillCopy(DzFrameBuffer* fb, const DzSpanCopy* copy, DzColor color);
// Gives the colour to every row of rows 0..height-1 that the copied shape and the traced
// one together do not paint whole over columns 0..width-1 (columns 0..width-1 of it).
void DzRasterFillUncoveredRows(DzFrameBuffer* fb, const DzSpanCopy* copy, int width, int height, DzColor color);
void DzRasterEdge(DzFrameBuffer* fb, int x0, int y0, int x1, int y1);
void DzRasterSpanRow8(unsigned char* row, int x0, int x1, unsigned char value);
void DzRasterSpanRow16(unsigned char* row, int x0, int x1, unsigned short value);
