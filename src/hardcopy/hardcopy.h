// The EPS hard copy: an Encapsulated PostScript writer that knows the file format and
// takes page coordinates, and the mirror layer above it, which turns drawing-area pixels
// and projected eye-space points into page points, clips them to the page and writes
// them. While the hard copy is open (DzEpsBegin .. DzEpsEnd), the public 2D family and
// the 3D drawing also draw onto its one page. Calls draw2d/ (clip window, text layout),
// render/ (the upcall table, installed while open, and near-plane clipping), files/
// (paths), display/ (drawing size), math/ and memory/ (work areas).
#pragma once

#include <cstdio>

#include "draw2d/draw2d.h"
#include "render/render.h"

// Results: the writer's calls return 0, or -1 for a missing record; DzEpsOpen the new
// record, or null. The mirror layer returns 1 when the hard copy is open, else 0, unless
// its line says otherwise.

// --- the writer ----------------------------------------------------------------------------------
// A picture of width x height points with its lower-left corner at (originX, originY) on
// the page; the coordinates it is given span referenceWidth x referenceHeight, y down.
struct DzEpsFile {
  float originX, originY;
  float width, height;
  float referenceWidth, referenceHeight;
  FILE* file;
};
// Creates (or empties) the file and writes the header and prologue; null when the path
// is longer than 255 characters, memory or the file cannot be had.
DzEpsFile* DzEpsOpen(const char* path, float x, float y, float width, float height, float referenceWidth,
                     float referenceHeight);
// Writes the trailer, closes the file and frees the record. 0, or -1 when the file could
// not be written whole (a full disc); nothing for a missing record.
int DzEpsClose(DzEpsFile* eps);
// Colours are red, green, blue in 0..255; foreground and background both take it.
int DzEpsSetColor(DzEpsFile* eps, int red, int green, int blue);
int DzEpsPoint(DzEpsFile* eps, float x, float y);
int DzEpsMoveTo(DzEpsFile* eps, float x, float y);
int DzEpsLineTo(DzEpsFile* eps, float x, float y);
int DzEpsFillRect(DzEpsFile* eps, float x0, float y0, float x1, float y1, int red, int green, int blue);
int DzEpsLine(DzEpsFile* eps, float x0, float y0, float x1, float y1, int red, int green, int blue);
int DzEpsDot(DzEpsFile* eps, float x, float y, int red, int green, int blue);
int DzEpsPolygon(DzEpsFile* eps, int count, const DzPoint2* points, int red, int green, int blue);
int DzEpsText(DzEpsFile* eps, const char* text, float x, float y, int red, int green, int blue);

// --- the hard copy ---------------------------------------------------------------------------------
// Opens the page for the drawing area scaled to fit maxWidth x maxHeight points; 1 when
// opened, 0 when one is open already or the file cannot be created.
int DzEpsBegin(const char* path, int maxWidth, int maxHeight);
// 1 when an open hard copy was closed and written whole, else 0.
int DzEpsEnd();
// 1 while the hard copy is open.
int DzEpsIsOpen();
// Keeps a copy of the projection that the 3D mirrors project with; 1.
int DzEpsSetProjection(const DzProjection* projection);
// A black rectangle over the whole page.
int DzEpsClearPage();

// 2D mirrors: drawing-area pixels, as the public 2D family takes them.
int DzEpsBox2(DzPoint2 a, DzPoint2 b, DzColor color);
int DzEpsLine2(DzPoint2 a, DzPoint2 b, DzColor color);
int DzEpsDot2(DzPoint2 p, DzColor color);
// 0 also when the work areas have no room for the scaled points.
int DzEpsPolygon2(int count, const DzPoint2* points, DzColor color);
int DzEpsText2(const char* text, DzPoint2 p, DzColor color);
int DzEpsDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);
int DzEpsMarker2(DzPoint2 p, int kind, DzColor color);
int DzEpsTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color);
int DzEpsOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color);
int DzEpsClosedPolyline2(int count, const DzPoint2* points, DzColor color);
int DzEpsPolyline2(int count, const DzPoint2* points, DzColor color);
int DzEpsEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);

// 3D mirrors: eye-space points projected with the kept projection. Lines and polygons are
// clipped at the near plane; the others expect their point in front of it (a point at or
// behind the eye is left out).
int DzEpsLine3(const DzVector* p0, const DzVector* p1, DzColor color);
int DzEpsMarker3(const DzVector* p, int kind, DzColor color);
int DzEpsDot3(const DzVector* p, DzColor color);
int DzEpsPolygon3(int count, const DzVector* points, DzColor color);
int DzEpsDisc3(const DzVector* centre, float radius, DzColor color);
int DzEpsTextBlock3(const DzVector* anchor, const char* const* lines, int alignH, int alignV, DzColor color);
