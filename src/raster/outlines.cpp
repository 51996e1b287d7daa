// Outlines: lines traced with integer error terms, and the crossings that polygons,
// discs and ellipses leave in the frame buffer's span table for DzRasterFillSpans.
// The span table holds per row a count (at most DZ_SPAN_MAX) and the crossings in
// ascending order; the span top and bottom rows bound the pending shape.
#include <cstdint>
#include <cstring>

#include "raster/raster_internal.h"

// --- span bookkeeping -----------------------------------------------------------------------
// Rows of the span table that may hold a non-zero count. Resetting clears only these
// instead of every row of the table: a shape touches a few rows, a frame has hundreds of
// shapes, and rows never touched are already empty. Keyed by the table's address, which
// every copy of a frame-buffer record shares; for any other table the next reset clears
// all rows. Render thread only.
static struct SpanBook {
  const int* table;  // the table the rows below describe; null: unknown
  int top, bottom;   // touched rows; top > bottom when none
} book = {nullptr, 0, -1};

// Rows a to b (either order) of the table were given crossings; rows off the table are
// left out.
static inline void TouchRows(const DzFrameBuffer* fb, int a, int b) {
  int top = a < b ? a : b, bottom = a < b ? b : a;
  if (top < 0) top = 0;
  if (bottom > fb->height - 1) bottom = fb->height - 1;
  if (top > bottom) return;
  if (top < book.top) book.top = top;
  if (bottom > book.bottom) book.bottom = bottom;
}

// The crossing x into row y, whose rows the caller has touched. Rows off the frame
// buffer only come from callers that did not clip; dropping their crossings keeps the
// table intact. kInside: the caller knows the row is on the frame buffer.
template <bool kInside = false>
static inline void InsertCrossing(DzFrameBuffer* fb, int y, int x) {
  if (!kInside && (y < 0 || y >= fb->height)) return;
  int* entry = fb->spans + size_t(y) * DZ_SPAN_INTS;
  int count = entry[0];
  if (count >= DZ_SPAN_MAX) return;
  // Behind every smaller crossing, in front of the first equal or greater one.
  int i = count;
  while (i > 0 && entry[i] >= x) {
    entry[i + 1] = entry[i];
    --i;
  }
  entry[i + 1] = x;
  entry[0] = count + 1;
}

static inline void AddCrossing(DzFrameBuffer* fb, int y, int x) {
  TouchRows(fb, y, y);
  InsertCrossing(fb, y, x);
}

void DzRasterResetSpans(DzFrameBuffer* fb) {
  if (!fb || fb->valid != 1) return;
  fb->spanTop = fb->height - 1;
  fb->spanBottom = 0;
  int top = 0, bottom = fb->height - 1;
  if (fb->spans == book.table) {
    if (book.top > top) top = book.top;
    if (book.bottom < bottom) bottom = book.bottom;
  }
  // Most shapes span a few rows; every frame resets thousands of them.
#pragma GCC unroll 4
  for (int y = top; y <= bottom; ++y) fb->spans[size_t(y) * DZ_SPAN_INTS] = 0;
  book.table = fb->spans;
  book.top = fb->height;
  book.bottom = -1;
}

// --- lines --------------------------------------------------------------------------------------
static inline int Sign(int v) { return (v > 0) - (v < 0); }

