// Pixel writers: single pixels, runs of one row with 32-bit stores, rectangles, and the
// fill of the crossings a shape left in the span table. 8-bit frame buffers hold palette
// indices, 16-bit ones 5:5:5 words. Multi-byte stores go through memcpy so that rows of
// any alignment are written without aliasing games; the compiler turns them into plain
// stores.
#include <cstdint>
#include <cstring>

#include "raster/raster_internal.h"

static inline void Store16(unsigned char* row, int x, unsigned short value) {
  std::memcpy(row + 2 * x, &value, 2);
}

void DzRasterPixel(DzFrameBuffer* fb, int x, int y, DzColor color) {
  if (!fb || fb->valid != 1) return;
  // Callers clip; this check only keeps a caller's mistake inside the frame buffer.
  if (x < 0 || x >= fb->width || y < 0 || y >= fb->height) return;
  if (fb->bitsPerPixel < 16)
    fb->rows[y][x] = RasterIndex8(color);
  else
    Store16(fb->rows[y], x, RasterPixel16(color));
}

void DzRasterSpanRow8(unsigned char* row, int x0, int x1, unsigned char value) { RasterFillRow8(row, x0, x1, value); }

void DzRasterSpanRow16(unsigned char* row, int x0, int x1, unsigned short value) {
  if (RasterBytesEqual(value))
    RasterFillRow16Bytes(row, x0, x1, value);
  else
    RasterFillRow16Pattern(row, x0, x1, value);
}

// Columns x0..x1 of rows y0..y1, already inside the frame buffer.
static void FillBlock(DzFrameBuffer* fb, int x0, int y0, int x1, int y1, DzColor color) {
  RasterWithRowWriter(fb, color, [&](auto value, auto write) {
    for (int y = y0; y <= y1; ++y) write(fb->rows[y], x0, x1, value);
  });
}

int DzRasterRect(DzFrameBuffer* fb, int x0, int y0, int x1, int y1, DzColor color) {
  if (!fb || fb->valid != 1) return 1;
  if (y1 < y0) return 0;
  int left = x0 < x1 ? x0 : x1;
  int right = x0 < x1 ? x1 : x0;
  // Callers clip; cutting to the frame buffer only contains a caller's mistake.
  if (left < 0) left = 0;
  if (right > fb->width - 1) right = fb->width - 1;
  if (y0 < 0) y0 = 0;
  if (y1 > fb->height - 1) y1 = fb->height - 1;
  if (left <= right) FillBlock(fb, left, y0, right, y1, color);
  return 0;
}

// Paints the crossing pairs of rows top..bottom, row y's entry at table[(y - top) *
// DZ_SPAN_INTS], with the row writer for the depth.
template <typename Value, typename Writer>
static void PaintSpans(DzFrameBuffer* fb, const int* table, int top, int bottom, Value value, Writer write) {
  const int maxX = fb->width - 1;
  for (int y = top; y <= bottom; ++y) {
    const int* entry = table + size_t(y - top) * DZ_SPAN_INTS;
    const int count = entry[0];
    // Most rows of most shapes hold one pair.
    if (count == 2) {
      write(fb->rows[y], entry[1] < 0 ? 0 : entry[1], entry[2] > maxX ? maxX : entry[2], value);
      continue;
    }
    // An odd last crossing has no partner and is ignored.
    for (int j = 1; j + 1 <= count; j += 2) {
      int x0 = entry[j] < 0 ? 0 : entry[j];
      int x1 = entry[j + 1] > maxX ? maxX : entry[j + 1];
      write(fb->rows[y], x0, x1, value);
    }
  }
}

static int FillTable(DzFrameBuffer* fb, const int* table, int top, int bottom, DzColor color) {
  RasterWithRowWriter(fb, color, [&](auto value, auto write) { PaintSpans(fb, table, top, bottom, value, write); });
  return 0;
}

// The rows of the traced shape that a fill paints: its span rows cut to the frame buffer.
static void TracedRows(const DzFrameBuffer* fb, int* top, int* bottom) {
  *top = fb->spanTop < 0 ? 0 : fb->spanTop;
  *bottom = fb->spanBottom > fb->height - 1 ? fb->height - 1 : fb->spanBottom;
}

