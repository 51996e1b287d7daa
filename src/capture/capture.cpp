// The capture's lists and the primitives that fill them: eye-space points go back to the
// world through the eye's pose (plus the offset), equal vertices and normals are shared,
// and each face is appended only once its index arrays are complete.
#include <cmath>
#include <cstring>

#include "capture/capture.h"
#include "memory/memory.h"
#include "render/upcalls.h"
#include "surf/surf.h"

namespace {

// --- capture state (render thread) ------------------------------------------------------------
// Valid from a begin call until DzFreeCapture. The switch is render's: the table below,
// installed while the capture is on.
DzCaptureState gCapture = {};

// Coordinates closer than this on every axis are one vertex (or normal).
constexpr float kSame = 0.0001f;

int HookLine(const DzVector* p0, const DzVector* p1, DzColor color) { return DzCaptureLine(p0, p1, color); }

const DzCaptureHooks kHooks = {HookLine, DzCapturePolygon, DzCapturePolygonFacing, DzCapturePolygonSmooth,
                               DzCapturePolygonSmoothFacing};

// The index of an equal entry of the list, or of a new one appended; -1 without memory.
int Store(DzCaptureEntry** head, DzCaptureEntry** last, int* count, const DzVector& p, int tag) {
  int index = 0;
  for (const DzCaptureEntry* e = *head; e; e = e->next, ++index)
    if (e->tag == tag && std::fabs(e->x - p.x) <= kSame && std::fabs(e->y - p.y) <= kSame &&
        std::fabs(e->z - p.z) <= kSame)
      return index;
  DzCaptureEntry* entry = static_cast<DzCaptureEntry*>(DzAlloc(sizeof(DzCaptureEntry)));
  if (!entry) return -1;
  *entry = {nullptr, p.x, p.y, p.z, tag};
  if (*last) (*last)->next = entry;
  else *head = entry;
  *last = entry;
  return (*count)++;
}

void FreeFace(DzCaptureFace* face) {
  DzFree(face->vertices);
  DzFree(face->normals);
  DzFree(face);
}

// Appends one face of count points (back to front when reversed) with normalCount normals:
// none, one for the face, or one per point (reversed along with the points). Nothing is
// appended unless every index was stored.
int AddFace(int kind, DzColor color, int count, const DzVector* points, int tag, int normalCount,
            const DzVector* normals, bool reversed) {
  if (count <= 0 || !points) return 1;
  DzCaptureFace* face = static_cast<DzCaptureFace*>(DzAlloc(sizeof(DzCaptureFace)));
  if (!face) return 0;
  *face = {nullptr, kind, 0, color, count, nullptr, normalCount, nullptr};
  face->vertices = static_cast<int*>(DzAlloc(size_t(count) * sizeof(int)));
  if (normalCount > 0) face->normals = static_cast<int*>(DzAlloc(size_t(normalCount) * sizeof(int)));
  bool complete = face->vertices && (normalCount == 0 || face->normals);
  for (int i = 0; complete && i < count; ++i) {
    face->vertices[i] = DzCaptureVertex(&points[reversed ? count - 1 - i : i], tag);
    complete = face->vertices[i] >= 0;
  }
  for (int i = 0; complete && i < normalCount; ++i) {
    face->normals[i] = DzCaptureNormal(&normals[reversed ? normalCount - 1 - i : i]);
    complete = face->normals[i] >= 0;
  }
  if (!complete) {
    FreeFace(face);
    return 0;
  }
  if (gCapture.lastFace) gCapture.lastFace->next = face;
  else gCapture.faces = face;
  gCapture.lastFace = face;
  gCapture.faceCount++;
  return 1;
}

// Counter-clockwise about the normal as given; anything else (clockwise, undecided) is
// turned round.
bool NeedsReversal(int count, const DzVector* points, const DzVector* normal) {
  return DzPolygonWinding(count, points, normal) != 2;
}

int Begin(const char* fileName, int format) {
  if (!fileName || strlen(fileName) > 255) return 0;
  DzFreeCapture();
  strcpy(gCapture.fileName, fileName);
  gCapture.offset = {0, 0, 0};
  gCapture.format = format;
  DzSetCaptureHooks(&kHooks);
  return 1;
}

}  // namespace