// Calls visit(x, y) for every pixel of the line from (x0, y0) to (x1, y1), in order from
// the first end point: max(|dx|, |dy|) + 1 pixels. The test on the error term comes
// before its update in each step.
template <typename Visit>
static inline void TraceLine(int x0, int y0, int x1, int y1, Visit visit) {
  int n = x1 - x0 < 0 ? x0 - x1 : x1 - x0;
  int m = y1 - y0 < 0 ? y0 - y1 : y1 - y0;
  int sx = Sign(x1 - x0), sy = Sign(y1 - y0);
  int x = x0, y = y0;
  if (n == 0) {
    for (int k = 0; k <= m; ++k, y += sy) visit(x, y);
  } else if (m == 0) {
    for (int k = 0; k <= n; ++k, x += sx) visit(x, y);
  } else if (m < n) {
    // The error term keeps y on track so that x reaches x1 exactly when y reaches y1;
    // counting the n steps is the same as stepping until the end point.
    int e = 0;
    for (int k = 0; k < n; ++k) {
      visit(x, y);
      x += sx;
      if (e < 0) {
        y += sy;
        e += n - m;
      } else {
        e -= m;
      }
    }
    visit(x1, y1);
  } else if (m > n) {
    int e = 0;
    for (int k = 0; k < m; ++k) {
      visit(x, y);
      y += sy;
      if (e > 0) {
        x += sx;
        e += n - m;
      } else {
        e += n;
      }
    }
    visit(x1, y1);
  } else {
    for (int k = 0; k <= n; ++k, x += sx, y += sy) visit(x, y);
  }
}

static inline bool Inside(const DzFrameBuffer* fb, int x, int y) {
  return x >= 0 && x < fb->width && y >= 0 && y < fb->height;
}

void DzRasterLine(DzFrameBuffer* fb, int x0, int y0, int x1, int y1, DzColor color) {
  if (!fb || fb->valid != 1) return;
  // Callers clip; with both end points inside, every pixel of the line is.
  if (!Inside(fb, x0, y0) || !Inside(fb, x1, y1)) return;
  unsigned char* const* rows = fb->rows;
  if (fb->bitsPerPixel < 16) {
    unsigned char value;
    DzColorToIndex(&value, color);
    TraceLine(x0, y0, x1, y1, [rows, value](int x, int y) { rows[y][x] = value; });
  } else {
    unsigned short value;
    DzColorToPixel16(&value, color);
    TraceLine(x0, y0, x1, y1,
              [rows, value](int x, int y) { std::memcpy(rows[y] + 2 * x, &value, 2); });
  }
}

// --- polygons ---------------------------------------------------------------------------------------
static inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The crossings of an edge no flatter than 1 in 4, as a trace with the line stepping rule
// from its left end (xl, yl) would give them: row j of the trace (yl + j * ty, j = 0 .. m)
// gets the first pixel the trace plots on it, the smallest x. Each row is stepped once;
// rows jFirst .. jLast get a crossing. n = |dx| > 0, m = |dy| > 0, n <= 4m.
template <typename Put>
static void AddTracedEdge(Put put, int xl, int yl, int ty, int n, int m, int jFirst, int jLast) {
  if (m > n) {
    // One pixel per row; x moves on with the line's error term.
    int x = xl, e = 0;
    auto step = [&] {
      if (e > 0) {
        ++x;
        e += n - m;
      } else {
        e += n;
      }
    };
    for (int j = 0; j < jFirst; ++j) step();
    for (int j = jFirst; j <= jLast; ++j) {
      put(yl + j * ty, x);
      step();
    }
  } else if (m == n) {
    for (int j = jFirst; j <= jLast; ++j) put(yl + j * ty, xl + j);
  } else {
    // Several pixels per row. The trace's error term after k pixels is n * j - m * k, and
    // it leaves a row after the first pixel k with m * k > n * j; so row j >= 1 starts at
    // pixel floor(n * (j - 1) / m) + 2, stepped here as a quotient and a remainder.
    if (jFirst == 0) put(yl, xl);
    int step = 0, rest = n;  // n = step * m + rest, with step at most 4
    while (rest >= m) {
      rest -= m;
      ++step;
    }
    int x = xl + 2, fraction = 0;
    for (int j = 1; j <= jLast; ++j) {
      put(yl + j * ty, x);
      x += step;
      fraction += rest;
      if (fraction >= m) {
        fraction -= m;
        ++x;
      }
    }
  }
}

