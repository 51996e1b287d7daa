// The depth sort (render/depth_sort.h). Of two neighbours P, S of the drawing order (P
// drawn before S) one descends from the other: the one inserted later lies in the subtree
// of the earlier. So exactly one of After(P) and Before(S) is free, and a descent for a
// node that belongs between them ends there: a node's place in the order gives its place
// in the tree. The order gives it in a step or two from the node inserted last when nodes
// arrive sorted either way (where the tree is a chain and a descent takes as many steps as
// there are nodes), or at once before the first node or after the last; otherwise the
// node descends from the root. The first time a descent is long, the order is copied into
// the index, which finds every later place in O(log n) steps whatever the order of
// arrival. After a NaN depth, which breaks the order, or when the heap refuses the index,
// every node descends.
#include "render/depth_sort.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "memory/memory.h"

// A leaf holds a run of the order; a branch holds its children in order and the depth of
// each one's first entry.
enum { DZ_INDEX_FAN = 32, DZ_INDEX_HEIGHT = 16 };
struct DzDepthIndexBlock {
  int count;
  float depth[DZ_INDEX_FAN];    // a leaf's entries' depths; a branch's children's first depths
  intptr_t item[DZ_INDEX_FAN];  // a leaf's nodes; a branch's children (blocks)
};

