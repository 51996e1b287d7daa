// The 3D pipeline: render state (projection, eye, model transform and its stack, shadow
// frame, light, the per-frame work areas of memory/), visibility and near clipping, the
// depth-sorted render list with its nodes, the queued and immediate 3D primitives, the
// flush, shading, backdrop and ground grid. What render calls in the folders above it
// (node drawers, image renderer, hard copy, scene capture) is render/upcalls.h.
// Calls draw2d/, display/, math/ and memory/.
#pragma once

#include <cstddef>

#include "display/display.h"
#include "math/math.h"
#include "memory/memory.h"

// Results: queued 3D calls return 0 when queued or invisible and 1 when the work areas
// ran out; the transform stack returns 0, or 1 when full (push) or empty (pop); the mode
// setters 1 when set, 0 for a value that is not a mode.

struct DzProjection {
  int width, height;
  int centerX, centerY;
  float magX, magY;
  float nearZ, farZ;
};

// --- render state -------------------------------------------------------------------------------
// Resets every setting below and installs area as the main work area.
void DzInitRenderState(void* area, size_t size);

// Projection modes and shading modes.
enum { DZ_PROJ_PERSPECTIVE = 0, DZ_PROJ_ORTHO = 1 };
enum { DZ_SHADE_FLAT = 0, DZ_SHADE_LIT = 1 };
// Depth-test modes of the image renderer's writes (image/ keeps the switch; the 3D calls
// hand it the mode with each primitive): unconditional, or kept only when nearer.
enum { DZ_DEPTH_TEST_OFF = 0, DZ_DEPTH_TEST_ON = 1 };
// 1 when set, 0 (with a warning) for a value that is not one of the modes.
int DzSetProjectionMode(int mode);
int DzSetShadMode(int mode);
int DzSetOrthoDist(float distance);
// The projection of the whole drawing area (display/'s screen size) that frames start from.
void DzGetDefaultProjection(DzProjection* out);
void DzSetProjection(const DzProjection* projection);
void DzSetEye(const DzPosAtt* eye);
void DzSetLightPosition(const DzVector* position);
void DzSetModelTransform(const DzPosAtt* pose);
void DzResetModelTransform();
int DzPushTransform(const DzPosAtt* local);
int DzPopTransform();
void DzSetShadowFrame(const DzPosAtt* pose);

// --- read access for the drawing code ------------------------------------------------------------
struct DzRenderExtents {
  float left, right, top, bottom;  // half-widths of the view in units of x/z and y/z
};
const DzProjection* DzGetProjection();
const DzRenderExtents* DzGetExtents();
int DzGetProjectionMode();
float DzGetOrthoDist();
int DzGetShadMode();
const DzFrame* DzGetEyeFrame();
const DzFrame* DzGetModelFrame();
const DzFrame* DzGetModelToEye();
const DzFrame* DzGetShadowFrame();
const DzVector* DzGetLightPosition();
const DzVector* DzGetEyeLight();
int DzGetTransformDepth();
// A model point in eye space (the model-to-eye frame's rotation, then its position), and a
// model direction (rotation only).
DzVector DzEyePoint(const DzVector* point);
// DzEyePoint of each of count points.
void DzEyePoints(DzVector* out, int count, const DzVector* points);
DzVector DzEyeDirection(const DzVector* direction);

