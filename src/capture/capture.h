// The scene capture: while on, the 3D drawing hands its eye-space geometry here (through
// render's capture table), and it is kept in world coordinates as an indexed mesh of
// shared vertices, shared normals, and faces and lines with colours, for the writers of
// export/ to write. Calls surf/ (the winding test), render/ (the eye, and the upcall
// table, installed while the capture is on), math/ and memory/ (DzAlloc).
#pragma once

#include "math/math.h"
#include "render/render.h"

// Results: the setters and the begin calls return 1; the primitive captures 1, or 0 when
// memory ran out (their faces are then not added); DzCaptureVertex and DzCaptureNormal
// the 0-based index, or -1 when memory ran out.

enum { DZ_CAPTURE_VRML = 0, DZ_CAPTURE_SURF = 1 };
enum { DZ_CAPTURE_POLYGON = 0, DZ_CAPTURE_LINE = 1 };
// A vertex's tag: 1 when it belongs to a face with a normal per vertex, else 0. Vertices
// are shared only between entries of the same tag.
enum { DZ_CAPTURE_FLAT = 0, DZ_CAPTURE_SMOOTH = 1 };

// A vertex or normal: world coordinates (vertices plus the capture offset).
struct DzCaptureEntry {
  DzCaptureEntry* next;
  float x, y, z;
  int tag;
};

// A face or line. ordering is always 0: the winding follows the normal (or both windings
// are kept). normals is null when normalCount is 0; it holds one index for a one-sided
// face, one per vertex for a smooth one.
struct DzCaptureFace {
  DzCaptureFace* next;
  int kind;
  int ordering;
  DzColor colour;
  int vertexCount;
  int* vertices;
  int normalCount;
  int* normals;
};

// The lists in insertion order; everything is DzAlloc'd and lives until DzFreeCapture.
struct DzCaptureState {
  char fileName[256];
  int format;  // DZ_CAPTURE_VRML or _SURF, chosen by the begin call
  DzVector offset;
  DzCaptureEntry* vertices;
  DzCaptureEntry* lastVertex;
  int vertexCount;
  DzCaptureEntry* normals;
  DzCaptureEntry* lastNormal;
  int normalCount;
  DzCaptureFace* faces;
  DzCaptureFace* lastFace;
  int faceCount;
};

// --- begin and end ----------------------------------------------------------------------------------
// Empty the lists, keep the name, offset zero, choose the output format and switch the
// capture on; 0 (nothing changed) for a missing name or one longer than 255 characters.
int DzBeginCaptureVrml(const char* fileName);
int DzBeginCaptureSurf(const char* fileName);
// Added to every vertex captured from now on.
int DzSetCaptureOffset(const DzVector* offset);
// The capture as it stands (read by the writers).
const DzCaptureState* DzGetCapture();
// 1 from a begin call until DzStopCapture, else 0.
int DzCaptureIsOn();
// Switches the capture off; the lists stay.
void DzStopCapture();
// Frees the vertex, normal and face lists (the capture is left empty).
void DzFreeCapture();

// --- one primitive, eye space -------------------------------------------------------------------------
int DzCaptureLine(const DzVector* p0, const DzVector* p1, DzColor color);
// Two faces, the given order and the reverse.
int DzCapturePolygon(int count, const DzVector* points, DzColor color);
// One face, ordered to run counter-clockwise about the normal.
int DzCapturePolygonFacing(int count, const DzVector* points, const DzVector* normal, DzColor color);
int DzCapturePolygonSmooth(int count, const DzVector* points, const DzVector* normals, DzColor color);
int DzCapturePolygonSmoothFacing(int count, const DzVector* points, const DzVector* normals, const DzVector* normal,
                                 DzColor color);
// Points record nothing.
int DzCapturePoint(const DzVector* point, DzColor color);
int DzCaptureVertex(const DzVector* point, int tag);
int DzCaptureNormal(const DzVector* normal);