// The crossings of the edge from (x0, y0) to (x1, y1), y0 != y1, each handed to
// put(y, x); its start row gets none.
template <typename Put>
static inline void AddEdgeCrossings(Put put, int x0, int y0, int x1, int y1) {
  const int dx = x1 - x0, sy = Sign(y1 - y0);
  const int m = y1 - y0 < 0 ? y0 - y1 : y1 - y0;
  const int adx = dx < 0 ? -dx : dx;
  if (dx == 0) {
    for (int k = 1; k <= m; ++k) put(y0 + k * sy, x0);
  } else if (4 * int64_t(m) < adx) {
    // Flatter than 1 in 4: the trace would put many pixels on a row. Row k's crossing
    // is x0 + floor(k dx / m), stepped as a quotient and a remainder from one division.
    const int64_t step = FloorDiv(dx, m), rest = dx - step * m;  // 0 <= rest < m
    int64_t x = x0, fraction = 0;
    for (int k = 1; k <= m; ++k) {
      x += step;
      fraction += rest;
      if (fraction >= m) {
        fraction -= m;
        ++x;
      }
      put(y0 + k * sy, int(x));
    }
  } else if (dx > 0) {
    // Traced from P: its row y0 is left out (it belongs to the edge before).
    AddTracedEdge(put, x0, y0, sy, adx, m, 1, m);
  } else {
    // Traced from Q toward P: Q's row is the trace's first, P's its last, left out.
    AddTracedEdge(put, x1, y1, -sy, adx, m, 0, m - 1);
  }
}

// Inserts the edge's crossings into rows the caller has touched.
static inline void AddEdge(DzFrameBuffer* fb, int x0, int y0, int x1, int y1) {
  // Edges of clipped shapes lie on the frame buffer: their rows need no test.
  const bool inside = y0 >= 0 && y0 < fb->height && y1 >= 0 && y1 < fb->height;
  if (inside)
    AddEdgeCrossings([fb](int y, int x) { InsertCrossing<true>(fb, y, x); }, x0, y0, x1, y1);
  else
    AddEdgeCrossings([fb](int y, int x) { InsertCrossing<false>(fb, y, x); }, x0, y0, x1, y1);
}

void DzRasterEdge(DzFrameBuffer* fb, int x0, int y0, int x1, int y1) {
  if (!fb || fb->valid != 1) return;
  if (y0 == y1) return;
  // Crossings added outside a reset-to-fill cycle of this table are not tracked.
  if (fb->spans != book.table) book.table = nullptr;
  TouchRows(fb, y0 + (y1 > y0 ? 1 : -1), y1);  // the start row gets no crossing
  AddEdge(fb, x0, y0, x1, y1);
}

static inline int Min3(int a, int b, int c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }
static inline int Max3(int a, int b, int c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }

// A triangle that is not flat leaves exactly two crossings on every row from its top to
// its bottom: the edges running down give one, the edges running up the other, and each
// turning vertex gives its row the one the edges leave out there, in the slot of the
// edge that leaves it. So each crossing goes straight into its slot of the row, with no
// count to read and no search, and one pass then orders each row's pair, sets its count
// and calls row(y, x0, x1) with it: the table that inserting them one by one leaves. Resets
// the spans first; the rows lie on the frame buffer.
template <typename Row>
static void TraceTriangle(DzFrameBuffer* fb, const DzPoint2* v, Row row) {
  DzRasterResetSpans(fb);
  int* const spans = fb->spans;
  auto slotOf = [spans](int d) {
    const int slot = d > 0 ? 1 : 2;
    return [spans, slot](int y, int x) { spans[size_t(y) * DZ_SPAN_INTS + slot] = x; };
  };
  fb->spanTop = Min3(v[0].y, v[1].y, v[2].y);
  fb->spanBottom = Max3(v[0].y, v[1].y, v[2].y);
  int previous = 0, first = 0;
  for (int k = 0; k < 3; ++k) {
    const DzPoint2& p = v[k];
    const DzPoint2& q = v[k < 2 ? k + 1 : 0];
    const int d = Sign(q.y - p.y);
    if (d == 0) continue;  // a horizontal edge, bridged as in the general outline
    if (previous * d < 0) slotOf(d)(p.y, p.x);
    previous = d;
    if (first == 0) first = d;
    AddEdgeCrossings(slotOf(d), p.x, p.y, q.x, q.y);
  }
  TouchRows(fb, fb->spanTop, fb->spanBottom);
  if (first == 0) return;  // flat: no crossings
  if (first * previous < 0) slotOf(first)(v[0].y, v[0].x);
  for (int y = fb->spanTop; y <= fb->spanBottom; ++y) {
    int* entry = spans + size_t(y) * DZ_SPAN_INTS;
    const int a = entry[1], b = entry[2];
    const int x0 = a < b ? a : b, x1 = a < b ? b : a;
    entry[0] = 2;
    entry[1] = x0;
    entry[2] = x1;
    row(y, x0, x1);
  }
}

