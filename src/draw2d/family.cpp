// The public 2D family: DzLine2, DzText2, DzClearScreen and the others. Each draws into
// the frame buffer through its drawing operation first; the outputs that mirror the 2D
// drawing (image renderer, then hard copy) follow, given the caller's unclipped
// coordinates, through the tables they installed.
#include "draw2d/draw2d.h"

// --- mirror tables (render thread) ---------------------------------------------------------------
// Installed by the outputs above this layer; empty until then.
static const DzMirror2* mirrors[DZ_MIRRORS] = {nullptr, nullptr};

void DzSetMirror2(int slot, const DzMirror2* mirror) {
  if (slot >= 0 && slot < DZ_MIRRORS) mirrors[slot] = mirror;
}

// Passes the arguments to every installed output that has the entry.
template <typename Entry, typename... Args>
static void Mirror(Entry DzMirror2::*entry, Args... args) {
  for (const DzMirror2* mirror : mirrors)
    if (mirror && mirror->*entry) (mirror->*entry)(args...);
}

void DzClearScreen() {
  DzClearFrame();
  Mirror(&DzMirror2::clearScreen);
}

void DzClearScreenUnder(int countA, const DzPoint2* a, DzColor colorA, int countB, const DzPoint2* b,
                        DzColor colorB) {
  DzClearFrameUnder(countA, a, colorA, countB, b, colorB);
  Mirror(&DzMirror2::clearScreen);
  Mirror(&DzMirror2::polygon, countA, a, colorA);
  Mirror(&DzMirror2::polygon, countB, b, colorB);
}

void DzLine2(DzPoint2 a, DzPoint2 b, DzColor color) {
  DzDrawLine2(a, b, color);
  Mirror(&DzMirror2::line, a, b, color);
}

void DzDot2(DzPoint2 p, DzColor color) {
  DzDrawDot2(p, color);
  Mirror(&DzMirror2::dot, p, color);
}

void DzDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  DzDrawDisc2(centre, radiusX, radiusY, color);
  Mirror(&DzMirror2::disc, centre, radiusX, radiusY, color);
}

void DzPolygon2(int count, const DzPoint2* vertices, DzColor color) {
  DzDrawPolygon2(count, vertices, color);
  Mirror(&DzMirror2::polygon, count, vertices, color);
}

void DzBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  DzDrawBox2(a, b, color);
  Mirror(&DzMirror2::box, a, b, color);
}

void DzMarker2(DzPoint2 p, int kind, DzColor color) {
  DzDrawMarker2(p, kind, color);
  Mirror(&DzMirror2::marker, p, kind, color);
}

void DzText2(DzPoint2 p, const char* text, DzColor color) {
  DzDrawText2(p, text, color);
  Mirror(&DzMirror2::text, p, text, color);
}

void DzTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color) {
  DzDrawTextBlock2(p, lines, alignH, alignV, color);
  Mirror(&DzMirror2::textBlock, p, lines, alignH, alignV, color);
}

void DzOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  DzDrawOutlineBox2(a, b, color);
  Mirror(&DzMirror2::outlineBox, a, b, color);
}

void DzClosedPolyline2(int count, const DzPoint2* vertices, DzColor color) {
  DzDrawClosedPolyline2(count, vertices, color);
  Mirror(&DzMirror2::closedPolyline, count, vertices, color);
}

void DzPolyline2(int count, const DzPoint2* vertices, DzColor color) {
  DzDrawPolyline2(count, vertices, color);
  Mirror(&DzMirror2::polyline, count, vertices, color);
}

void DzEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  DzDrawEllipse2(centre, radiusX, radiusY, color);
  Mirror(&DzMirror2::ellipse, centre, radiusX, radiusY, color);
}
