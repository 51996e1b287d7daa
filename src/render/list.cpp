// The depth-sorted render list: nodes from the work areas, inserted into an unbalanced
// binary tree keyed on eye-space depth and threaded at the same time into a doubly
// linked drawing order (farthest first, equal depths in queuing order) by the depth sort,
// so that the flush needs no sort pass. Also the work-area allocations that queued nodes
// refer to.
#include <cstdint>

#include "render/depth_sort.h"
#include "render/render.h"

namespace {

// --- render list ---------------------------------------------------------------------------------
// Valid from DzClearRenderList (called by DzInitRenderState and DzSetEye) until the next
// one; the nodes live in the work areas that DzSetEye resets, the sort's index in heap
// memory kept from frame to frame. Render thread only.
DzDepthSort<DzListLinks> gList;
// Work-area requests of queued primitives refused since the list was last emptied.
int gDropped = 0;

}  // namespace

// The work areas hand out 4-byte units; a node holds pointers, so a block is padded
// and its start moved up to the pointer alignment. Memory taken from the main area must
// leave the flush reserve.
void* DzWorkAllocQueued(size_t size, size_t alignment) {
  const size_t pad = alignment > 4 ? alignment - 1 : 0;
  if (size > SIZE_MAX - pad - 3) return nullptr;
  void* block = DzWorkAllocLeaving(size + pad, DZ_FLUSH_RESERVE);
  if (!block) {
    ++gDropped;
    return nullptr;
  }
  if (pad == 0) return block;
  uintptr_t address = reinterpret_cast<uintptr_t>(block);
  address = (address + pad) & ~uintptr_t(alignment - 1);
  return reinterpret_cast<void*>(address);
}

// Asks for the array and the reserve together, then keeps only the array.
void* DzWorkMarkAllocQueued(DzWorkMark* mark, size_t size) {
  if (size > SIZE_MAX - DZ_FLUSH_RESERVE - 3) return nullptr;
  void* block = DzWorkMarkAlloc(mark, size + DZ_FLUSH_RESERVE);
  if (!block) {
    ++gDropped;
    return nullptr;
  }
  DzWorkRelease(*mark + ((size + 3) & ~size_t(3)));
  return block;
}

void DzClearRenderList() {
  DzDepthSortClear(&gList);
  gDropped = 0;
}

DzNode* DzFirstNode() { return gList.first; }

// A primitive gives up at its first refused request, so each refusal is one primitive
// (or one line of a text) missing from the frame.
int DzDroppedPrimitives() { return gDropped; }

DzNode* DzNewNode(int type, float depth) {
  const size_t size = DzNodeSize(type);
  if (size == 0) return nullptr;
  DzNode* node = static_cast<DzNode*>(DzWorkAllocQueued(size, alignof(DzNode)));
  if (!node) return nullptr;
  node->colour = {0, 0, 0};
  node->depth = depth;
  node->type = type;
  DzDepthSortInsert(&gList, DzListLinks(), node);
  return node;
}
