// The renderer's lines, dots and spheres: one depth per pixel (from the segment under
// the pixel, the dot's or the sphere's centre), no lighting, the colour as given.
#include <cmath>

#include "draw2d/draw2d.h"
#include "image/image_internal.h"

namespace {

// Depth of the camera-space segment a..b under pixel (x, y): where it meets the plane
// through the camera and the pixel's column (or its row, for segments steeper on the
// screen). A segment that is a point, or parallel to that plane, gives a's depth.
float SegmentDepth(const DzVector& a, const DzVector& b, int x, int y, bool byRow) {
  const ImageState& s = *ImageGetState();
  const float da = byRow ? a.y : a.x, db = byRow ? b.y : b.x;
  const float offset = byRow ? float(s.cy - y) : float(x - s.cx);
  const float d = db - da, dz = b.z - a.z;
  const float denominator = offset * dz - s.focal * d;
  if (std::fabs(d) < DzEpsilon && std::fabs(dz) < DzEpsilon) return a.z;
  if (denominator == 0) return a.z;
  const float t = (s.focal * da - offset * a.z) / denominator;
  return a.z + t * dz;
}

}  // namespace

// No visibility test comes first: a segment wholly behind the near distance is moved
// onto it by the clipper and drawn there.
int DzImageLine(const DzVector* p0, const DzVector* p1, DzColor color) {
  const ImageState& s = *ImageGetState();
  const DzVector camera[2] = {ImageToCamera(*p0), ImageToCamera(*p1)};
  DzVector clipped[2];
  DzClipSegmentNear(clipped, camera, s.nearDistance);
  if (!(clipped[0].z > 0) || !(clipped[1].z > 0)) return 1;
  DzPoint2 a, b;
  DzPoint2 savedA, savedB;
  DzGetClipWindow(&savedA, &savedB);
  DzSetClipWindow({s.x0, s.y0}, {s.x1, s.y1});
  const int visible = DzClipLine2(&a, &b, ImageProject(clipped[0]), ImageProject(clipped[1]));
  DzSetClipWindow(savedA, savedB);
  if (!visible) return 1;
  const bool byRow = std::fabs(clipped[1].y - clipped[0].y) > std::fabs(clipped[1].x - clipped[0].x);
  ImageWalkLine(a.x, a.y, b.x, b.y, [&](int x, int y) {
    s.pixel(s.context, x, y, color.red, color.green, color.blue, SegmentDepth(clipped[0], clipped[1], x, y, byRow));
  });
  return 1;
}

int DzImageDot(const DzVector* point, DzColor color) {
  const ImageState& s = *ImageGetState();
  const DzVector p = ImageToCamera(*point);
  if (p.z <= s.nearDistance) return 1;
  const DzPoint2 q = ImageProject(p);
  if (q.x < s.x0 || q.x >= s.x1 - 1 || q.y < s.y0 || q.y >= s.y1 - 1) return 1;
  for (int k = 0; k < 4; ++k) s.pixel(s.context, q.x + (k & 1), q.y + (k >> 1), color.red, color.green, color.blue, p.z);
  return 1;
}

int DzImageSphere(const DzVector* centre, float radius, DzColor color) {
  const ImageState& s = *ImageGetState();
  const DzVector c = ImageToCamera(*centre);
  if (c.z <= s.nearDistance) return 1;
  const DzPoint2 q = ImageProject(c);
  const float r = std::fabs(s.focal / c.z * radius);
  const int reach = DzTruncHeld(r, 0, 1 << 20, 0);
  if (q.x + reach < s.x0 || q.x - reach > s.x1 || q.y + reach < s.y0 || q.y - reach > s.y1) return 1;
  const int top = q.y - reach < s.y0 ? s.y0 : q.y - reach, bottom = q.y + reach > s.y1 ? s.y1 : q.y + reach;
  for (int y = top; y <= bottom; ++y) {
    const float dy = float(y - q.y);
    const int half = int(std::sqrt(std::fmax(r * r - dy * dy, 0.0f)));
    const int left = q.x - half < s.x0 ? s.x0 : q.x - half, right = q.x + half > s.x1 ? s.x1 : q.x + half;
    for (int x = left; x <= right; ++x) s.pixel(s.context, x, y, color.red, color.green, color.blue, c.z);
  }
  return 1;
}