int DzRasterFillSpans(DzFrameBuffer* fb, DzColor color) {
  if (!fb || fb->valid != 1) return 1;
  if (fb->spanBottom < fb->spanTop) return 0;
  int top, bottom;
  TracedRows(fb, &top, &bottom);
  return FillTable(fb, fb->spans + size_t(top) * DZ_SPAN_INTS, top, bottom, color);
}

void DzRasterCopySpans(const DzFrameBuffer* fb, DzSpanCopy* copy) {
  copy->top = 0;
  copy->bottom = -1;
  if (!fb || fb->valid != 1 || fb->spanBottom < fb->spanTop) return;
  TracedRows(fb, &copy->top, &copy->bottom);
  if (copy->bottom < copy->top) return;
  std::memcpy(copy->rows, fb->spans + size_t(copy->top) * DZ_SPAN_INTS,
              size_t(copy->bottom - copy->top + 1) * DZ_SPAN_INTS * sizeof(int));
}

int DzRasterFillCopy(DzFrameBuffer* fb, const DzSpanCopy* copy, DzColor color) {
  if (!fb || fb->valid != 1) return 1;
  if (copy->bottom < copy->top) return 0;
  return FillTable(fb, copy->rows, copy->top, copy->bottom, color);
}

namespace {

// The painted runs of one row of a shape, in the order of their first column: the pairs of
// its crossings cut to the frame buffer as the fill cuts them; runs that paint nothing are
// passed over.
struct RowRuns {
  const int* entry;  // null: the shape has nothing on this row
  int next;          // index of the next pair's first crossing
  int maxX;

  RowRuns(const int* table, int top, int bottom, int y, int maxColumn)
      : entry(y >= top && y <= bottom ? table + size_t(y - top) * DZ_SPAN_INTS : nullptr), next(1), maxX(maxColumn) {}

  // The next run's columns; false when there is none.
  bool Take(int* x0, int* x1) {
    if (!entry) return false;
    for (; next + 1 <= entry[0]; next += 2) {
      *x0 = entry[next] < 0 ? 0 : entry[next];
      *x1 = entry[next + 1] > maxX ? maxX : entry[next + 1];
      if (*x0 <= *x1) {
        next += 2;
        return true;
      }
    }
    return false;
  }
};

// Whether the runs of the two shapes on one row leave no column of 0..width-1 unpainted:
// the runs taken in order of their first column, every one must begin at or before the first
// column not yet painted.
bool RowCovered(RowRuns a, RowRuns b, int width) {
  int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  bool hasA = a.Take(&a0, &a1), hasB = b.Take(&b0, &b1);
  int painted = 0;  // columns 0..painted - 1 are painted
  while (painted < width && (hasA || hasB)) {
    int x0, x1;
    if (hasA && (!hasB || a0 <= b0)) {
      x0 = a0, x1 = a1;
      hasA = a.Take(&a0, &a1);
    } else {
      x0 = b0, x1 = b1;
      hasB = b.Take(&b0, &b1);
    }
    if (x0 > painted) return false;
    if (x1 + 1 > painted) painted = x1 + 1;
  }
  return width > 0 && painted >= width;
}

}  // namespace

void DzRasterFillUncoveredRows(DzFrameBuffer* fb, const DzSpanCopy* copy, int width, int height, DzColor color) {
  if (!fb || fb->valid != 1) return;
  int top = 0, bottom = -1;
  if (fb->spanTop <= fb->spanBottom) TracedRows(fb, &top, &bottom);
  const int* traced = fb->spans + size_t(top) * DZ_SPAN_INTS;
  if (height > fb->height) height = fb->height;
  // Runs of uncovered rows, each filled as one block.
  int first = -1;
  for (int y = 0; y <= height; ++y) {
    const bool covered = y < height && RowCovered(RowRuns(copy->rows, copy->top, copy->bottom, y, fb->width - 1),
                                                  RowRuns(traced, top, bottom, y, fb->width - 1), width);
    if (!covered && y < height && first < 0) first = y;
    if ((covered || y == height) && first >= 0) {
      DzRasterRect(fb, 0, first, width - 1, y - 1, color);
      first = -1;
    }
  }
}
