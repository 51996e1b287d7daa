// A placed terrain queued into the render list (its switched-on triangles, then its
// skirts, all one-sided, culled first by the bounding box), and the two queries that find
// the triangle under a world point: its height there, and an attitude that follows it.
#include "render/render.h"
#include "terrain/terrain.h"

namespace {

// Outward normals of the skirts, in skirt order.
const DzVector kSkirtNormals[DZ_SKIRTS] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};

// Queues the triangles row by row, x fastest, first before second; stops at the first
// primitive the work areas cannot hold. 0, or 1 when they ran out.
int QueueCells(const DzTerrain* t) {
  const int row = t->nx + 1;
  for (int i = 0; i < t->nz; i++) {
    for (int j = 0; j < t->nx; j++) {
      const DzTerrainPoint& c = t->points[j + i * row];
      if (c.firstOn && DzPolygon3Facing(3, c.first, &c.firstCentre, &c.firstNormal, c.firstColour)) return 1;
      if (c.secondOn && DzPolygon3Facing(3, c.second, &c.secondCentre, &c.secondNormal, c.secondColour)) return 1;
    }
  }
  return 0;
}

int QueueSkirts(const DzTerrain* t) {
  for (int side = 0; side < DZ_SKIRTS; side++) {
    const DzVector* quads = t->skirtQuads[side];
    if (!t->skirts[side] || !quads) continue;
    const int count = side == DZ_SKIRT_BOTTOM || side == DZ_SKIRT_LEFT ? t->nx : t->nz;
    for (int q = 0; q < count; q++)
      if (DzPolygon3Facing(4, quads + 4 * q, nullptr, &kSkirtNormals[side], t->skirtColours[side])) return 1;
  }
  return 0;
}

// --- queries -------------------------------------------------------------------------------------------------
// The triangle of the terrain under the world point (x, 0, z), in the terrain's own
// coordinates, and the point itself there (local). False when the point is not strictly
// inside the terrain's x-z extent.
bool TriangleAt(const DzVector** triangle, DzVector* local, float x, float z, const DzTerrain* t,
                const DzPosAtt* pose) {
  if (!t || !pose || !t->points) return false;
  DzFrame frame;
  DzFrameFromPose(&frame, pose);
  const DzVector offset = {x - pose->position.x, -pose->position.y, z - pose->position.z};
  DzWorldToBody(local, &frame, &offset);
  const float lx = local->x, lz = local->z;
  // Also false for cells of zero or negative size, which have no inside.
  if (!(lx > 0 && lx < t->sx * float(t->nx) && lz > 0 && lz < t->sz * float(t->nz))) return false;
  int j = int(lx / t->sx), i = int(lz / t->sz);
  // Rounding can put a point just inside the far edge into the cell beyond it.
  if (j >= t->nx) j = t->nx - 1;
  if (i >= t->nz) i = t->nz - 1;
  const DzTerrainPoint& cell = t->points[j + i * (t->nx + 1)];
  const float u = (lx - float(j) * t->sx) / t->sx, v = (lz - float(i) * t->sz) / t->sz;
  const bool second = cell.diagonal ? u + v < 1 : u > v;
  *triangle = second ? cell.second : cell.first;
  return true;
}

// (p2 - p1) x (p1 - p0), not normalised: upwards, with y = sx sz for any grid triangle.
DzVector RawNormal(const DzVector* p) {
  const DzVector a = {p[2].x - p[1].x, p[2].y - p[1].y, p[2].z - p[1].z};
  const DzVector b = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
  DzVector n;
  DzCross(&n, &a, &b);
  return n;
}

// The rise of the plane with normal n over a step (dx, dz); flat when the plane is
// vertical, which no grid triangle is.
float Rise(const DzVector& n, float dx, float dz) { return n.y != 0 ? -(n.x * dx + n.z * dz) / n.y : 0; }

}  // namespace

int DzDrawTerrain(const DzTerrain* terrain, const DzPosAtt* pose) {
  if (!terrain || !pose || !terrain->points) return 0;
  if (DzPushTransform(pose)) return 1;
  DzVector corners[8];
  for (int k = 0; k < 8; k++) corners[k] = DzEyePoint(&terrain->corners[k]);
  int crossesNear;
  int result = 0;
  if (DzTestVisible(&crossesNear, 8, corners)) result = QueueCells(terrain) || QueueSkirts(terrain);
  DzPopTransform();
  return result;
}

int DzTerrainHeightAt(float* height, float x, float z, const DzTerrain* terrain, const DzPosAtt* pose) {
  const DzVector* p;
  DzVector local;
  if (!TriangleAt(&p, &local, x, z, terrain, pose)) {
    if (height) *height = 0;
    return 0;
  }
  if (height) *height = p[0].y + Rise(RawNormal(p), local.x - p[0].x, local.z - p[0].z);
  return 1;
}

int DzTerrainOrientAt(DzVector* forward, DzVector* up, float x, float z, int heading, const DzTerrain* terrain,
                      const DzPosAtt* pose) {
  const DzVector* p;
  DzVector local;
  if (!TriangleAt(&p, &local, x, z, terrain, pose)) {
    if (forward) *forward = DzVector{-DzSin(heading), 0, DzCos(heading)};
    if (up) *up = DzVector{0, 1, 0};
    return 0;
  }
  DzFrame frame;
  DzFrameFromPose(&frame, pose);
  const DzVector n = RawNormal(p);
  // The heading relative to the terrain's own, as a level unit step lifted onto the plane.
  const int relative = heading - pose->attitude.heading;
  const float fx = -DzSin(relative), fz = DzCos(relative);
  const DzVector along = {fx, Rise(n, fx, fz), fz};
  if (forward) DzBodyToWorld(forward, &frame, &along);
  if (up) DzBodyToWorld(up, &frame, &n);
  return 1;
}
