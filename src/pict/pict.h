// PICT2 vector pictures: loading the text format into a picture record (coloured dot
// sets, polylines, line pairs and filled polygons with 2D points), drawing a picture flat
// on the frame buffer, and drawing it placed in 3D, at once or as one render-list node.
// A picture lies in its own x-y plane (z = 0). Calls files/, math/, render/ and draw2d/.
// Loaders return 1 when loaded and 0 when not; queued drawing returns 0 when queued or
// invisible and 1 when the work areas ran out; drawing otherwise reports nothing.
#pragma once

#include "display/display.h"
#include "math/math.h"

// Element kinds, in the order of their keywords PST, PLL, LSQ, PLG.
enum { DZ_PICT_DOTS = 0, DZ_PICT_POLYLINE = 1, DZ_PICT_PAIRS = 2, DZ_PICT_POLYGON = 3 };

// Distance of an element without a DST line.
constexpr float DZ_PICT_DEFAULT_DISTANCE = 8000.0f;

struct DzPictPoint {
  float x, y;
};

struct DzPictElement {
  int kind;                // DZ_PICT_...
  float distance;          // drawn only while its centre is this close on every eye axis
  float centreX, centreY;  // average of the points
  DzColor colour;          // white unless the element has a COL line
  int pointCount;
  DzPictPoint* points;  // file order, inside the picture's block
};

// A loaded picture. The record belongs to the caller; one heap block holds the element
// array followed by every element's points, and the picture (and every copy of the
// record) points into it; the last user frees it with DzFreePict.
struct DzPicture {
  int count;  // elements
  float minX, minY, maxX, maxY;  // bounding rectangle of all points (zero without points)
  float width, height;           // maxX - minX, maxY - minY
  DzPictElement* elements;       // file order
};

// --- loading -----------------------------------------------------------------------------------------
// On failure the record is left as it was and nothing stays allocated.
int DzLoadPictFile(DzPicture* picture, const char* name);
// The same from a null-terminated array of lines (the caller keeps the lines).
int DzLoadPictLines(DzPicture* picture, const char* const* lines);
// Frees the picture's block and leaves an empty picture.
void DzFreePict(DzPicture* picture);

// --- 2D drawing ---------------------------------------------------------------------------------------
// One picture unit is one pixel, y upwards from the origin pixel.
void DzDrawPict2(const DzPicture* picture, DzPoint2 origin);
// Scaled so that the bounding rectangle fills the rectangle from p0 (left, top) to p1
// (right, bottom); a rectangle of zero width or height puts every point on its left or
// bottom edge.
void DzDrawPict2Fit(const DzPicture* picture, DzPoint2 p0, DzPoint2 p1);

// --- 3D drawing ----------------------------------------------------------------------------------------
// The pose places the picture in the current model frame. Each element is drawn only
// while its centre lies within its distance on every eye axis; the whole picture is
// culled by its rectangle's four corners.
// Draws at once, in element order.
void DzDrawPict3(const DzPicture* picture, const DzPosAtt* pose);
// One render-list node (type 10) keyed on the eye depth of the picture's origin, drawn
// by DzDrawPictEntry at the flush.
int DzQueuePict3(const DzPicture* picture, const DzPosAtt* pose);
// Draws the elements under a model-to-eye frame; crossesNear tells whether the
// rectangle reaches in front of the near plane.
void DzDrawPictEntry(const DzPicture* picture, const DzFrame* frame, int crossesNear);
