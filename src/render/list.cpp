// The depth-sorted render list: nodes from the work areas, inserted into an unbalanced
// binary tree keyed on eye-space depth and threaded at the same time into a doubly
// linked drawing order (farthest first, equal depths in queuing order), so that the
// flush needs no sort pass. Also the work-area allocations that queued nodes refer to.
#include <cstdint>

#include "render/node.h"

namespace {

// --- render list ---------------------------------------------------------------------------------
// Valid from DzClearRenderList (called by DzInitRenderState and DzSetEye) until the next
// one; the nodes live in the work areas that DzSetEye resets. Render thread only.
struct RenderList {
  DzNode* first;  // farthest node, the start of the drawing order
  DzNode* root;   // sort-tree root
  int dropped;    // work-area requests of queued primitives refused
};
RenderList gList = {nullptr, nullptr, 0};

// True when the main area still has the flush's reserve free.
bool KeepsReserve() {
  DzWorkMark mark;
  void* probe = DzWorkMarkAlloc(&mark, DZ_FLUSH_RESERVE);
  DzWorkRelease(mark);
  return probe != nullptr;
}

void LinkBefore(DzNode* node, DzNode* at) {
  node->next = at;
  node->prev = at->prev;
  if (at->prev)
    at->prev->next = node;
  else
    gList.first = node;
  at->prev = node;
}

void LinkAfter(DzNode* node, DzNode* at) {
  node->prev = at;
  node->next = at->next;
  if (at->next) at->next->prev = node;
  at->next = node;
}

}  // namespace

// The work areas hand out 4-byte units; a node holds pointers, so a block is padded
// and its start moved up to the pointer alignment. Memory taken from the main area must
// leave the flush reserve; if it does not, the block is given back (it was the last one
// taken from the main area, so resetting the used count undoes it exactly).
void* DzWorkAllocQueued(size_t size, size_t alignment) {
  const size_t pad = alignment > 4 ? alignment - 1 : 0;
  if (size > SIZE_MAX - pad - 3) return nullptr;
  const size_t usedBefore = DzWorkUsed();
  void* block = DzWorkAlloc(size + pad);
  if (block && DzWorkUsed() != usedBefore && !KeepsReserve()) {
    DzWorkRelease(usedBefore);
    block = nullptr;
  }
  if (!block) {
    ++gList.dropped;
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
    ++gList.dropped;
    return nullptr;
  }
  DzWorkRelease(*mark + ((size + 3) & ~size_t(3)));
  return block;
}

void DzClearRenderList() {
  gList.first = nullptr;
  gList.root = nullptr;
  gList.dropped = 0;
}

DzNode* DzFirstNode() { return gList.first; }

// A primitive gives up at its first refused request, so each refusal is one primitive
// (or one line of a text) missing from the frame.
int DzDroppedPrimitives() { return gList.dropped; }

// One descent: greater depths go left, smaller or equal ones right, so a node attached
// as a left child is drawn just before its parent and a right child just after it.
DzNode* DzNewNode(int type, float depth) {
  const size_t size = DzNodeSize(type);
  if (size == 0) return nullptr;
  DzNode* node = static_cast<DzNode*>(DzWorkAllocQueued(size, alignof(DzNode)));
  if (!node) return nullptr;
  node->prev = node->next = node->left = node->right = nullptr;
  node->colour = {0, 0, 0};
  node->depth = depth;
  node->type = type;
  if (!gList.root) {
    gList.root = gList.first = node;
    return node;
  }
  DzNode* at = gList.root;
  for (;;) {
    if (at->depth < depth) {
      if (!at->left) {
        at->left = node;
        LinkBefore(node, at);
        return node;
      }
      at = at->left;
    } else {
      if (!at->right) {
        at->right = node;
        LinkAfter(node, at);
        return node;
      }
      at = at->right;
    }
  }
}
