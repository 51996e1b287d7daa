// Articulated models: a tree of nodes, each with one piece of geometry (a SURF part, a flat
// polygon or a line), a base pose relative to its parent, a pivot and numbered states
// (pose and visibility) that playback blends between. Loading the text format (files and
// package lines), the models' place in the share registry, state selection, composing the
// node transforms down the tree, and drawing. Calls cache/, surf/, render/, files/, math/,
// display/ (colours) and memory/ (DzAlloc). Render thread only.
//
// Results: loaders, copies, node creation, state calls and accessors return 1 on success
// and 0 on failure; the drawing calls return 0, or 1 when the work areas or the transform
// stack ran out (what could be drawn is drawn).
#pragma once

#include "display/display.h"
#include "math/math.h"
#include "surf/surf.h"

enum { AR_DYN_MAX_STATES = 64 };
// Node relations: how a node's rotation follows its parent.
enum {
  AR_DYN_DEP = 1,  // turns with its parent
  AR_DYN_IND = 2,  // its state attitude is a world attitude
  AR_DYN_TOP = 3,  // turns with the whole model, not with its parent
};
// Node geometry kinds.
enum { AR_DYN_SURF = 1, AR_DYN_POLYGON = 2, AR_DYN_LINE = 3 };

struct ArDynState {
  int visible;
  DzPosAtt pose;
};

struct ArDynNode {
  int index;      // position in the node table
  int nodeClass;  // CLA: stored for the model's users, not used by drawing
  ArDynNode* nextSibling;
  ArDynNode* parent;  // null for the root
  DzPosAtt basePose;  // relative to the parent
  DzVector pivot;     // in the node's geometry coordinates
  DzVector baseForward, baseUp;  // the base attitude's axes
  int relation;                  // AR_DYN_DEP, AR_DYN_IND or AR_DYN_TOP
  DzPosAtt currentPose;          // the state pose in use
  ArDynNode* firstChild;
  int visible;
  int kind;  // AR_DYN_SURF, AR_DYN_POLYGON or AR_DYN_LINE
  DzSurfModel surf;     // AR_DYN_SURF: shares the registered model's arrays
  int vertexCount;      // AR_DYN_POLYGON
  DzVector* vertices;   // AR_DYN_POLYGON: shared between copies of the model
  DzVector line[2];     // AR_DYN_LINE
  DzColor colour;       // polygon and line
  DzFrame world;        // the world transform, computed before every draw, with its sines
  int stateCount;
  ArDynState states[AR_DYN_MAX_STATES];
};

// A model header, held by value. Every holder owns its node table and nodes; the
// geometry (SURF parts, polygon vertex arrays) belongs to the registry entry.
struct ArDynModel {
  int id;  // -1 until the model enters the share registry
  int nodeCount;
  ArDynNode** nodes;  // indexed by node index
  ArDynNode* root;    // nodes[0]
};

// --- loading ---------------------------------------------------------------------------------------
// A model from a DYNAMODEL file, or from a null-terminated line list (a package's lines).
// FIL names are packages of the text being read, or files in the directory of the file
// being read (for a package, the file that carries it). On failure the model is left
// empty and nothing stays allocated or counted in the registry.
int ArLoadDynModel(ArDynModel* model, const char* path);
int ArLoadDynModelLines(ArDynModel* model, const char* const* lines);

// --- through the share registry -----------------------------------------------------------------------
// The file at path, parsed once: every load gets its own node tree sharing the geometry.
// 1, or 0 when the file fails to load.
int ArShareLoadDynamodel(ArDynModel* model, const char* path);
// The model of the package called name in the current package scope.
int ArPackageDynamodel(ArDynModel* model, const char* name);
// Gives up one user: frees the model's node tree, and the geometry with the last user (or
// at once for a model the registry does not hold). The header is cleared. Always 1.
int ArShareFreeDynamodel(ArDynModel* model);
// A further user of a registered model: its own node tree with every field of source, the
// geometry shared, counted as one more user in the registry. 0 when memory runs out or
// the source is not registered (nothing would own the geometry the copy shares).
int ArCopyDynModel(ArDynModel* destination, const ArDynModel* source);

