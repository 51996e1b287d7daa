// The render-list node: a fixed header (drawing-order links, sort-tree children,
// colour, depth, type) followed by a payload whose layout depends on the type. Shared
// by the render list (render/) and the folders above it that queue whole objects (models
// 9, pictures 10): each registers its type's payload size and drawer, then queues its
// own entries with DzNewNode and fills the payload itself.
#pragma once

#include <cstddef>

#include "render/render.h"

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

// --- payloads, all eye space; each follows the header directly -----------------------------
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

// --- node types ------------------------------------------------------------------------------
// Draws one node at flush time, farthest first.
typedef void (*DzNodeDrawer)(DzNode* node);
// Installs the payload size and drawer of a type that a folder above render owns; types
// 1-8 and 11 are built in. Registering again replaces the entry.
void DzRegisterNodeType(int type, size_t payloadSize, DzNodeDrawer draw);
// Bytes of header plus payload of a type (types 4 and 5 keep the type-6 size); 0 for type
// 0, a type out of range, and a type nobody registered.
size_t DzNodeSize(int type);
// The drawer of a type; null where DzNodeSize is 0 and for the reserved types 4 and 5.
DzNodeDrawer DzNodeDrawerOf(int type);

// The payload of a node, read as the record of its type.
template <typename T>
inline T* DzNodePayload(DzNode* node) {
  return reinterpret_cast<T*>(node + 1);
}
template <typename T>
inline const T* DzNodePayload(const DzNode* node) {
  return reinterpret_cast<const T*>(node + 1);
}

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