// --- visibility, near-plane clipping, projection ------------------------------------------------
// 1 when the eye-space points may be visible, 0 when all lie outside one plane of the view
// volume; crossesNear becomes 1 when a point is closer than the near distance. Dispatches
// on the projection mode.
int DzTestVisible(int* crossesNear, int count, const DzVector* points);
int DzTestVisiblePerspective(int* crossesNear, int count, const DzVector* points);
int DzTestVisibleOrtho(int* crossesNear, int count, const DzVector* points);
// The eight corners of a box; box[0] holds the minimum, box[1] the maximum of x, y and z.
int DzTestBoxVisible(int* crossesNear, const DzVector box[2]);
// The part of the segment with z > nearZ (flattened onto the plane when none is).
void DzClipSegmentNear(DzVector out[2], const DzVector in[2], float nearZ);
// The part of the polygon with z > nearZ; out must have room for 2 x count points.
void DzClipPolygonNear(int* outCount, DzVector* out, int count, const DzVector* in, float nearZ);
// Eye space to pixels (the ortho distance for z in orthographic mode), truncated toward zero.
void DzProjectPoint(DzPoint2* out, const DzVector* p);
// DzProjectPoint of each of count points.
void DzProjectPoints(DzPoint2* out, int count, const DzVector* p);
// A world radius at depth z in pixels along the axis of the given magnification.
int DzProjectRadius(float radius, float z, float magnification);

// --- render list ---------------------------------------------------------------------------------------
// A node: a fixed header (drawing-order links, sort-tree children, colour, depth, type)
// followed by a payload whose layout depends on the type. Models (9) and pictures (10)
// are queued whole by the folders that draw them, which register their type's payload
// size and drawer (render/upcalls.h), queue their own entries with DzNewNode and fill
// the payload themselves.
enum {
  DZ_NODE_POINT = 1,
  DZ_NODE_LINE = 2,
  DZ_NODE_SPHERE = 3,
  DZ_NODE_POLYGON = 6,
  DZ_NODE_MARKER = 7,
  DZ_NODE_TEXT = 8,
  DZ_NODE_SURF = 9,  // registered by surf/
  DZ_NODE_PICT = 10,  // registered by the picture renderer
  DZ_NODE_SMOOTH = 11,
  DZ_NODE_TYPES = 12  // size-table entries, indexed by type (0 unused)
};

struct DzNode {
  DzNode* prev;   // previous in drawing order (farther or equal depth)
  DzNode* next;   // next in drawing order (nearer or equal depth)
  DzNode* left;   // sort-tree child holding greater depths
  DzNode* right;  // sort-tree child holding smaller or equal depths
  DzColor colour;
  float depth;  // eye-space z; greater is farther
  int type;     // 1..11
};

// Payloads, all eye space; each follows the header directly.
struct DzPointPayload {  // 1
  DzVector point;
};
struct DzLinePayload {  // 2
  int crossesNear;
  DzVector points[2];
};
struct DzSpherePayload {  // 3
  DzVector centre;
  float radius;  // world units
};
struct DzPolygonPayload {  // 6, and the size of the reserved types 4 and 5
  int crossesNear;
  int count;
  DzVector* vertices;  // count points from the main work area
  int shaded;          // 1: lit from the normal at drawing time
  DzVector centre;
  DzVector normal;
};
struct DzMarkerPayload {  // 7
  DzVector point;
  int marker;
};
struct DzTextPayload {  // 8
  DzVector point;
  int alignH, alignV;
  int lineCount;
  char** lines;  // copied lines, ended by a null entry; null when the copy failed
};
struct DzSmoothPayload {  // 11
  int crossesNear;
  int count;
  DzVector centre;
  DzVector* vertices;  // count points
  DzVector* normals;   // count normals, one per vertex
};

// The payload of a node, read as the record of its type.
template <typename T>
inline T* DzNodePayload(DzNode* node) {
  return reinterpret_cast<T*>(node + 1);
}
template <typename T>
inline const T* DzNodePayload(const DzNode* node) {
  return reinterpret_cast<const T*>(node + 1);
}

// Bytes of header plus payload of a type (types 4 and 5 keep the type-6 size); 0 for type
// 0, a type out of range, and a type nobody registered.
size_t DzNodeSize(int type);
// Empties the list (the nodes stay in the work areas until DzSetEye resets them) and its
// count of dropped primitives.
void DzClearRenderList();
// Queued primitives dropped because the work areas ran out since the list was last
// emptied (DzSetEye starts each frame with an empty list).
int DzDroppedPrimitives();
// The farthest node; follow next for the drawing order. Null when empty.
DzNode* DzFirstNode();
// A node of the type inserted at the depth and linked into the list, colour black and
// payload unset; null when the work areas ran out.
DzNode* DzNewNode(int type, float depth);