namespace {

template <typename Handle>
intptr_t ItemOf(Handle node) {
  if constexpr (std::is_pointer_v<Handle>)
    return reinterpret_cast<intptr_t>(node);
  else
    return node;
}

template <typename Handle>
Handle HandleOf(intptr_t item) {
  if constexpr (std::is_pointer_v<Handle>)
    return reinterpret_cast<Handle>(item);
  else
    return Handle(item);
}

// Makes room for `more` blocks; false when the heap has no more.
bool IndexGrow(DzDepthIndex* index, int more) {
  int wanted = std::max(index->room, 16);
  while (wanted < index->count + more) {
    if (wanted > (1 << 24)) return false;
    wanted *= 2;
  }
  auto* grown = static_cast<DzDepthIndexBlock*>(DzAlloc(sizeof(DzDepthIndexBlock) * size_t(wanted)));
  if (!grown) return false;
  if (index->count > 0) std::memcpy(grown, index->blocks, sizeof(DzDepthIndexBlock) * size_t(index->count));
  DzFree(index->blocks);
  index->blocks = grown;
  index->room = wanted;
  return true;
}

inline bool IndexRoom(DzDepthIndex* index, int more) {
  return index->count + more <= index->room || IndexGrow(index, more);
}

// Adds an entry after the last of a block with room.
void IndexAppend(DzDepthIndexBlock* block, float depth, intptr_t item) {
  block->depth[block->count] = depth;
  block->item[block->count++] = item;
}

// Puts an entry at pos of block b. A full block first gives its upper half to a new block,
// returned (otherwise -1).
int IndexPutAt(DzDepthIndex* index, int b, int pos, float depth, intptr_t item) {
  constexpr int kKeep = DZ_INDEX_FAN / 2;
  DzDepthIndexBlock* block = &index->blocks[b];
  int split = -1;
  if (block->count == DZ_INDEX_FAN) {
    split = index->count++;
    DzDepthIndexBlock* upper = &index->blocks[split];
    upper->count = DZ_INDEX_FAN - kKeep;
    std::memcpy(upper->depth, block->depth + kKeep, sizeof(float) * (DZ_INDEX_FAN - kKeep));
    std::memcpy(upper->item, block->item + kKeep, sizeof(intptr_t) * (DZ_INDEX_FAN - kKeep));
    block->count = kKeep;
    if (pos > kKeep) {
      block = upper;
      pos -= kKeep;
    }
  }
  const size_t moved = size_t(block->count - pos);
  std::memmove(block->depth + pos + 1, block->depth + pos, sizeof(float) * moved);
  std::memmove(block->item + pos + 1, block->item + pos, sizeof(intptr_t) * moved);
  block->depth[pos] = depth;
  block->item[pos] = item;
  ++block->count;
  return split;
}

// Puts an entry of depth d (not NaN) right after the entries it is not drawn before;
// *prev: the entry it follows, unchanged when none does. A split block's new half goes
// into its parent beside it, and a split root gets a root above it. False, with the index
// unchanged, when the heap cannot hold the entry.
template <typename Links>
bool IndexPut(DzDepthIndex* index, float d, intptr_t item, intptr_t* prev) {
  // One block per level may split, and a root may be added.
  if (index->height + 1 >= DZ_INDEX_HEIGHT || !IndexRoom(index, index->height + 2)) return false;
  // A branch's entry goes into the last child whose first entry it passes, which holds the
  // entry it follows, or into the first child when there is none (it then comes first in
  // the whole order). So a branch never reads its first child's first depth, the only one
  // that changes once stored. Those it passes are a run from the start: six halvings,
  // unrolled into comparisons and adds, find where the run ends.
  int path[DZ_INDEX_HEIGHT], slot[DZ_INDEX_HEIGHT];
  int b = index->root, passed = 0;
  for (int level = index->height; level >= 0; --level) {
    const DzDepthIndexBlock& block = index->blocks[b];
    passed = level > 0;
#pragma GCC unroll 8
    for (int half = DZ_INDEX_FAN; half > 0; half /= 2)
      passed += passed + half <= block.count && !Links::GoesBefore(d, block.depth[passed + half - 1]) ? half : 0;
    if (level == 0) break;
    path[level] = b;
    slot[level] = passed - 1;
    b = int(block.item[passed - 1]);
  }
  if (passed > 0) *prev = index->blocks[b].item[passed - 1];
  int split = IndexPutAt(index, b, passed, d, item);
  for (int level = 1; split >= 0 && level <= index->height; ++level)
    split = IndexPutAt(index, path[level], slot[level] + 1, index->blocks[split].depth[0], split);
  if (split >= 0) {
    DzDepthIndexBlock& top = index->blocks[index->count];
    top.count = 0;
    IndexAppend(&top, index->blocks[index->root].depth[0], index->root);
    IndexAppend(&top, index->blocks[split].depth[0], split);
    index->root = index->count++;
    ++index->height;
  }
  return true;
}

// Fills the index with the drawing order (not empty, no NaN in it): full leaves, then
// levels of full branches, each holding the blocks of the level below in order, up to one
// root. False when the heap ran short.
template <typename Links>
bool IndexBuild(DzDepthSort<Links>* sort, const Links& links) {
  DzDepthIndex* index = &sort->index;
  index->count = index->height = 0;
  int from = 0;  // the first block of the level being filled
  auto add = [index, &from](float depth, intptr_t item) {
    if (index->count == from || index->blocks[index->count - 1].count == DZ_INDEX_FAN) {
      if (!IndexRoom(index, 1)) return false;
      index->blocks[index->count++].count = 0;
    }
    IndexAppend(&index->blocks[index->count - 1], depth, item);
    return true;
  };
  for (auto at = sort->first; at != Links::kNone; at = links.Next(at))
    if (!add(links.Depth(at), ItemOf(at))) return false;
  for (int below = from; index->count - below > 1; ++index->height) {
    from = index->count;
    for (int b = below; b < from; ++b)
      if (!add(index->blocks[b].depth[0], b)) return false;
    below = from;
  }
  index->root = index->count - 1;
  return true;
}

}  // namespace

template <typename Links>
void DzDepthSortClear(DzDepthSort<Links>* sort) {
  sort->root = sort->first = sort->tail = sort->last = Links::kNone;
  sort->mode = DZ_SORT_WALK;
  sort->index.count = 0;
}

template <typename Links>
void DzDepthSortFree(DzDepthSort<Links>* sort) {
  DzFree(sort->index.blocks);
  sort->index = DzDepthIndex();
  DzDepthSortClear(sort);
}

