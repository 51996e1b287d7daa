// Internal to src/image/: the renderer's state, shared by its files, and the helpers the
// 3D and 2D primitives have in common.
#pragma once

#include "image/image.h"

enum { IMAGE_MAX_POINTS = 64, IMAGE_MAX_CLIPPED = 128 };

// --- renderer state (render thread) ---------------------------------------------------------------
// Valid from program start with the defaults (DzImageInit restores them); the buffer is
// set from DzImageBegin to DzImageEnd.
struct ImageState {
  DzFrame camera;
  float focal, nearDistance;
  int x0, y0, x1, y1, cx, cy;
  DzVector light;
  float ambient, diffuse, specular, exponent;
  int lighting;
  int depthTest;  // DZ_DEPTH_TEST_ON or _OFF; any other value makes the depth writer store nothing
  int context;
  DzImagePixelFunc pixel;
  DzImagePlainFunc plain;
  DzImagePollFunc poll;
  DzImageBuffer buffer;  // rows null when no image is attached
  char fileName[256];
  int format;
};
ImageState* ImageGetState();

// World point (or direction) into camera space.
DzVector ImageToCamera(const DzVector& p);
DzVector ImageTurnToCamera(const DzVector& direction);
// Camera-space light.
DzVector ImageCameraLight();
// 1 when the poll callback asks to stop.
int ImagePolled();
// A camera-space point in pixels (truncated toward zero).
DzPoint2 ImageProject(const DzVector& p);

// Calls put(x, y) for every pixel of the window that the polygon of pixel points covers
// (the span test of triangulate/), row by row through the polygon's box. When poll is
// set the poll callback is asked before each pixel; 0 when it aborted, else 1.
int ImageFillPolygon(int count, const DzPoint2* points, bool poll, void (*put)(int x, int y, void* user), void* user);
template <typename Put>
int ImageFill(int count, const DzPoint2* points, bool poll, Put put) {
  return ImageFillPolygon(count, points, poll, [](int x, int y, void* user) { (*static_cast<Put*>(user))(x, y); }, &put);
}
// The pixels of the walk from (x, y) to (ex, ey) (the end pixel drawn only for horizontal
// and vertical runs), each passed to put.
template <typename Put>
void ImageWalkLine(int x, int y, int ex, int ey, Put put) {
  const int dx = ex > x ? ex - x : x - ex, dy = ey > y ? ey - y : y - ey;
  const int sx = ex < x ? -1 : 1, sy = ey < y ? -1 : 1;
  int e = 0;
  if (dx == 0) {
    for (int i = 0; i <= dy; ++i, y += sy) put(x, y);
  } else if (dy == 0) {
    for (int i = 0; i <= dx; ++i, x += sx) put(x, y);
  } else if (dy < dx) {
    // x moves every step: dx steps reach the end (the count also bounds the loop).
    for (int step = 0; step < dx && (x != ex || y != ey); ++step) {
      put(x, y);
      if (e < 0) {
        e += dx - dy;
        x += sx;
        y += sy;
      } else {
        e -= dy;
        x += sx;
      }
    }
  } else if (dx < dy) {
    for (int step = 0; step < dy && (x != ex || y != ey); ++step) {
      put(x, y);
      if (e > 0) {
        e += dx - dy;
        x += sx;
      } else {
        e += dx;
      }
      y += sy;
    }
  } else {
    while (x != ex) {
      put(x, y);
      x += sx;
      y += sy;
    }
  }
}
