// The renderer's polygons: flat ones lit per pixel from their plane, and smooth ones
// (per-vertex normals) drawn as triangles whose corner lighting is blended by area
// weights. Both clip against the near distance, project, and test every pixel of the
// bounding box with the span test of triangulate/.
#include <cmath>

#include "image/image_internal.h"
#include "triangulate/triangulate.h"

namespace {

// --- work buffers (render thread) ------------------------------------------------------------------
// Camera-space points of one primitive, its near-clipped outline (at most twice as many
// points) and their pixel positions.
DzVector gCamera[IMAGE_MAX_POINTS];
DzVector gClipped[IMAGE_MAX_CLIPPED];
DzPoint2 gPixels[IMAGE_MAX_CLIPPED];

DzVector Sub(const DzVector& a, const DzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Unit length, or the zero vector for a zero one.
DzVector Unit(const DzVector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}

// Diffuse and highlight terms at a surface point with normal n, light offset l and view
// direction v (from the camera to the point): zero unless the light and the viewer are
// on the same side of the surface.
void LightTerms(const DzVector& n, const DzVector& l, const DzVector& v, float* diffuse, float* highlight) {
  *diffuse = 0;
  *highlight = 0;
  if (DzDot(&n, &l) * DzDot(&n, &v) >= 0) return;
  const DzVector un = Unit(n), ul = Unit(l), uv = Unit(v);
  *diffuse = std::fabs(DzDot(&un, &ul));
  const DzVector half = Unit(Sub(ul, uv));
  *highlight = std::pow(std::fabs(DzDot(&un, &half)), ImageGetState()->exponent);
}

// One channel: (specular x highlight + (diffuse weight x diffuse + ambient) x c / 255) x 255.
int Channel(int c, float diffuse, float highlight) {
  const ImageState& s = *ImageGetState();
  const float value = (s.specular * highlight + (s.diffuse * diffuse + s.ambient) * (float(c) * 0.003921569f)) * 255.0f;
  const int v = DzTruncHeld(value, 0, 255, 0);
  return v;
}

void PutLit(int x, int y, DzColor color, float diffuse, float highlight, float depth) {
  const ImageState& s = *ImageGetState();
  s.pixel(s.context, x, y, Channel(color.red, diffuse, highlight), Channel(color.green, diffuse, highlight),
          Channel(color.blue, diffuse, highlight), depth);
}

// The surface point under pixel (x, y): the ray from the camera through the pixel meets
// the plane, or (parallel) the polygon's centre stands in.
DzVector PixelPoint(int x, int y, const DzPlane& plane, const DzVector& centre, DzVector* ray) {
  const ImageState& s = *ImageGetState();
  *ray = {float(x - s.cx), float(s.cy - y), s.focal};
  const DzLine line = {{0, 0, 0}, *ray};
  DzVector p;
  if (!DzIntersectLinePlane(&p, &line, &plane)) p = centre;
  return p;
}

// Projects the clipped outline, clamps its box to the window and calls shade(x, y) for
// every covered pixel, polling before the polygon and before each pixel. 0 when aborted.
template <typename Shade>
int Raster(int count, Shade shade) {
  if (ImagePolled()) return 0;
  for (int i = 0; i < count; ++i) gPixels[i] = ImageProject(gClipped[i]);
  return ImageFill(count, gPixels, true, shade);
}

// The facing test: the normal looks away at point 0 or at point count / 2.
bool FacesAway(int count, const DzVector* points, const DzVector* normal) {
  const DzVector& eye = ImageGetState()->camera.position;
  const DzVector a = Sub(points[0], eye), b = Sub(points[count / 2], eye);
  return DzDot(normal, &a) > 0 || DzDot(normal, &b) > 0;
}

float TriangleWeight(const DzVector& p, const DzVector& a, const DzVector& b) {
  DzVector cross;
  const DzVector u = Sub(a, p), v = Sub(b, p);
  DzCross(&cross, &u, &v);
  return std::sqrt(DzDot(&cross, &cross));
}

// One smooth triangle: lighting terms at the unclipped corners, blended per pixel by the
// areas of the sub-triangles opposite each corner.
int SmoothTriangle(const DzVector* points, const DzVector* normals, DzColor color) {
  const ImageState& s = *ImageGetState();
  DzVector corners[3], cornerNormals[3];
  for (int i = 0; i < 3; ++i) {
    corners[i] = ImageToCamera(points[i]);
    cornerNormals[i] = ImageTurnToCamera(normals[i]);
  }
  int clippedCount;
  DzClipPolygonNear(&clippedCount, gClipped, 3, corners, s.nearDistance);
  if (clippedCount < 3) return 1;
  const DzVector light = ImageCameraLight();
  DzVector normal;
  DzPolygonNormal(&normal, 3, corners);
  // A triangle of no area has no plane to find its pixels' points on.
  if (DzDot(&normal, &normal) == 0) return 1;
  const DzPlane plane = {corners[0], normal};
  DzVector centre;
  DzAveragePoints(&centre, clippedCount, gClipped);
  float diffuse[3], highlight[3];
  for (int i = 0; i < 3; ++i) LightTerms(cornerNormals[i], Sub(light, corners[i]), corners[i], &diffuse[i], &highlight[i]);
  return Raster(clippedCount, [&](int x, int y) {
    DzVector ray;
    const DzVector p = PixelPoint(x, y, plane, centre, &ray);
    const float wa = TriangleWeight(p, corners[1], corners[2]), wb = TriangleWeight(p, corners[0], corners[2]),
                wc = TriangleWeight(p, corners[0], corners[1]);
    const float sum = wa + wb + wc;
    if (!(sum > 0)) return;
    if (!s.lighting) {
      s.pixel(s.context, x, y, color.red, color.green, color.blue, p.z);
      return;
    }
    const float d = (wa * diffuse[0] + wb * diffuse[1] + wc * diffuse[2]) / sum;
    const float h = (wa * highlight[0] + wb * highlight[1] + wc * highlight[2]) / sum;
    PutLit(x, y, color, d, h, p.z);
  });
}

}  // namespace

int DzImagePolygon(int count, const DzVector* points, DzColor color) {
  const ImageState& s = *ImageGetState();
  if (count < 3 || count > IMAGE_MAX_POINTS) return 1;
  for (int i = 0; i < count; ++i) gCamera[i] = ImageToCamera(points[i]);
  int clippedCount;
  DzClipPolygonNear(&clippedCount, gClipped, count, gCamera, s.nearDistance);
  if (clippedCount < 3) return 1;
  const DzVector light = ImageCameraLight();
  // No usable corner leaves the zero normal: no plane (the centre stands in for every
  // pixel) and no direct light (only the ambient term).
  DzVector normal;
  if (!DzPolygonNormal(&normal, count, gCamera)) normal = {0, 0, 0};
  const DzPlane plane = {gCamera[0], normal};
  DzVector centre;
  DzAveragePoints(&centre, clippedCount, gClipped);
  const int unlit = !s.lighting || s.depthTest == DZ_DEPTH_TEST_OFF;
  return Raster(clippedCount, [&](int x, int y) {
    DzVector ray;
    const DzVector p = PixelPoint(x, y, plane, centre, &ray);
    if (unlit) {
      s.pixel(s.context, x, y, color.red, color.green, color.blue, p.z);
      return;
    }
    float diffuse, highlight;
    LightTerms(normal, Sub(light, p), ray, &diffuse, &highlight);
    PutLit(x, y, color, diffuse, highlight, p.z);
  });
}

int DzImagePolygonFacing(int count, const DzVector* points, const DzVector* normal, DzColor color) {
  if (count < 1 || count > IMAGE_MAX_POINTS) return 1;
  if (FacesAway(count, points, normal)) return 1;
  return DzImagePolygon(count, points, color);
}

int DzImagePolygonSmooth(int count, const DzVector* points, const DzVector* normals, DzColor color) {
  if (count < 3 || count > IMAGE_MAX_POINTS) return 1;
  if (count == 3) return SmoothTriangle(points, normals, color);
  int triangles[IMAGE_MAX_POINTS - 2][3], triangleCount;
  if (!DzPolyg3ToTris(&triangleCount, triangles, count, points)) return 1;
  for (int t = 0; t < triangleCount; ++t) {
    const DzVector corners[3] = {points[triangles[t][0]], points[triangles[t][1]], points[triangles[t][2]]};
    const DzVector cornerNormals[3] = {normals[triangles[t][0]], normals[triangles[t][1]], normals[triangles[t][2]]};
    if (!SmoothTriangle(corners, cornerNormals, color)) return 0;
  }
  return 1;
}

int DzImagePolygonSmoothFacing(int count, const DzVector* points, const DzVector* normals, const DzVector* normal,
                               DzColor color) {
  if (count < 1 || count > IMAGE_MAX_POINTS) return 1;
  if (FacesAway(count, points, normal)) return 1;
  return DzImagePolygonSmooth(count, points, normals, color);
}
