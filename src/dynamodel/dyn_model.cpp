// The in-memory articulated model: creating nodes and states, copying and freeing node
// trees, and the node accessors. Loading is dyn_load.cpp's, the registry dyn_share.cpp's.
#include <cstring>

#include "cache/cache.h"
#include "dynamodel/dynamodel_internal.h"
#include "memory/memory.h"

// Returns null for a null model or an index outside 0..nodeCount-1. Every accessor below goes
// through it, so a bad index makes them return 0 without touching anything.
ArDynNode* ArDynNodeAt(const ArDynModel* model, int index) {
  if (!model || index < 0 || index >= model->nodeCount) return nullptr;
  return model->nodes[index];
}

// The table doubles whenever the count reaches a power of two, so its capacity follows
// from the count and the header needs no field for it.
static int GrowTable(ArDynModel* model) {
  int count = model->nodeCount;
  // Only counts of zero or a power of two need a bigger table. For example, count 4 allocates 8
  // slots, counts 5 to 7 return at once, and count 8 allocates 16.
  if (count != 0 && (count & (count - 1)) != 0) return 1;
  // Past this count, doubling would overflow int.
  if (count > 0x3fffffff) return 0;
  int capacity = count == 0 ? 1 : count * 2;
  ArDynNode** table = static_cast<ArDynNode**>(DzAlloc(size_t(capacity) * sizeof(ArDynNode*)));
  if (!table) return 0;
  if (count > 0) memcpy(table, model->nodes, size_t(count) * sizeof(ArDynNode*));
  DzFree(model->nodes);
  model->nodes = table;
  return 1;
}

// A new node with the defaults, appended as the last child of parent (the root when the
// model is empty); null when memory runs out or the parent index names no node.
static ArDynNode* AddNode(ArDynModel* model, int kind, int parent, const DzPosAtt* basePose, const DzVector* pivot) {
  if (!model || !basePose || !pivot) return nullptr;
  ArDynNode* parentNode = nullptr;
  // The first node takes no parent and ignores the index given. Any later node fails unless parent
  // names an existing node.
  if (model->nodeCount > 0 && !(parentNode = ArDynNodeAt(model, parent))) return nullptr;
  if (!GrowTable(model)) return nullptr;
  ArDynNode* node = static_cast<ArDynNode*>(DzAlloc(sizeof(ArDynNode)));
  if (!node) return nullptr;
  memset(node, 0, sizeof *node);
  node->index = model->nodeCount;
  node->kind = kind;
  node->basePose = *basePose;
  node->pivot = *pivot;
  // The base axes are cached for ArDynCompose, which turns the state offset and attitude by them.
  // ArDynSetBasePose recomputes them.
  DzAttitudeToVectors(&node->baseForward, &node->baseUp, &basePose->attitude);
  node->relation = AR_DYN_DEP;
  node->visible = 1;
  node->colour = {255, 255, 255};
  node->parent = parentNode;
  if (parentNode) {
    // Walking to the end of the sibling list keeps children in creation order.
    ArDynNode** link = &parentNode->firstChild;
    while (*link) link = &(*link)->nextSibling;
    *link = node;
  } else {
    // Reached only for the first node, since a later node without a parent has already returned
    // null.
    model->root = node;
  }
  // The node's index equals its slot, because it was taken from nodeCount before the increment.
  model->nodes[model->nodeCount++] = node;
  return node;
}

static int Added(int* index, const ArDynNode* node) {
  if (!node) return 0;
  if (index) *index = node->index;
  return 1;
}

int ArDynAddSurf(ArDynModel* model, int* index, const DzSurfModel* surf, int parent, const DzPosAtt* basePose,
                 const DzVector* pivot) {
  if (!surf) return 0;
  ArDynNode* node = AddNode(model, AR_DYN_SURF, parent, basePose, pivot);
  // The SURF model is copied into the node, which now owns it. ArDynFreeAll releases it through
  // ArShareFreeSurf.
  if (node) node->surf = *surf;
  return Added(index, node);
}

int ArDynAddPolygon(ArDynModel* model, int* index, int vertexCount, DzVector* vertices, DzColor colour,
                    int parent, const DzPosAtt* basePose, const DzVector* pivot) {
  // Zero vertices may come with a null array. A positive count needs an array.
  if (vertexCount < 0 || (vertexCount > 0 && !vertices)) return 0;
  ArDynNode* node = AddNode(model, AR_DYN_POLYGON, parent, basePose, pivot);
  if (node) {
    node->vertexCount = vertexCount;
    // The node keeps the caller's array pointer itself. ArDynFreeAll frees it with DzFree, so the
    // caller must not free it as well.
    node->vertices = vertices;
    node->colour = colour;
  }
  return Added(index, node);
}

int ArDynAddLine(ArDynModel* model, int* index, const DzVector line[2], DzColor colour, int parent,
                 const DzPosAtt* basePose, const DzVector* pivot) {
  if (!line) return 0;
  ArDynNode* node = AddNode(model, AR_DYN_LINE, parent, basePose, pivot);
  if (node) {
    node->line[0] = line[0];
    node->line[1] = line[1];
    node->colour = colour;
  }
  return Added(index, node);
}

int ArDynAddState(ArDynModel* model, int index, int visible, const DzPosAtt* pose) {
  ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !pose || node->stateCount >= AR_DYN_MAX_STATES) return 0;
  // A node holds at most AR_DYN_MAX_STATES states; a further state is refused with 0.
  node->states[node->stateCount++] = {visible, *pose};
  return 1;
}

