// 2D drawing in frame-buffer pixels: the library-wide clip window, the line and polygon
// clippers, the clipped drawing operations (DzDraw...) and the public family (DzLine2,
// DzText2, ...) that also mirrors to the hard copy and the image renderer when those
// are on. Calls raster/, display/, memory/ (work areas) and math/.
#pragma once

#include "display/display.h"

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
void DzDrawBox2(DzPoint2 a, DzPoint2 b, DzColor color);
void DzDrawMarker2(DzPoint2 p, int kind, DzColor color);
void DzDrawText2(DzPoint2 p, const char* text, DzColor color);
void DzDrawTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color);
void DzDrawOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color);
void DzDrawClosedPolyline2(int count, const DzPoint2* vertices, DzColor color);
void DzDrawPolyline2(int count, const DzPoint2* vertices, DzColor color);
void DzDrawEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);

// --- public family: draw, then mirror to the image renderer and the hard copy -----------------------
void DzClearScreen();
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