template <typename Links>
void DzDepthSortInsert(DzDepthSort<Links>* sort, const Links& links, typename Links::Handle node) {
  using Handle = typename Links::Handle;
  constexpr Handle kNone = Links::kNone;
  constexpr int kLongestWalk = 2, kLongestDescent = 64;
  const float depth = links.Depth(node);
  links.Prev(node) = links.Next(node) = links.Before(node) = links.After(node) = kNone;
  if (depth != depth) sort->mode = DZ_SORT_DESCEND;
  if (sort->root == kNone) {
    sort->root = sort->first = sort->tail = sort->last = node;
    return;
  }
  auto goesBefore = [&](Handle at) { return Links::GoesBefore(depth, links.Depth(at)); };

  // The neighbours in the drawing order the node goes between (either may be kNone);
  // found is false until they are known.
  Handle prev = kNone, next = kNone;
  bool found = false;
  if (sort->mode == DZ_SORT_WALK) {
    int steps = 0;
    if (goesBefore(sort->last)) {
      next = sort->last;
      prev = links.Prev(next);
      while (prev != kNone && goesBefore(prev) && ++steps <= kLongestWalk) {
        next = prev;
        prev = links.Prev(prev);
      }
    } else {
      prev = sort->last;
      next = links.Next(prev);
      while (next != kNone && !goesBefore(next) && ++steps <= kLongestWalk) {
        prev = next;
        next = links.Next(next);
      }
    }
    if (steps > kLongestWalk) {
      // Not near the last node; perhaps before the first or after the tail.
      if (goesBefore(sort->first)) {
        prev = kNone;
        next = sort->first;
      } else if (!goesBefore(sort->tail)) {
        prev = sort->tail;
        next = kNone;
      }
    }
    found = steps <= kLongestWalk || prev == kNone || next == kNone;
  } else if (sort->mode == DZ_SORT_INDEXED) {
    intptr_t before = ItemOf(kNone);
    if (IndexPut<Links>(&sort->index, depth, ItemOf(node), &before)) {
      found = true;
      prev = HandleOf<Handle>(before);
      next = prev != kNone ? links.Next(prev) : sort->first;
    } else {
      sort->mode = DZ_SORT_DESCEND;
    }
  }

  // Of P and S, the one whose child is free takes the node.
  bool asBefore = found && (prev == kNone || links.After(prev) != kNone);
  int descended = 0;
  if (!found) {
    Handle parent = kNone;
    for (Handle at = sort->root; at != kNone; ++descended) {
      parent = at;
      asBefore = goesBefore(at);
      at = asBefore ? links.Before(at) : links.After(at);
    }
    prev = asBefore ? links.Prev(parent) : parent;
    next = asBefore ? parent : links.Next(parent);
  }
  (asBefore ? links.Before(next) : links.After(prev)) = node;
  links.Prev(node) = prev;
  links.Next(node) = next;
  if (prev != kNone)
    links.Next(prev) = node;
  else
    sort->first = node;
  if (next != kNone)
    links.Prev(next) = node;
  else
    sort->tail = node;
  sort->last = node;

  // A descent that costs more than putting the node into the index: nodes arriving at two
  // places of the order in turn make every descent longer (the tree below one of them is
  // a chain), so the index takes all later nodes.
  if (descended > kLongestDescent && sort->mode == DZ_SORT_WALK)
    sort->mode = IndexBuild(sort, links) ? DZ_SORT_INDEXED : DZ_SORT_DESCEND;
}

// The kinds of node the library sorts.
template void DzDepthSortClear(DzDepthSort<DzListLinks>*);
template void DzDepthSortInsert(DzDepthSort<DzListLinks>*, const DzListLinks&, DzNode*);
template void DzDepthSortFree(DzDepthSort<DzListLinks>*);
template void DzDepthSortClear(DzDepthSort<DzFaceLinks>*);
template void DzDepthSortInsert(DzDepthSort<DzFaceLinks>*, const DzFaceLinks&, int);
template void DzDepthSortFree(DzDepthSort<DzFaceLinks>*);