// --- copies and release ---------------------------------------------------------------------------------
void ArDynFreeTree(ArDynModel* model) {
  if (!model) return;
  // Only the nodes and the table are freed, not SURF parts or vertex arrays. Copies made by
  // ArDynCopyTree share that geometry, so they are released this way.
  for (int i = 0; i < model->nodeCount; i++) DzFree(model->nodes[i]);
  DzFree(model->nodes);
  memset(model, 0, sizeof *model);
  model->id = -1;
}

void ArDynFreeAll(ArDynModel* model) {
  if (!model) return;
  for (int i = 0; i < model->nodeCount; i++) {
    ArDynNode* node = model->nodes[i];
    // The geometry is released first, then the tree through ArDynFreeTree.
    if (node->kind == AR_DYN_SURF) ArShareFreeSurf(&node->surf);
    if (node->kind == AR_DYN_POLYGON) DzFree(node->vertices);
  }
  ArDynFreeTree(model);
}

// Nodes are created in index order, so every parent exists before its children, and
// appending each child to its parent in index order rebuilds the same sibling lists.
int ArDynCopyTree(ArDynModel* destination, const ArDynModel* source) {
  if (!destination || !source) return 0;
  ArDynModel copy = {source->id, 0, nullptr, nullptr};
  for (int i = 0; i < source->nodeCount; i++) {
    const ArDynNode* from = source->nodes[i];
    // The parent index is read from the source. For node 0 it is ignored, because the copy is
    // still empty.
    ArDynNode* node = AddNode(&copy, from->kind, from->parent ? from->parent->index : 0, &from->basePose,
                              &from->pivot);
    if (!node) {
      // On failure the destination is also left empty, with id -1, rather than unchanged.
      ArDynFreeTree(&copy);
      memset(destination, 0, sizeof *destination);
      destination->id = -1;
      return 0;
    }
    // The whole source node is copied over the new one. The links AddNode made in the copy are
    // saved first and restored after.
    ArDynNode* parent = node->parent;
    ArDynNode* child = node->firstChild;
    int index = node->index;
    *node = *from;
    node->index = index;
    node->parent = parent;
    node->firstChild = child;
    // The new node was just appended, so it is the last child of its parent. Any children come
    // later through AddNode.
    node->nextSibling = nullptr;
  }
  *destination = copy;
  return 1;
}

// --- accessors ---------------------------------------------------------------------------------------------
int ArDynNodeCount(const ArDynModel* model) { return model ? model->nodeCount : 0; }

int ArDynSetCurrentPose(ArDynModel* model, int index, const DzPosAtt* pose) {
  ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !pose) return 0;
  // The pose set here holds until the next ArDynSetState or ArDynBlendStates call for this node
  // overwrites it.
  node->currentPose = *pose;
  return 1;
}

int ArDynGetCurrentPose(const ArDynModel* model, int index, DzPosAtt* pose) {
  const ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !pose) return 0;
  *pose = node->currentPose;
  return 1;
}

int ArDynSetCurrentAttitude(ArDynModel* model, int index, const DzAttitude* attitude) {
  ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !attitude) return 0;
  node->currentPose.attitude = *attitude;
  return 1;
}

int ArDynGetCurrentAttitude(const ArDynModel* model, int index, DzAttitude* attitude) {
  const ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !attitude) return 0;
  *attitude = node->currentPose.attitude;
  return 1;
}

int ArDynSetBasePose(ArDynModel* model, int index, const DzPosAtt* pose) {
  ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !pose) return 0;
  node->basePose = *pose;
  // The cached base axes are recomputed so that the next ArDynCompose turns by the new attitude.
  DzAttitudeToVectors(&node->baseForward, &node->baseUp, &pose->attitude);
  return 1;
}

int ArDynGetBasePose(const ArDynModel* model, int index, DzPosAtt* pose) {
  const ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !pose) return 0;
  *pose = node->basePose;
  return 1;
}

int ArDynSetVisible(ArDynModel* model, int index, int visible) {
  ArDynNode* node = ArDynNodeAt(model, index);
  if (!node) return 0;
  // Any value is stored, but drawing shows the node only when visible is exactly 1.
  node->visible = visible;
  return 1;
}

int ArDynGetVisible(const ArDynModel* model, int index, int* visible) {
  const ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !visible) return 0;
  *visible = node->visible;
  return 1;
}

int ArDynSetRelation(ArDynModel* model, int index, int relation) {
  ArDynNode* node = ArDynNodeAt(model, index);
  // Only values from AR_DYN_DEP to AR_DYN_TOP are accepted. Anything else leaves the relation as
  // it was.
  if (!node || relation < AR_DYN_DEP || relation > AR_DYN_TOP) return 0;
  node->relation = relation;
  return 1;
}

int ArDynSetClass(ArDynModel* model, int index, int nodeClass) {
  ArDynNode* node = ArDynNodeAt(model, index);
  if (!node) return 0;
  node->nodeClass = nodeClass;
  return 1;
}

int ArDynGetClass(const ArDynModel* model, int index, int* nodeClass) {
  const ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !nodeClass) return 0;
  *nodeClass = node->nodeClass;
  return 1;
}

int ArDynGetWorld(const ArDynModel* model, int index, DzPosAtt* world) {
  const ArDynNode* node = ArDynNodeAt(model, index);
  if (!node || !world) return 0;
  *world = {node->world.position, node->world.attitude};
  return 1;
}

int ArDynGetState(const ArDynModel* model, int index, int state, int* visible, DzPosAtt* pose) {
  const ArDynNode* node = ArDynNodeAt(model, index);
  // The state index is checked against this node's own state count, which can differ from node to
  // node.
  if (!node || state < 0 || state >= node->stateCount || !visible || !pose) return 0;
  *visible = node->states[state].visible;
  *pose = node->states[state].pose;
  return 1;
}