// Whether the outline is a triangle whose rows all lie on the frame buffer.
static inline bool TriangleOnRows(const DzFrameBuffer* fb, int count, const DzPoint2* v) {
  return count == 3 && v && Min3(v[0].y, v[1].y, v[2].y) >= 0 && Max3(v[0].y, v[1].y, v[2].y) < fb->height;
}

// The span rows are touched once for the whole outline: every crossing lies on them.
int DzRasterPolygon(DzFrameBuffer* fb, int count, const DzPoint2* vertices) {
  if (!fb || fb->valid != 1) return 1;
  if (TriangleOnRows(fb, count, vertices)) {
    TraceTriangle(fb, vertices, [](int, int, int) {});
    return 0;
  }
  DzRasterResetSpans(fb);
  if (count < 3 || !vertices) return 1;
  fb->spanTop = fb->spanBottom = vertices[0].y;
  int previous = 0, first = 0, last = 0;
  for (int k = 0; k < count; ++k) {
    const DzPoint2& p = vertices[k];
    const DzPoint2& q = vertices[k + 1 < count ? k + 1 : 0];
    int d = Sign(q.y - p.y);
    // A horizontal edge adds nothing; the previous direction bridges it, so a turn
    // through it is counted at the start of the next edge.
    if (d == 0) continue;
    if (q.y < fb->spanTop)
      fb->spanTop = q.y;
    else if (q.y > fb->spanBottom)
      fb->spanBottom = q.y;
    // A turning vertex (local top or bottom) is counted twice in its row: once here,
    // once by the edge that ends there.
    if ((previous > 0 && d < 0) || (previous < 0 && d > 0)) InsertCrossing(fb, p.y, p.x);
    previous = last = d;
    if (first == 0) first = d;
    AddEdge(fb, p.x, p.y, q.x, q.y);
  }
  if ((first < 0 && last > 0) || (first > 0 && last < 0)) InsertCrossing(fb, vertices[0].y, vertices[0].x);
  TouchRows(fb, fb->spanTop, fb->spanBottom);
  return 0;
}

// A triangle on the frame buffer's rows is painted in the pass that orders its crossings,
// each row while its entry is at hand; the fill is the one DzRasterFillSpans makes.
int DzRasterFillPolygon(DzFrameBuffer* fb, int count, const DzPoint2* vertices, DzColor color) {
  if (!fb || fb->valid != 1) return 1;
  if (!TriangleOnRows(fb, count, vertices)) {
    const int result = DzRasterPolygon(fb, count, vertices);
    DzRasterFillSpans(fb, color);
    return result;
  }
  unsigned char* const* rows = fb->rows;
  const int maxX = fb->width - 1;
  // Every crossing lies between the leftmost and the rightmost vertex: with those on the
  // frame buffer, as the 2D layer's clipping leaves them, no run needs cutting.
  const DzPoint2* v = vertices;
  const bool columnsInside = Min3(v[0].x, v[1].x, v[2].x) >= 0 && Max3(v[0].x, v[1].x, v[2].x) <= maxX;
  RasterWithRowWriter(fb, color, [&](auto value, auto write) {
    if (columnsInside)
      TraceTriangle(fb, vertices, [&](int y, int x0, int x1) { write(rows[y], x0, x1, value); });
    else
      TraceTriangle(fb, vertices,
                    [&](int y, int x0, int x1) { write(rows[y], x0 < 0 ? 0 : x0, x1 > maxX ? maxX : x1, value); });
  });
  return 0;
}

