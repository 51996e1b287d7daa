// Playing an articulated model: its nodes take the poses of a state or a blend of two,
// their world transforms are composed down the tree from the object's pose, and every
// visible node draws its geometry under its transform (queued, face by face, or as a
// shadow drawn at once).
#include "dynamodel/dynamodel_internal.h"
#include "render/render.h"

// --- states -------------------------------------------------------------------------------------------------
static int SetNodeState(ArDynNode* node, int state) {
  if (state < 0 || state >= node->stateCount) return 0;
  node->visible = node->states[state].visible;
  node->currentPose = node->states[state].pose;
  return 1;
}

// Visibility changes only near the ends of a blend (0.01 and 0.99) and shows the node in
// between when either state does, so a part never vanishes in mid-move.
static int BlendNode(ArDynNode* node, int a, int b, float blend) {
  if (a < 0 || a >= node->stateCount || b < 0 || b >= node->stateCount) return 0;
  const ArDynState& from = node->states[a];
  const ArDynState& to = node->states[b];
  DzLerp(&node->currentPose.position, &from.pose.position, &to.pose.position, blend);
  DzSlerpAttitude(&node->currentPose.attitude, &from.pose.attitude, &to.pose.attitude, blend);
  if (blend <= 0.01f)
    node->visible = from.visible;
  else if (blend >= 0.99f)
    node->visible = to.visible;
  else
    node->visible = from.visible == 1 || to.visible == 1 ? 1 : 0;
  return 1;
}

int ArDynSetState(ArDynModel* model, int index, int state) {
  if (!model || state < 0) return 0;
  if (index != -1) {
    ArDynNode* node = ArDynNodeAt(model, index);
    return node ? SetNodeState(node, state) : 0;
  }
  for (int i = 0; i < model->nodeCount; i++) SetNodeState(model->nodes[i], state);
  return 1;
}

int ArDynBlendStates(ArDynModel* model, int index, int a, int b, float blend) {
  if (a == b) return ArDynSetState(model, index, a);
  if (!model || a < 0 || b < 0) return 0;
  if (index != -1) {
    ArDynNode* node = ArDynNodeAt(model, index);
    return node ? BlendNode(node, a, b, blend) : 0;
  }
  for (int i = 0; i < model->nodeCount; i++) BlendNode(model->nodes[i], a, b, blend);
  return 1;
}

// --- composition -------------------------------------------------------------------------------------------
// v turned by the rotation whose forward and up axes are given (right = up x forward).
static DzVector Turn(const DzVector& forward, const DzVector& up, const DzVector& v) {
  DzVector right;
  DzCross(&right, &up, &forward);
  return {v.x * right.x + v.y * up.x + v.z * forward.x, v.x * right.y + v.y * up.y + v.z * forward.y,
          v.x * right.z + v.y * up.z + v.z * forward.z};
}

static DzVector Add(const DzVector& a, const DzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Node indices grow down the tree (a parent is always created before its children), so
// index order composes every parent first and each child reads its parent's finished frame.
void ArDynCompose(ArDynModel* model, const DzPosAtt* pose) {
  if (!model || !pose) return;
  DzFrame object;
  DzFrameFromPose(&object, pose);
  for (int i = 0; i < model->nodeCount; i++) {
    ArDynNode* node = model->nodes[i];
    const DzFrame* parent = node->parent ? &node->parent->world : &object;

    // Position: the state offset in the base axes, then the whole in the parent's.
    DzVector local = Add(node->basePose.position, Turn(node->baseForward, node->baseUp, node->currentPose.position));
    DzVector q;
    DzBodyToWorld(&q, parent, &local);
    q = Add(q, parent->position);

    DzPosAtt world = {{0, 0, 0}, node->currentPose.attitude};
    if (node->relation != AR_DYN_IND) {
      DzVector forward, up;
      DzAttitudeToVectors(&forward, &up, &node->currentPose.attitude);
      forward = Turn(node->baseForward, node->baseUp, forward);
      up = Turn(node->baseForward, node->baseUp, up);
      const DzFrame* turn = node->relation == AR_DYN_TOP ? &object : parent;
      DzBodyToWorld(&forward, turn, &forward);
      DzBodyToWorld(&up, turn, &up);
      DzVectorsToAttitude(&world.attitude, &forward, &up);
    }
    // The pivot sits at q: geometry point x is drawn at q + R (x - pivot).
    DzFrameFromPose(&node->world, &world);
    DzVector pivot;
    DzBodyToWorld(&pivot, &node->world, &node->pivot);
    node->world.position = {q.x - pivot.x, q.y - pivot.y, q.z - pivot.z};
  }
}

// --- drawing -------------------------------------------------------------------------------------------------
enum { kQueued, kFaces, kShadow };

// Every shadow is black, whatever the colour of the part that casts it, as SURF parts' are.
const DzColor kShadowColour = {0, 0, 0};

static int DrawNode(const ArDynNode* node, int variant) {
  static const DzPosAtt identity = {{0, 0, 0}, {0, 0, 0}};
  switch (node->kind) {
    case AR_DYN_SURF:
      if (variant == kShadow) return DzDrawSurfShadow(&node->surf, &identity);
      return variant == kFaces ? DzQueueSurfFaces(&node->surf, &identity) : DzQueueSurf(&node->surf, &identity);
    case AR_DYN_POLYGON:
      if (node->vertexCount < 1) return 0;
      if (variant == kShadow) return DzShadowPolygon3(node->vertexCount, node->vertices, kShadowColour);
      return DzPolygon3(node->vertexCount, node->vertices, node->colour);
    case AR_DYN_LINE:
      // The shadow line reports 1 whatever happens: it is drawn at once and never runs out.
      if (variant == kShadow) return DzShadowLine3(&node->line[0], &node->line[1], kShadowColour), 0;
      return DzLine3(&node->line[0], &node->line[1], node->colour);
  }
  return 0;
}

static int Draw(ArDynModel* model, const DzPosAtt* pose, int variant) {
  if (!model || !pose) return 0;
  ArDynCompose(model, pose);
  int result = 0;
  for (int i = 0; i < model->nodeCount; i++) {
    const ArDynNode* node = model->nodes[i];
    if (node->visible != 1) continue;
    DzPosAtt world = {node->world.position, node->world.attitude};
    if (DzPushTransform(&world) != 0) {
      result = 1;
      continue;
    }
    if (DrawNode(node, variant) != 0) result = 1;
    DzPopTransform();
  }
  return result;
}

int ArDynDraw(ArDynModel* model, const DzPosAtt* pose) { return Draw(model, pose, kQueued); }
int ArDynDrawFaces(ArDynModel* model, const DzPosAtt* pose) { return Draw(model, pose, kFaces); }
int ArDynDrawShadow(ArDynModel* model, const DzPosAtt* pose) { return Draw(model, pose, kShadow); }
