// 2D drawing in frame-buffer pixels: the library-wide clip window, the line and polygon
// clippers, the clipped drawing operations (DzDraw...) and the public family (DzLine2,
// DzText2, ...) that also mirrors to the hard copy and the image renderer when those
// are on. Calls raster/, display/, memory/ (work areas) and math/.
#pragma once

#include "display/display.h"

// Results: the clippers return 1 when something is left to draw, 0 when nothing is;
// the drawing calls return nothing and draw nothing outside the clip window.

// --- clip window -------------------------------------------------------------------------------
void DzSetClipWindow(DzPoint2 a, DzPoint2 b);
void DzGetClipWindow(DzPoint2* a, DzPoint2* b);
void DzPushScreenClip();
void DzPopClip();
int DzClipLine2(DzPoint2* outA, DzPoint2* outB, DzPoint2 a, DzPoint2 b);
void DzClipPointToWindow(DzPoint2 p, DzPoint2* q);
// Writes at most DzClipPolygonCapacity(count) vertices into out.
int DzClipPolygon2(int* outCount, DzPoint2* out, int count, const DzPoint2* vertices);
// Room the caller's output list of DzClipPolygon2 needs for a polygon of count vertices
// (a proven worst case, also for concave and self-crossing outlines); 0 when count is
// below 1 or too large to clip.
int DzClipPolygonCapacity(int count);

// --- drawing operations (frame buffer only) -------------------------------------------------------
void DzClearFrame();
void DzDrawLine2(DzPoint2 a, DzPoint2 b, DzColor color);
void DzDrawDot2(DzPoint2 p, DzColor color);
void DzDrawDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);
void DzDrawPolygon2(int count, const DzPoint2* vertices, DzColor color);
// DzClearFrame, then DzDrawPolygon2 of a and of b: the same pixels, with the clear left out
// of the rows that the two fills paint whole.
void DzClearFrameUnder(int countA, const DzPoint2* a, DzColor colorA, int countB, const DzPoint2* b,
                       DzColor colorB);
void DzDrawBox2(DzPoint2 a, DzPoint2 b, DzColor color);
// Marker kinds: a 5x5 box, a disc of radius 3, a 9x9 diagonal cross; others draw nothing.
enum { DZ_MARKER_BOX = 0, DZ_MARKER_DISC = 1, DZ_MARKER_CROSS = 2 };
// Text alignment: horizontally DZ_ALIGN_LEFT / DZ_ALIGN_RIGHT edge at p.x, vertically
// DZ_ALIGN_TOP (first line's top one pixel above p.y) / DZ_ALIGN_BOTTOM (block ending at
// p.y); any other value centres.
enum { DZ_ALIGN_CENTRE = 0, DZ_ALIGN_LEFT = 1, DZ_ALIGN_RIGHT = 2, DZ_ALIGN_TOP = 3, DZ_ALIGN_BOTTOM = 4 };
void DzDrawMarker2(DzPoint2 p, int kind, DzColor color);
void DzDrawText2(DzPoint2 p, const char* text, DzColor color);
void DzDrawTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color);
// The reference point of a block's first line (each further line 16 pixels lower) and the
// number of lines; lines ends with a null entry, and a null lines has none.
int DzLayoutTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzPoint2* first);
void DzDrawOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color);
void DzDrawClosedPolyline2(int count, const DzPoint2* vertices, DzColor color);
void DzDrawPolyline2(int count, const DzPoint2* vertices, DzColor color);
void DzDrawEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);

// --- public family: draw, then mirror to the image renderer and the hard copy -----------------------
void DzClearScreen();
// DzClearScreen, then DzPolygon2 of a and of b (a backdrop painted over the cleared screen):
// the same pixels and mirror calls, the frame buffer cleared only where the fills leave rows.
void DzClearScreenUnder(int countA, const DzPoint2* a, DzColor colorA, int countB, const DzPoint2* b,
                        DzColor colorB);
void DzLine2(DzPoint2 a, DzPoint2 b, DzColor color);
void DzDot2(DzPoint2 p, DzColor color);
void DzDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);
void DzPolygon2(int count, const DzPoint2* vertices, DzColor color);
void DzBox2(DzPoint2 a, DzPoint2 b, DzColor color);
void DzMarker2(DzPoint2 p, int kind, DzColor color);
void DzText2(DzPoint2 p, const char* text, DzColor color);
void DzTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color);
void DzOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color);
void DzClosedPolyline2(int count, const DzPoint2* vertices, DzColor color);
void DzPolyline2(int count, const DzPoint2* vertices, DzColor color);
void DzEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);

// --- mirrors ------------------------------------------------------------------------------------------
// An output that mirrors the public family (the image renderer, the hard copy) has one
// table of its counterparts, installed in its slot while the output is on (render/'s
// upcall tables carry it there); after drawing, each family call passes the caller's
// unclipped arguments to the image renderer's entry, then the hard copy's. A null entry:
// the output has no counterpart for that call. Results of the entries are the outputs'
// own and are not looked at here.
struct DzMirror2 {
  int (*clearScreen)();
  int (*line)(DzPoint2 a, DzPoint2 b, DzColor color);
  int (*dot)(DzPoint2 p, DzColor color);
  int (*disc)(DzPoint2 centre, int radiusX, int radiusY, DzColor color);
  int (*polygon)(int count, const DzPoint2* vertices, DzColor color);
  int (*box)(DzPoint2 a, DzPoint2 b, DzColor color);
  int (*marker)(DzPoint2 p, int kind, DzColor color);
  int (*text)(DzPoint2 p, const char* text, DzColor color);
  int (*textBlock)(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color);
  int (*outlineBox)(DzPoint2 a, DzPoint2 b, DzColor color);
  int (*closedPolyline)(int count, const DzPoint2* vertices, DzColor color);
  int (*polyline)(int count, const DzPoint2* vertices, DzColor color);
  int (*ellipse)(DzPoint2 centre, int radiusX, int radiusY, DzColor color);
};
// Mirror slots, in calling order.
enum { DZ_MIRROR_IMAGE = 0, DZ_MIRROR_HARDCOPY = 1, DZ_MIRRORS = 2 };
// Installs the table for the slot, which turns that output's mirroring on (kept by
// pointer: it must outlive its use); null removes it.
void DzSetMirror2(int slot, const DzMirror2* mirror);
