// The public 2D family: DzLine2, DzText2, DzClearScreen and the others. Each draws into
// the frame buffer through its drawing operation first; outputs that mirror the 2D
// drawing follow it here, given the caller's unclipped coordinates.
#include "draw2d/draw2d.h"

void DzClearScreen() { DzClearFrame(); }

void DzLine2(DzPoint2 a, DzPoint2 b, DzColor color) { DzDrawLine2(a, b, color); }

void DzDot2(DzPoint2 p, DzColor color) { DzDrawDot2(p, color); }

void DzDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  DzDrawDisc2(centre, radiusX, radiusY, color);
}

void DzPolygon2(int count, const DzPoint2* vertices, DzColor color) { DzDrawPolygon2(count, vertices, color); }

void DzBox2(DzPoint2 a, DzPoint2 b, DzColor color) { DzDrawBox2(a, b, color); }

void DzMarker2(DzPoint2 p, int kind, DzColor color) { DzDrawMarker2(p, kind, color); }

void DzText2(DzPoint2 p, const char* text, DzColor color) { DzDrawText2(p, text, color); }

void DzTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color) {
  DzDrawTextBlock2(p, lines, alignH, alignV, color);
}

void DzOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color) { DzDrawOutlineBox2(a, b, color); }

void DzClosedPolyline2(int count, const DzPoint2* vertices, DzColor color) {
  DzDrawClosedPolyline2(count, vertices, color);
}

void DzPolyline2(int count, const DzPoint2* vertices, DzColor color) { DzDrawPolyline2(count, vertices, color); }

void DzEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  DzDrawEllipse2(centre, radiusX, radiusY, color);
}
