// SURF polygon models: loading the text format into a model record (vertices, flat
// single-coloured faces, normals, orientation and colour grouping done at load time),
// the model's geometry helpers, and drawing a placed model through the render list,
// face by face, as a ground shadow, or for the image renderer and the scene capture.
// Calls files/ (line sources, words, block pool), math/, render/ and draw2d/.
#pragma once

#include "display/display.h"
#include "math/math.h"

// Results: the loaders return 1 when loaded and 0 on failure; queuing and drawing return
// 0, or 1 when the work areas or the transform stack ran out.

// One vertex: its position, its vertex normal (the given face normals around it) and
// whether it is smooth (the fifth word of its V line begins with 'R').
struct DzSurfVertex {
  DzVector position;
  DzVector normal;
  int smooth;
};

// One flat face. indices points into the model's shared index array; indices are 0-based
// and the closing repeat of the first vertex is not stored.
struct DzSurfFace {
  int normalGiven;  // 1 when the face's N line gave a non-zero normal
  DzColor colour;
  DzVector normal;  // unit outward normal, given or computed (zero when none can be)
  DzVector point;   // reference point for depth sorting and back-face tests
  int vertexCount;
  int* indices;
  int unshaded;  // 1: never lit (B line)
};

// A loaded model. The record belongs to the caller, the four arrays to the model (and
// to every copy of the record; the last user frees them with DzFreeSurf).
struct DzSurfModel {
  DzVector corners[8];  // bounding box: corner k takes max x if bit 0, max y if bit 1, max z if bit 2
  int* indices;         // every face's indices, one array
  int vertexCount;
  DzSurfVertex* vertices;  // file order
  DzSurfVertex* work;      // scratch, vertexCount entries: eye-space data while drawing
  int faceCount;
  DzSurfFace* faces;
};

// --- loading -----------------------------------------------------------------------------------
// 1 when loaded, 0 when the file cannot be opened or its text is not a valid model; on
// failure the record is left as it was and nothing stays allocated. Text that ends
// without a model-level E line prints "Warning : Missing END Directive" and gives an
// empty model (all counts 0, no arrays) with result 1.
int DzLoadSurfFile(DzSurfModel* model, const char* name);
// The same from a null-terminated array of lines (the caller keeps the lines).
int DzLoadSurfLines(DzSurfModel* model, const char* const* lines);
// Frees the four arrays and leaves an empty model.
void DzFreeSurf(DzSurfModel* model);

// --- geometry ------------------------------------------------------------------------------------
// Scales vertex positions, face points and the box by factor; normals stay as they are.
// The box keeps corner 0 the minimum and corner 7 the maximum for negative factors too.
void DzScaleSurf(DzSurfModel* model, float factor);
// The larger distance from the model origin to corner 0 or corner 7.
void DzSurfRadius(float* radius, const DzSurfModel* model);
// Orientation of a planar polygon about its unit normal: 2 counter-clockwise (the order
// the loader keeps), 1 clockwise, 0 undecided. A closing repeat of the first point is
// ignored. Needs no scratch memory.
int DzPolygonWinding(int count, const DzVector* points, const DzVector* normal);
// 1 when the world point, taken into the coordinates of the model placed at pose, lies in
// the box grown by margin on every side; else 0.
int DzPointInSurfBox(const DzSurfModel* model, const DzPosAtt* pose, const DzVector* point, float margin);

// --- drawing ---------------------------------------------------------------------------------------
// The pose places the model in the current model frame. Queued calls return 0 when
// queued or invisible, 1 when the work areas ran out.
// One render-list node for the whole model, drawn by DzDrawSurfEntry at the flush.
int DzQueueSurf(const DzSurfModel* model, const DzPosAtt* pose);
// Fills the model's faces back to front; frame is the model-to-eye frame, crossesNear
// whether the box reaches nearer than the near plane. Draws nothing when scratch runs out.
void DzDrawSurfEntry(const DzSurfModel* model, const DzFrame* frame, int crossesNear);
// One polygon node per visible face, so that faces of several models interleave by depth.
int DzQueueSurfFaces(const DzSurfModel* model, const DzPosAtt* pose);
// Fills the model's shadow on the shadow frame's ground plane at once, in black.
// 0, or 1 when the transform stack is full or scratch ran out.
int DzDrawSurfShadow(const DzSurfModel* model, const DzPosAtt* pose);
// Walks the visible faces for the image renderer and the scene capture (eye-space
// positions and vertex normals in the model's work array). 0, or 1 when scratch ran out.
int DzCaptureSurf(const DzSurfModel* model, const DzPosAtt* pose);