// --- discs and ellipses ---------------------------------------------------------------------------------
// One row of a disc or ellipse, cut to the frame buffer's width (not the drawing width).
// A row whose span lies wholly off the row (centre off the left or right edge) adds
// nothing: cutting it would put a one-pixel sliver on the edge.
static void AddRoundRow(DzFrameBuffer* fb, int cx, int64_t y, int64_t halfWidth) {
  if (y < 0 || y >= fb->height) return;
  int64_t left = cx - halfWidth, right = cx + halfWidth;
  if (right < 0 || left >= fb->width) return;
  AddCrossing(fb, int(y), left < 0 ? 0 : int(left));
  AddCrossing(fb, int(y), right > fb->width - 1 ? fb->width - 1 : int(right));
}

// Resets the spans and sets the span rows for a round shape of half height b; false when
// nothing of it lies on the frame buffer (or a radius is negative).
static bool StartRound(DzFrameBuffer* fb, DzPoint2 centre, int a, int b) {
  DzRasterResetSpans(fb);
  if (a < 0 || b < 0) return false;
  int64_t cx = centre.x, cy = centre.y;
  if (cx + a < 0 || cx - a >= fb->width || cy + b < 0 || cy - b >= fb->height) return false;
  fb->spanTop = int(cy - b > 0 ? cy - b : 0);
  fb->spanBottom = int(cy + b < fb->height - 1 ? cy + b : fb->height - 1);
  return true;
}

// True when no row at an offset beyond i from the centre row lies on the frame buffer:
// the rest of the midpoint loop would produce nothing visible.
static inline bool PastFrame(const DzFrameBuffer* fb, int cy, int64_t i) {
  return cy - i - 1 < 0 && cy + i + 1 >= fb->height;
}

int DzRasterCircle(DzFrameBuffer* fb, DzPoint2 centre, int radius) {
  if (!fb || fb->valid != 1) return 1;
  if (!StartRound(fb, centre, radius, radius)) return 0;
  int cx = centre.x, cy = centre.y;
  AddRoundRow(fb, cx, cy, radius);
  // Midpoint loop: f is floor(sqrt(r^2 - (i - 1)^2)) for row offset i, with no
  // multiplication or root.
  int64_t s = 0, f = radius, n = 0, g = 2 * int64_t(radius), i = 0;
  while (i < radius && !PastFrame(fb, cy, i)) {
    if (s > 0) {
      s += 1 - g;
      f -= 1;
      g -= 2;
    } else {
      ++i;
      AddRoundRow(fb, cx, cy - i, f);
      AddRoundRow(fb, cx, cy + i, f);
      s += n + 1;
      n += 2;
    }
  }
  return 0;
}

int DzRasterEllipse(DzFrameBuffer* fb, DzPoint2 centre, int radiusX, int radiusY) {
  if (!fb || fb->valid != 1) return 1;
  if (!StartRound(fb, centre, radiusX, radiusY)) return 0;
  int cx = centre.x, cy = centre.y;
  int64_t a = radiusX, b = radiusY;
  AddRoundRow(fb, cx, cy, a);
  // The disc's loop over the y radius, scaled: h = a * f, one division per row.
  int64_t s = 0, h = a * b, n = 0, g = 2 * b, i = 0;
  while (i < b && !PastFrame(fb, cy, i)) {
    if (s > 0) {
      s += 1 - g;
      h -= a;
      g -= 2;
    } else {
      ++i;
      AddRoundRow(fb, cx, cy - i, h / b);
      AddRoundRow(fb, cx, cy + i, h / b);
      s += n + 1;
      n += 2;
    }
  }
  return 0;
}