int DzBeginCaptureVrml(const char* fileName) { return Begin(fileName, DZ_CAPTURE_VRML); }

int DzBeginCaptureSurf(const char* fileName) { return Begin(fileName, DZ_CAPTURE_SURF); }

int DzSetCaptureOffset(const DzVector* offset) {
  if (offset) gCapture.offset = *offset;
  return 1;
}

const DzCaptureState* DzGetCapture() { return &gCapture; }

int DzCaptureIsOn() { return DzCaptureHooksOn() != nullptr; }

void DzStopCapture() { DzSetCaptureHooks(nullptr); }

void DzFreeCapture() {
  for (DzCaptureEntry *e = gCapture.vertices, *next; e; e = next) {
    next = e->next;
    DzFree(e);
  }
  for (DzCaptureEntry *e = gCapture.normals, *next; e; e = next) {
    next = e->next;
    DzFree(e);
  }
  for (DzCaptureFace *f = gCapture.faces, *next; f; f = next) {
    next = f->next;
    FreeFace(f);
  }
  gCapture = {};
}

int DzCaptureVertex(const DzVector* point, int tag) {
  DzVector world;
  DzFramePoint(&world, DzGetEyeFrame(), point);
  world = {world.x + gCapture.offset.x, world.y + gCapture.offset.y, world.z + gCapture.offset.z};
  return Store(&gCapture.vertices, &gCapture.lastVertex, &gCapture.vertexCount, world, tag);
}

int DzCaptureNormal(const DzVector* normal) {
  DzVector world;
  DzBodyToWorld(&world, DzGetEyeFrame(), normal);
  return Store(&gCapture.normals, &gCapture.lastNormal, &gCapture.normalCount, world, DZ_CAPTURE_FLAT);
}

int DzCaptureLine(const DzVector* p0, const DzVector* p1, DzColor color) {
  const DzVector points[2] = {*p0, *p1};
  return AddFace(DZ_CAPTURE_LINE, color, 2, points, DZ_CAPTURE_FLAT, 0, nullptr, false);
}

int DzCapturePolygon(int count, const DzVector* points, DzColor color) {
  return AddFace(DZ_CAPTURE_POLYGON, color, count, points, DZ_CAPTURE_FLAT, 0, nullptr, false) &&
         AddFace(DZ_CAPTURE_POLYGON, color, count, points, DZ_CAPTURE_FLAT, 0, nullptr, true);
}

int DzCapturePolygonFacing(int count, const DzVector* points, const DzVector* normal, DzColor color) {
  if (count <= 0 || !points) return 1;
  return AddFace(DZ_CAPTURE_POLYGON, color, count, points, DZ_CAPTURE_FLAT, 1, normal,
                 NeedsReversal(count, points, normal));
}

int DzCapturePolygonSmooth(int count, const DzVector* points, const DzVector* normals, DzColor color) {
  return AddFace(DZ_CAPTURE_POLYGON, color, count, points, DZ_CAPTURE_SMOOTH, count, normals, false) &&
         AddFace(DZ_CAPTURE_POLYGON, color, count, points, DZ_CAPTURE_SMOOTH, count, normals, true);
}

int DzCapturePolygonSmoothFacing(int count, const DzVector* points, const DzVector* normals, const DzVector* normal,
                                 DzColor color) {
  if (count <= 0 || !points) return 1;
  return AddFace(DZ_CAPTURE_POLYGON, color, count, points, DZ_CAPTURE_SMOOTH, count, normals,
                 NeedsReversal(count, points, normal));
}

int DzCapturePoint(const DzVector*, DzColor) { return 1; }