// Work-area memory that a queued node is or refers to (the node itself, text copies):
// its start aligned to alignment (1, 2, 4 or 8), and refused when the main area would be
// left with less than the reserve that the flush needs for its own scratch. Null when
// exhausted.
void* DzWorkAllocQueued(size_t size, size_t alignment);
// The same for a DzWorkMarkAlloc-style array in the main area (vertex arrays), so that
// the caller can release it to the mark when the primitive turns out invisible.
void* DzWorkMarkAllocQueued(DzWorkMark* mark, size_t size);

// Bytes of the main work area kept free for the flush: projecting, near-clipping and
// screen-clipping a polygon at drawing time takes scratch memory, and a primitive that
// was queued must still be drawable when the queue side has used everything else. A
// whole model drawn at the flush takes about 70 bytes per vertex and face, so this keeps
// room for models of several hundred faces.
enum { DZ_FLUSH_RESERVE = 65536 };

// --- 3D primitives -------------------------------------------------------------------------------------

// Queued, drawn by the flush: 0 when queued or invisible, 1 when the work areas ran out.
int DzPoint3(const DzVector* point, DzColor color);
int DzLine3(const DzVector* p0, const DzVector* p1, DzColor color);
int DzSphere3(const DzVector* centre, float radius, DzColor color);
// Two-sided.
int DzPolygon3(int count, const DzVector* points, DzColor color);
// One-sided: dropped when the normal faces away; centre may be null (the vertex average).
int DzPolygon3Facing(int count, const DzVector* points, const DzVector* centre, const DzVector* normal,
                     DzColor color);
int DzPolygon3Smooth(int count, const DzVector* points, const DzVector* normals, DzColor color);
int DzMarker3(const DzVector* point, DzColor color, int marker);
// lines: null-terminated; they are copied.
int DzText3(const DzVector* point, const char* const* lines, DzColor color, int alignH, int alignV);
int DzText3(const DzVector* point, const char* text, DzColor color, int alignH, int alignV);

// Immediate: drawn into the frame buffer at once.
void DzPoint3Now(const DzVector* point, DzColor color);
void DzLine3Now(const DzVector* p0, const DzVector* p1, DzColor color);
void DzPolygon3Now(int count, const DzVector* points, DzColor color);
void DzMarker3Now(const DzVector* point, DzColor color, int marker);
void DzText3Now(const DzVector* point, const char* const* lines, DzColor color, int alignH, int alignV);
void DzText3Now(const DzVector* point, const char* text, DzColor color, int alignH, int alignV);
// The shape projected straight down onto the shadow frame's ground plane. The line
// always returns 1; the polygon 0, or 1 when the work areas ran out.
int DzShadowLine3(const DzVector* p0, const DzVector* p1, DzColor color);
int DzShadowPolygon3(int count, const DzVector* points, DzColor color);

// --- flush, shading, backdrop -----------------------------------------------------------------------
// Draws the render list farthest first; the list is kept.
void DzFlushRenderList();
// The lit colour of a surface point with the given normal (both eye space).
void DzShadeColor(DzColor* out, DzColor base, const DzVector* point, const DzVector* normal);
// Fills the drawing area with ground and sky, split at the current eye's horizon.
void DzDrawBackdrop(DzColor ground, DzColor sky);
// DzClearScreen, then DzDrawBackdrop: the same pixels, without clearing the rows that the
// ground and sky paint whole.
void DzClearToBackdrop(DzColor ground, DzColor sky);
void DzFillScreen(DzColor color);
// The horizon as a long screen segment x0, y0, x1, y1.
void DzHorizonLine(int segment[4]);
// The ground grid: blue lines every 500 units over 20000 x 20000 of the y = 0 plane, drawn at once.
void DzDrawGroundGrid();
