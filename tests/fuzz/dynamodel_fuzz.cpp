// libFuzzer target for the articulated-model loader: arbitrary bytes, cut into lines at
// '\n', are parsed twice: straight by ArLoadDynModelLines (long lines kept), and as a
// package through the registry (built twice, copied), so that package SURF parts, shared
// node trees and releases are exercised. A model that loads must keep its tree's
// invariants; it is posed in its first states, composed and drawn in all three variants
// into a small headless frame buffer, then released. Nothing may crash, hang or leak.
// Seed corpus: the test fixtures and the show's models.
#include <cstddef>
#include <cstdint>

#include "cache/cache.h"
#include "dynamodel/dynamodel.h"
#include "files/files.h"
#include "fuzz_library.h"
#include "fuzz_lines.h"
#include "render/render.h"

// Traps when the tree is not what the loader promises: indices in place, the root first,
// every parent earlier than its children, and every node in its parent's child list.
static void CheckModel(const ArDynModel& model) {
  if (model.nodeCount < 1 || model.root != model.nodes[0] || model.root->parent) __builtin_trap();
  for (int i = 0; i < model.nodeCount; i++) {
    const ArDynNode* node = model.nodes[i];
    if (node->index != i || node->stateCount < 0 || node->stateCount > AR_DYN_MAX_STATES) __builtin_trap();
    if (node->kind == AR_DYN_POLYGON && (node->vertexCount < 0 || (node->vertexCount > 0 && !node->vertices)))
      __builtin_trap();
    if (i == 0) continue;
    const ArDynNode* parent = node->parent;
    if (!parent || parent->index >= i) __builtin_trap();
    const ArDynNode* child = parent->firstChild;
    while (child && child != node) child = child->nextSibling;
    if (!child) __builtin_trap();
  }
}

static void Exercise(ArDynModel* model) {
  CheckModel(*model);
  const DzPosAtt eye = {{0, 5, -30}, {0, 0, 0}};
  const DzPosAtt pose = {{0, 0, 0}, {0x1000, 0x0800, 0x0400}};
  ArDynSetState(model, -1, 0);
  ArDynBlendStates(model, -1, 0, 1, 0.5f);
  DzSetEye(&eye);
  ArDynDrawShadow(model, &pose);
  ArDynDrawFaces(model, &pose);
  ArDynDraw(model, &pose);
  DzFlushRenderList();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartLibrary();
  FuzzLines lines(data, size);

  ArDynModel model;
  if (ArLoadDynModelLines(&model, lines.List()) == 1) {
    Exercise(&model);
    ArShareFreeDynamodel(&model);
  }

  if (!ArPushPackageScope()) return 0;
  if (DzPushSource()) {
    DzSetSourceLines(lines.List());
    ArDefinePackage("fuzz.dyn", int(lines.lines.size()));
    DzPopSource();
  }
  ArDynModel first, second, copy;
  if (ArPackageDynamodel(&first, "fuzz.dyn") == 1) {
    if (ArPackageDynamodel(&second, "fuzz.dyn") != 1) __builtin_trap();
    if (ArCopyDynModel(&copy, &first) != 1) __builtin_trap();
    Exercise(&copy);
    ArShareFreeDynamodel(&first);
    ArShareFreeDynamodel(&copy);
    ArShareFreeDynamodel(&second);
  }
  ArPopPackageScope();
  return 0;
}
