// The per-pixel image renderer: a second, self-contained rasteriser with its own camera,
// projection, light and shading constants that draws polygons (flat or smooth, lit per
// pixel), lines, dots and spheres and hands every pixel to a callback. DzImageBegin
// attaches it to an image buffer with a depth per cell and turns the image-render mode
// on, so that the library's 3D and 2D calls also draw here; DzImageEnd writes the file.
// Calls render/ (its upcall table, which is the mode's switch), draw2d/ (2D clipping),
// triangulate/, imagefile/, display/, math/ and memory/.
#pragma once

#include "imagefile/imagefile.h"
#include "math/math.h"
#include "render/render.h"

// Results: configuration calls return 1; the primitives 1 when drawn or skipped and 0
// when the poll callback aborted them; DzImageBegin 1, or 0 when the image does not fit
// in memory or the name is too long; DzImageEnd 1 when the file was written.

// --- callbacks -----------------------------------------------------------------------------------------
// A pixel with its depth (camera-space z), and a pixel of a 2D call (no depth).
typedef void (*DzImagePixelFunc)(int context, int x, int y, int red, int green, int blue, float depth);
typedef void (*DzImagePlainFunc)(int context, int x, int y, int red, int green, int blue);
// Asked before a polygon is rasterised and before each of its pixels; non-zero aborts it.
typedef int (*DzImagePollFunc)();

// --- configuration -----------------------------------------------------------------------------------
// All defaults: camera at the origin looking along +z, focal 64, near 5, window
// (0, 0)-(639, 479) centred at (320, 240), light (0, 10000, 0), ambient 0.3, diffuse 0.8,
// specular 0.8, exponent 60, lighting on, context 0, callbacks that do nothing.
int DzImageInit();
int DzImageSetCamera(const DzPosAtt* pose);
int DzImageSetProjection(float focal, float nearDistance);
int DzImageGetProjection(float* focal, float* nearDistance);
int DzImageSetWindow(int x0, int y0, int x1, int y1, int cx, int cy);
// Null pointers are skipped.
int DzImageGetWindow(int* x0, int* y0, int* x1, int* y1, int* cx, int* cy);
int DzImageSetShading(float ambient, float diffuse, float specular, float exponent);
int DzImageGetShading(float* ambient, float* diffuse, float* specular, float* exponent);
int DzImageSetLight(const DzVector* position);
// Values other than 0 and 1 are ignored.
int DzImageSetLighting(int on);
int DzImageGetLighting(int* on);
// The depth writer's switch (0 by default): DZ_DEPTH_TEST_ON keeps a pixel only when it
// is nearer than the one stored; DZ_DEPTH_TEST_OFF writes the colour unconditionally
// (and flat polygons unlit); any other value makes the depth writer store nothing. The
// library's 3D calls set it for each shape they hand over.
int DzImageSetDepthTest(int mode);
int DzImageSetContext(int context);
// Null restores the default (do nothing; poll: never abort).
int DzImageSetPixelCallback(DzImagePixelFunc callback);
int DzImageSetPlainCallback(DzImagePlainFunc callback);
int DzImageSetPollCallback(DzImagePollFunc callback);

// --- 3D primitives (points in the renderer's world: the library's eye space when attached) -----------
// At most 64 points; more are not drawn. Lit from its own plane.
int DzImagePolygon(int count, const DzVector* points, DzColor color);
// Skipped when normal faces away from the camera at point 0 or point count / 2.
int DzImagePolygonFacing(int count, const DzVector* points, const DzVector* normal, DzColor color);
// One normal per point, interpolated across each triangle.
int DzImagePolygonSmooth(int count, const DzVector* points, const DzVector* normals, DzColor color);
int DzImagePolygonSmoothFacing(int count, const DzVector* points, const DzVector* normals, const DzVector* normal,
                               DzColor color);
int DzImageLine(const DzVector* p0, const DzVector* p1, DzColor color);
// 2 x 2 pixels.
int DzImageDot(const DzVector* point, DzColor color);
// A disc of the projected radius at the centre's depth.
int DzImageSphere(const DzVector* centre, float radius, DzColor color);

// --- 2D primitives (bound-window pixels, scaled to the image; plain callback) ------------------------------
int DzImageLine2(DzPoint2 a, DzPoint2 b, DzColor color);
int DzImageDot2(DzPoint2 p, DzColor color);
int DzImageDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color);
// At most 128 points.
int DzImagePolygon2(int count, const DzPoint2* vertices, DzColor color);
int DzImageBox2(DzPoint2 a, DzPoint2 b, DzColor color);
int DzImageOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color);
int DzImagePolyline2(int count, const DzPoint2* vertices, DzColor color);
int DzImageClosedPolyline2(int count, const DzPoint2* vertices, DzColor color);

// --- image buffer and the image-render mode ------------------------------------------------------------------
// An image of width x height (depths at the current projection's farZ, colours black),
// fitted to the current projection, lit from the render state's light, to be written to
// fileName (under 256 bytes) as format DZ_IMAGE_TIFF, _BMP or _PPM (another number: no
// file). Turns the image-render mode on; a mode already on is ended first, unwritten.
int DzImageBegin(const char* fileName, int format, int width, int height);
// Writes the file (when the format names one), frees the buffer and turns the mode off.
// 1 when a file was written; 0 when the mode was off, the format names no file or the
// file could not be written (the buffer is freed all the same).
int DzImageEnd();
// The buffer while the mode is on, else null.
const DzImageBuffer* DzImageGetBuffer();
// Fits the renderer to the image: window, centre and focal from the projection and the
// bound window's size, near from its nearZ; the buffer's writers become the callbacks.
void DzImageAttach(const DzProjection* projection);
// Every depth back to farZ (each frame).
void DzImageClearDepth();
// The renderer's light = the render state's light in eye space.
void DzImageUpdateLight();