// --- building ------------------------------------------------------------------------------------------
// Appends a node as the last child of the node at parent index (ignored for the first
// node, which becomes the root); *index receives the new node's index. The node takes the
// geometry as given (a SURF record by value, the vertex array itself), state count 0,
// current pose zero, relation DEP, visible, class 0. 0 when memory runs out or the
// parent index names no node.
int ArDynAddSurf(ArDynModel* model, int* index, const DzSurfModel* surf, int parent, const DzPosAtt* basePose,
                 const DzVector* pivot);
int ArDynAddPolygon(ArDynModel* model, int* index, int vertexCount, DzVector* vertices, DzColor colour,
                    int parent, const DzPosAtt* basePose, const DzVector* pivot);
int ArDynAddLine(ArDynModel* model, int* index, const DzVector line[2], DzColor colour, int parent,
                 const DzPosAtt* basePose, const DzVector* pivot);
// Appends a state to the node; 0 when the node has AR_DYN_MAX_STATES already.
int ArDynAddState(ArDynModel* model, int node, int visible, const DzPosAtt* pose);

// --- states ----------------------------------------------------------------------------------------------
// Node -1 means every node; a node without the state(s) keeps its pose and visibility.
// 0 for a bad node index or a negative state (and, for one node, a state it lacks).
int ArDynSetState(ArDynModel* model, int node, int state);
// Blends position linearly and attitude spherically from state a to b by blend (0..1);
// visible: a's flag up to 0.01, b's from 0.99, either's in between.
int ArDynBlendStates(ArDynModel* model, int node, int a, int b, float blend);

// --- composing and drawing ----------------------------------------------------------------------------
// Every node's world transform for the model placed at pose, parents before children.
void ArDynCompose(ArDynModel* model, const DzPosAtt* pose);
// Compose, then draw each visible node in index order under its world transform, on top of
// the current model transform: SURF parts as one depth-sorted item each, or face by face,
// or as ground shadows drawn at once (with polygons and lines flattened the same way).
int ArDynDraw(ArDynModel* model, const DzPosAtt* pose);
int ArDynDrawFaces(ArDynModel* model, const DzPosAtt* pose);
int ArDynDrawShadow(ArDynModel* model, const DzPosAtt* pose);

// --- node accessors -------------------------------------------------------------------------------------
// Each checks the node index against the node count (and the state index), 0 on failure.
int ArDynNodeCount(const ArDynModel* model);
int ArDynSetCurrentPose(ArDynModel* model, int node, const DzPosAtt* pose);
int ArDynGetCurrentPose(const ArDynModel* model, int node, DzPosAtt* pose);
int ArDynSetCurrentAttitude(ArDynModel* model, int node, const DzAttitude* attitude);
int ArDynGetCurrentAttitude(const ArDynModel* model, int node, DzAttitude* attitude);
// Setting the base pose refreshes the node's base forward and up vectors.
int ArDynSetBasePose(ArDynModel* model, int node, const DzPosAtt* pose);
int ArDynGetBasePose(const ArDynModel* model, int node, DzPosAtt* pose);
int ArDynSetVisible(ArDynModel* model, int node, int visible);
int ArDynGetVisible(const ArDynModel* model, int node, int* visible);
// Only AR_DYN_DEP, AR_DYN_IND and AR_DYN_TOP are taken.
int ArDynSetRelation(ArDynModel* model, int node, int relation);
int ArDynSetClass(ArDynModel* model, int node, int nodeClass);
int ArDynGetClass(const ArDynModel* model, int node, int* nodeClass);
// The transform of the last compose.
int ArDynGetWorld(const ArDynModel* model, int node, DzPosAtt* world);
int ArDynGetState(const ArDynModel* model, int node, int state, int* visible, DzPosAtt* pose);
