// The depth sort of the render list and of a model's faces: an unbalanced binary tree
// threaded, while it is built, into a doubly linked drawing order from the greatest depth
// to the smallest, so that drawing needs no sort pass. The tree is exactly the one that
// inserting every node with a descent from the root builds; a new node's place is found
// from the node inserted last when nodes arrive sorted, otherwise from buckets of depth
// while they hold few nodes each, and otherwise in a balanced index of the drawing order,
// so that no order of arrival makes an insertion cost more than O(log n) steps. A long
// order's nodes may wait a few arrivals to be inserted, while the memory their places
// lie in is fetched.
#pragma once

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "memory/memory.h"

// Links describe one kind of sort node (see the render list and surf/surf_draw.cpp):
//   Handle, kNone          how nodes are named (a pointer, an index) and "no node"
//   Prev(h), Next(h)       references to the drawing-order links
//   Before(h), After(h)    references to the tree children whose subtrees are drawn
//                          before and after the node
//   Depth(h)               the sort key
//   GoesBefore(d, at)      whether a new node of depth d descends into the Before
//                          subtree of a node of depth at; it decides equal depths

// --- the buckets -----------------------------------------------------------------------------------
// Where nodes go when they arrive in no order but their depths are spread out: a range of
// depths cut into equal buckets, about four per node (a power of two of them), so that
// most hold one node or none. A bit per bucket says it holds a node, in three levels, so
// that the nearest such bucket before any other is found in a few steps; for each one the
// last of its nodes in the drawing order is kept. Buckets follow the drawing order, so a
// node whose bucket is empty goes right after that last node of the nearest bucket before
// it, and a node whose bucket holds some is placed by a walk back from its last. When a
// walk would be long (depths crowd, or lie far outside the range) the sort turns to the
// index below for the rest of its nodes. Heap memory, kept with the index.
enum { DZ_BUCKETS_MAX = 1 << 18, DZ_BUCKETS_LONGEST_WALK = 8 };

template <typename Handle>
struct DzDepthBuckets {
  uint64_t* bits = nullptr;                    // bit b % 64 of bits[b / 64]: bucket b holds a node
  uint64_t words[DZ_BUCKETS_MAX / 4096] = {};  // bit w % 64 of words[w / 64]: bits[w] is not 0
  uint64_t groups = 0;                         // bit g: words[g] is not 0
  Handle* last = nullptr;                      // last[b]: the last node of bucket b, if it holds one
  int room = 0;                                // buckets allocated
  float top = 0, scale = 0;                    // the bucket of depth d: (top - d) * scale, clamped
  float lastBucket = 0;                        // to the buckets in use, 0 .. lastBucket
  // The range of the finite depths at the ends of the order and the number of nodes placed
  // since the buckets were last set up: the range and the size of the next setup.
  float seenHigh = 0, seenLow = 0;
  int seen = 0;
  int setUpWith = 0;  // the nodes of the order at the last setup
};

// --- the index -------------------------------------------------------------------------------------
// The drawing order a second time, as a B+ tree of (depth, node) pairs in heap memory beside
// the work areas, which hold exactly the nodes they would without it. Leaves hold runs of
// the order and link to the next leaf; a branch holds its children and the depth of each
// child's first entry. The sort's owner keeps it, usually for the program's life, so that
// its memory is reused frame after frame. Render thread only.
enum { DZ_INDEX_LEAF = 32, DZ_INDEX_FAN = 32, DZ_INDEX_HEIGHT = 16 };

template <typename Handle>
struct DzDepthIndex {
  struct Leaf {
    int count, next;  // next: the following leaf of the order, -1 for none
    // Bit i: the After child of node i is free, so a node that goes right after it in the
    // order becomes that child (otherwise the Before child of the node after it).
    uint32_t afterFree;
    float depth[DZ_INDEX_LEAF];
    Handle node[DZ_INDEX_LEAF];
  };
  struct Branch {
    int count;
    float first[DZ_INDEX_FAN];  // first[i]: the depth of child i's first entry; first[0]: empty
    int child[DZ_INDEX_FAN];
  };
  Leaf* leaves = nullptr;
  Branch* branches = nullptr;
  int leafCount = 0, leafRoom = 0, branchCount = 0, branchRoom = 0;
  int root = 0, height = 0;  // height: branch levels above the leaves
  int lastLeaf = 0, lastPos = 0;  // where the entry inserted last lies
  DzDepthBuckets<Handle> buckets;  // tried before the tree
};

// The neighbours a new entry was put between in the order: p drawn before it, s after, kNone
// at either end of the order; afterP: the entry's node becomes p's After child (otherwise
// s's Before child).
template <typename Handle>
struct DzDepthNeighbours {
  Handle p, s;
  bool afterP;
};

// Gives the heap memory back; the index is then empty.
template <typename Handle>
void DzDepthIndexFree(DzDepthIndex<Handle>* index) {
  DzFree(index->leaves);
  DzFree(index->branches);
  DzFree(index->buckets.bits);
  DzFree(index->buckets.last);
  *index = DzDepthIndex<Handle>();
}

template <typename Handle>
void DzDepthIndexClear(DzDepthIndex<Handle>* index) {
  index->leafCount = index->branchCount = 0;
  index->root = index->height = 0;
}

// Makes room for room records in *pool, which holds used of them; false when the heap has
// no more.
template <typename T>
bool DzDepthIndexGrow(T** pool, int* capacity, int used, int room) {
  if (used + room <= *capacity) return true;
  int wanted = *capacity < 16 ? 16 : *capacity;
  while (wanted < used + room) {
    if (wanted > (1 << 28)) return false;
    wanted *= 2;
  }
  T* grown = static_cast<T*>(DzAlloc(sizeof(T) * size_t(wanted)));
  if (!grown) return false;
  if (used > 0) std::memcpy(grown, *pool, sizeof(T) * size_t(used));
  DzFree(*pool);
  *pool = grown;
  *capacity = wanted;
  return true;
}

// Slots of a leaf or branch that hold no depth (and a branch's first slot) hold minus
// infinity, which a node of finite depth never passes under either rule of the sort.
template <int kSlots>
void DzDepthIndexEmpty(float (&depths)[kSlots], int from) {
  for (int i = from; i < kSlots; ++i) depths[i] = -INFINITY;
}

// Moves the upper half of a full leaf's or branch's count, depths and items (nodes,
// children) to the start of an unused one, and marks the slots they leave empty.
template <int kSlots, typename Item>
void DzDepthIndexMoveHalf(int* count, float (&depths)[kSlots], Item (&items)[kSlots], int* toCount,
                          float (&toDepths)[kSlots], Item (&toItems)[kSlots]) {
  constexpr int kKeep = kSlots / 2;
  std::memcpy(toDepths, depths + kKeep, sizeof(float) * (kSlots - kKeep));
  std::memcpy(toItems, items + kKeep, sizeof(Item) * (kSlots - kKeep));
  DzDepthIndexEmpty(toDepths, kSlots - kKeep);
  DzDepthIndexEmpty(depths, kKeep);
  *count = kKeep;
  *toCount = kSlots - kKeep;
}

// How many of slots 1 .. 31 of a leaf or branch, in drawing order, a node of finite depth d
// is not drawn before. The predicate holds for a run of them from slot 1 on (empty slots
// hold minus infinity), so five halvings find where the run ends: each probe a comparison
// and a conditional add, which the compiler makes without a branch, so that shuffled
// nodes cost no wrong guesses. A branch's child j holds the node when j slots pass.
template <typename Links>
int DzDepthIndexPassedAfterFirst(const float (&depths)[DZ_INDEX_LEAF], float d) {
  static_assert(DZ_INDEX_LEAF == 32 && DZ_INDEX_FAN == 32, "five halvings cover slots 1 to 31");
  int passed = 0;
  for (int half = 16; half > 0; half /= 2) passed += Links::GoesBefore(d, depths[passed + half]) ? 0 : half;
  return passed;
}

// How many entries of a leaf, in drawing order, a node of finite depth d is not drawn
// before: the run of them that passes starts at slot 0.
template <typename Links>
int DzDepthIndexPassed(const float (&depths)[DZ_INDEX_LEAF], float d) {
  const int after = DzDepthIndexPassedAfterFirst<Links>(depths, d);
  return Links::GoesBefore(d, depths[0]) ? 0 : after + 1;
}

// The neighbours of a new entry that goes at pos of a leaf: an entry lands first in a leaf
// only when it comes first in the whole order, so nothing lies before the leaf then.
template <typename Links>
void DzDepthIndexNeighbours(const DzDepthIndex<typename Links::Handle>* index, int leafAt, int pos,
                            DzDepthNeighbours<typename Links::Handle>* out) {
  const auto& leaf = index->leaves[leafAt];
  out->p = pos > 0 ? leaf.node[pos - 1] : Links::kNone;
  out->afterP = pos > 0 && (leaf.afterFree >> (pos - 1) & 1u);
  if (pos < leaf.count)
    out->s = leaf.node[pos];
  else if (leaf.next >= 0)
    out->s = index->leaves[leaf.next].node[0];
  else
    out->s = Links::kNone;
}

// Writes the entry at pos of a leaf with room, moving the ones from pos on up by one. The
// new node's After child is free; the one before it has its After child taken now, if it
// was free.
template <typename Handle>
void DzDepthIndexPut(typename DzDepthIndex<Handle>::Leaf* leaf, int pos, float d, Handle node) {
  for (int i = leaf->count; i > pos; --i) {
    leaf->depth[i] = leaf->depth[i - 1];
    leaf->node[i] = leaf->node[i - 1];
  }
  leaf->depth[pos] = d;
  leaf->node[pos] = node;
  const uint64_t bits = leaf->afterFree;
  const uint64_t below = bits & ((uint64_t(1) << pos) - 1), above = (bits >> pos) << (pos + 1);
  leaf->afterFree = uint32_t((below | above | uint64_t(1) << pos) & ~(uint64_t(1) << pos >> 1));
  ++leaf->count;
}

// Where the node goes when that is next to the entry inserted last, in the same leaf, and
// the leaf has room: nodes that arrive sorted either way, the common case, need no descent
// then. -1 otherwise.
template <typename Links>
int DzDepthIndexBesideLast(const DzDepthIndex<typename Links::Handle>* index, float d) {
  const auto& leaf = index->leaves[index->lastLeaf];
  const int at = index->lastPos;
  if (leaf.count == DZ_INDEX_LEAF) return -1;
  if (Links::GoesBefore(d, leaf.depth[at])) {
    // Leaf 0 is the first of the order: splits only add leaves after the one split.
    if (at > 0) return Links::GoesBefore(d, leaf.depth[at - 1]) ? -1 : at;
    return index->lastLeaf == 0 ? 0 : -1;
  }
  if (at + 1 < leaf.count) return Links::GoesBefore(d, leaf.depth[at + 1]) ? at + 1 : -1;
  if (leaf.next < 0 || Links::GoesBefore(d, index->leaves[leaf.next].depth[0])) return at + 1;
  return -1;
}

// Puts node (of finite depth d) in its place in the order of a built index and tells its
// neighbours; false, with the index unchanged, when the heap cannot hold it.
template <typename Links>
bool DzDepthIndexInsert(DzDepthIndex<typename Links::Handle>* index, float d, typename Links::Handle node,
                        DzDepthNeighbours<typename Links::Handle>* out) {
  using Handle = typename Links::Handle;
  using Leaf = typename DzDepthIndex<Handle>::Leaf;
  using Branch = typename DzDepthIndex<Handle>::Branch;
  const int beside = DzDepthIndexBesideLast<Links>(index, d);
  if (beside >= 0) {
    DzDepthIndexNeighbours<Links>(index, index->lastLeaf, beside, out);
    DzDepthIndexPut(&index->leaves[index->lastLeaf], beside, d, node);
    index->lastPos = beside;
    return true;
  }
  // An insertion splits at most one leaf and one branch per level, and may add a root.
  if (index->height + 2 > DZ_INDEX_HEIGHT ||
      !DzDepthIndexGrow(&index->leaves, &index->leafRoom, index->leafCount, 1) ||
      !DzDepthIndexGrow(&index->branches, &index->branchRoom, index->branchCount, index->height + 2))
    return false;

  // The descent goes into the last child whose first entry the node is not drawn before
  // (the first child when there is none), so an entry lands first in a leaf only when it
  // comes first in the whole order: the first depth of a child never changes once stored.
  int path[DZ_INDEX_HEIGHT], slot[DZ_INDEX_HEIGHT];
  int at = index->root;
  for (int level = index->height; level > 0; --level) {
    const Branch& branch = index->branches[at];
    const int j = DzDepthIndexPassedAfterFirst<Links>(branch.first, d);
    path[level] = at;
    slot[level] = j;
    at = branch.child[j];
  }
  int leafAt = at;
  Leaf* leaf = &index->leaves[leafAt];
  int pos = DzDepthIndexPassed<Links>(leaf->depth, d);
  DzDepthIndexNeighbours<Links>(index, leafAt, pos, out);

  // A full leaf gives its upper half to a new leaf after it; the entry goes into the half
  // that holds its place, never first in the new one.
  int split = -1;
  float splitFirst = 0;
  if (leaf->count == DZ_INDEX_LEAF) {
    split = index->leafCount++;
    Leaf& upper = index->leaves[split];
    DzDepthIndexMoveHalf(&leaf->count, leaf->depth, leaf->node, &upper.count, upper.depth, upper.node);
    upper.afterFree = leaf->afterFree >> leaf->count;
    leaf->afterFree &= (1u << leaf->count) - 1;
    upper.next = leaf->next;
    leaf->next = split;
    splitFirst = upper.depth[0];
    if (pos > leaf->count) {
      pos -= leaf->count;
      leaf = &upper;
      leafAt = split;
    }
  }
  DzDepthIndexPut(leaf, pos, d, node);
  index->lastLeaf = leafAt;
  index->lastPos = pos;

  // The new child goes up beside the one it split from, splitting full branches the same
  // way; a split root gets a new root above it.
  for (int level = 1; split >= 0; ++level) {
    if (level > index->height) {
      const int top = index->branchCount++;
      Branch& branch = index->branches[top];
      branch.count = 2;
      branch.child[0] = index->root;
      branch.child[1] = split;
      DzDepthIndexEmpty(branch.first, 0);
      branch.first[1] = splitFirst;
      index->root = top;
      index->height = level;
      break;
    }
    Branch* branch = &index->branches[path[level]];
    int place = slot[level] + 1;
    int upperAt = -1;
    float upperFirst = 0;
    if (branch->count == DZ_INDEX_FAN) {
      upperAt = index->branchCount++;
      Branch& upper = index->branches[upperAt];
      DzDepthIndexMoveHalf(&branch->count, branch->first, branch->child, &upper.count, upper.first, upper.child);
      upperFirst = upper.first[0];
      upper.first[0] = -INFINITY;
      if (place > branch->count) {
        place -= branch->count;
        branch = &upper;
      }
    }
    for (int i = branch->count; i > place; --i) {
      branch->first[i] = branch->first[i - 1];
      branch->child[i] = branch->child[i - 1];
    }
    branch->first[place] = splitFirst;
    branch->child[place] = split;
    ++branch->count;
    split = upperAt;
    splitFirst = upperFirst;
  }
  return true;
}

// --- bucket operations -----------------------------------------------------------------------------
// The bucket of depth d (not NaN): later buckets never hold greater depths, so that the
// buckets follow the drawing order; depths beyond the range go to the end buckets.
template <typename Handle>
int DzBucketOf(const DzDepthBuckets<Handle>& buckets, float d) {
  const float at = (buckets.top - d) * buckets.scale;  // infinite for infinite d, never NaN
  return int(std::min(std::max(at, 0.0f), buckets.lastBucket));
}

template <typename Handle>
bool DzBucketHolds(const DzDepthBuckets<Handle>& buckets, int b) {
  return buckets.bits[b >> 6] >> (b & 63) & 1u;
}

// Marks bucket b as holding node, its only node so far.
template <typename Handle>
__attribute__((always_inline)) inline void DzBucketMark(DzDepthBuckets<Handle>* buckets, int b, Handle node) {
  uint64_t& bits = buckets->bits[b >> 6];
  if (bits == 0) {
    buckets->words[b >> 12] |= uint64_t(1) << (b >> 6 & 63);
    buckets->groups |= uint64_t(1) << (b >> 12);
  }
  bits |= uint64_t(1) << (b & 63);
  buckets->last[b] = node;
}

// The last bucket that holds a node in the words of bits before word; -1 when none does.
template <typename Handle>
int DzBucketBeforeWord(const DzDepthBuckets<Handle>& buckets, int word) {
  int group = word >> 6;
  uint64_t words = buckets.words[group] & ((uint64_t(1) << (word & 63)) - 1);
  if (words == 0) {
    const uint64_t groups = buckets.groups & ((uint64_t(1) << group) - 1);
    if (groups == 0) return -1;
    group = 63 - std::countl_zero(groups);
    words = buckets.words[group];
  }
  word = group * 64 + 63 - std::countl_zero(words);
  return word * 64 + 63 - std::countl_zero(buckets.bits[word]);
}

// The nearest bucket before b that holds a node; -1 when none does.
template <typename Handle>
__attribute__((always_inline)) inline int DzBucketBefore(const DzDepthBuckets<Handle>& buckets, int b) {
  const uint64_t bits = buckets.bits[b >> 6] & ((uint64_t(1) << (b & 63)) - 1);
  return bits != 0 ? (b & ~63) + 63 - std::countl_zero(bits) : DzBucketBeforeWord(buckets, b >> 6);
}

// Marks every bucket empty, at a cost of the words that hold marks.
template <typename Handle>
void DzBucketsEmpty(DzDepthBuckets<Handle>* buckets) {
  for (uint64_t groups = buckets->groups; groups != 0; groups &= groups - 1) {
    const int group = std::countr_zero(groups);
    for (uint64_t words = buckets->words[group]; words != 0; words &= words - 1)
      buckets->bits[group * 64 + std::countr_zero(words)] = 0;
    buckets->words[group] = 0;
  }
  buckets->groups = 0;
}

// Notes the depth of a node that has become the first or the last of the order, for the
// range of the next setup.
template <typename Handle>
void DzBucketsSeeEnd(DzDepthBuckets<Handle>* buckets, float d) {
  if (!(std::fabs(d) <= FLT_MAX)) return;
  buckets->seenHigh = std::max(buckets->seenHigh, d);
  buckets->seenLow = std::min(buckets->seenLow, d);
}

// Sets the buckets up for the drawing order from first to tail (no NaN in it): the range is
// the one of the depths placed since the last setup and of the order's ends, the count
// about four buckets for each node placed then or in the order now. False when the depths
// give no range or the heap cannot hold the buckets.
template <typename Links>
bool DzBucketsBuild(DzDepthBuckets<typename Links::Handle>* buckets, const Links& links,
                    typename Links::Handle first, typename Links::Handle tail) {
  using Handle = typename Links::Handle;
  int nodes = 0;
  for (Handle at = first; at != Links::kNone; at = links.Next(at)) ++nodes;
  const bool seenBefore = buckets->seen > 0;
  const float highBefore = buckets->seenHigh, lowBefore = buckets->seenLow;
  int count = 64;
  while (count < DZ_BUCKETS_MAX && count < 4 * std::max(nodes, buckets->seen)) count *= 2;
  // From here on the sort notes what it places, whichever way it finds the places.
  buckets->seen = buckets->setUpWith = nodes;
  buckets->seenHigh = -INFINITY;
  buckets->seenLow = INFINITY;
  DzBucketsSeeEnd(buckets, links.Depth(first));
  DzBucketsSeeEnd(buckets, links.Depth(tail));
  const float high = seenBefore ? std::max(highBefore, buckets->seenHigh) : buckets->seenHigh;
  const float low = seenBefore ? std::min(lowBefore, buckets->seenLow) : buckets->seenLow;
  const float scale = float(count) / (high - low);
  if (!(high > low) || !std::isfinite(scale) || !(scale > 0)) return false;

  DzBucketsEmpty(buckets);
  if (buckets->room < count) {
    DzFree(buckets->bits);
    DzFree(buckets->last);
    buckets->bits = static_cast<uint64_t*>(DzAlloc(sizeof(uint64_t) * size_t(count / 64)));
    buckets->last = static_cast<Handle*>(DzAlloc(sizeof(Handle) * size_t(count)));
    buckets->room = count;
    if (!buckets->bits || !buckets->last) {
      DzFree(buckets->bits);
      DzFree(buckets->last);
      *buckets = DzDepthBuckets<Handle>();
      return false;
    }
    std::memset(buckets->bits, 0, sizeof(uint64_t) * size_t(count / 64));
  }
  buckets->lastBucket = float(count - 1);
  buckets->top = high;
  buckets->scale = scale;
  for (Handle at = first; at != Links::kNone; at = links.Next(at)) {
    const int b = DzBucketOf(*buckets, links.Depth(at));
    if (!DzBucketHolds(*buckets, b)) DzBucketMark(buckets, b, at);
    buckets->last[b] = at;
  }
  return true;
}

// The neighbours a new node of depth d (not NaN) goes between, prev drawn before it, next
// after it (kNone at the ends of the order, whose first node is first); its bucket then
// holds it. False, with nothing changed, when the walk in its bucket would be long.
template <typename Links>
__attribute__((always_inline)) inline bool DzBucketsPlace(DzDepthBuckets<typename Links::Handle>* buckets,
                                                          const Links& links, typename Links::Handle first,
                                                          typename Links::Handle node, float d,
                                                          typename Links::Handle* prev,
                                                          typename Links::Handle* next) {
  using Handle = typename Links::Handle;
  const int b = DzBucketOf(*buckets, d);
  if (!DzBucketHolds(*buckets, b)) {
    const int before = DzBucketBefore(*buckets, b);
    *prev = before >= 0 ? buckets->last[before] : Links::kNone;
    *next = before >= 0 ? links.Next(*prev) : first;
    DzBucketMark(buckets, b, node);
  } else if (Handle p = buckets->last[b]; !Links::GoesBefore(d, links.Depth(p))) {
    *prev = p;
    *next = links.Next(p);
    buckets->last[b] = node;
  } else {
    // Nodes of the buckets before hold greater depths, so the walk stays in this one.
    Handle s = p;
    p = links.Prev(s);
    for (int steps = 0; p != Links::kNone && Links::GoesBefore(d, links.Depth(p)); s = p, p = links.Prev(p))
      if (++steps > DZ_BUCKETS_LONGEST_WALK) return false;
    *prev = p;
    *next = s;
  }
  return true;
}

// --- the sort ---------------------------------------------------------------------------------------
// How the sort finds places: a walk of the drawing order from the node inserted last, until
// the first time that fails; from then on the buckets, set up from the order at that
// point, until a walk in a bucket would be long; from then on the index, built once from
// the order at that point; and descents of the tree from the root once none can be used.
enum { DZ_SORT_WALK, DZ_SORT_BUCKETS, DZ_SORT_INDEXED, DZ_SORT_DESCEND };

// Once the buckets place nodes in an order of DZ_SORT_WAIT_FROM nodes or more, each node
// added waits for DZ_SORT_WAITING more arrivals before it is inserted (DzDepthSortAdd),
// until the sort is emptied. Such an order no longer fits the caches (a render-list node
// and its vertices take over a hundred bytes), and a node arriving in no order goes
// between two nodes anywhere in it: the memory its insertion reads is fetched while it
// waits, as the arrivals after it are processed, instead of one piece after another while
// the caller waits.
enum { DZ_SORT_WAIT_FROM = 16384, DZ_SORT_WAITING = 4 };
static_assert((DZ_SORT_WAITING & (DZ_SORT_WAITING - 1)) == 0, "the waiting nodes go round by a mask");

template <typename Links>
struct DzDepthSort {
  typename Links::Handle root, first, tail;  // first and tail: the ends of the drawing order
  typename Links::Handle last;               // the node inserted last
  // DZ_SORT_*. A NaN, which compares false with everything, breaks the order that the
  // walk, the buckets and the index rely on; an infinite depth cannot be inserted into the
  // index, which keeps minus infinity in its empty slots.
  int mode;
  DzDepthIndex<typename Links::Handle>* index;  // null: none, or the heap ran short
  // Whether nodes added wait (once they do, until the sort is emptied), and those added and
  // not yet inserted, in the order of arrival from waiting[waitingFrom] on, round the array.
  // For each, what its insertion will read, as far as it has been asked for: its bucket
  // (-1: none) and the node it will follow.
  bool waits;
  struct Waiting {
    typename Links::Handle node, before;
    int bucket;
  } waiting[DZ_SORT_WAITING];
  int waitingFrom, waitingCount;
};

// Empties the sort; index (may be null, with its buckets) is used when the walk first fails.
template <typename Links>
void DzDepthSortClear(DzDepthSort<Links>* sort, DzDepthIndex<typename Links::Handle>* index) {
  sort->root = sort->first = sort->tail = sort->last = Links::kNone;
  sort->mode = DZ_SORT_WALK;
  sort->index = index;
  sort->waits = false;
  sort->waitingFrom = sort->waitingCount = 0;
}

// Fills the index with the drawing order from first on (no NaN in it), each leaf and branch
// full but the last of its level; false when the order is empty or the heap ran short.
// Infinite depths in the order compare as any other; only a node inserted into the index
// later must have a finite one.
template <typename Links>
bool DzDepthIndexBuild(DzDepthIndex<typename Links::Handle>* index, const Links& links,
                       typename Links::Handle first) {
  using Handle = typename Links::Handle;
  using Leaf = typename DzDepthIndex<Handle>::Leaf;
  using Branch = typename DzDepthIndex<Handle>::Branch;
  DzDepthIndexClear(index);
  for (Handle at = first; at != Links::kNone; at = links.Next(at)) {
    if (index->leafCount == 0 || index->leaves[index->leafCount - 1].count == DZ_INDEX_LEAF) {
      if (!DzDepthIndexGrow(&index->leaves, &index->leafRoom, index->leafCount, 1)) return false;
      if (index->leafCount > 0) index->leaves[index->leafCount - 1].next = index->leafCount;
      Leaf& leaf = index->leaves[index->leafCount++];
      leaf.count = 0;
      leaf.next = -1;
      leaf.afterFree = 0;
      DzDepthIndexEmpty(leaf.depth, 0);
    }
    Leaf& leaf = index->leaves[index->leafCount - 1];
    leaf.depth[leaf.count] = links.Depth(at);
    leaf.node[leaf.count] = at;
    if (links.After(at) == Links::kNone) leaf.afterFree |= 1u << leaf.count;
    ++leaf.count;
  }
  if (index->leafCount == 0) return false;
  index->lastLeaf = index->leafCount - 1;
  index->lastPos = index->leaves[index->lastLeaf].count - 1;

  // Each level groups the one below it; a child's first depth is its leftmost leaf's.
  auto firstDepth = [index](int child, int height) {
    for (; height > 0; --height) child = index->branches[child].child[0];
    return index->leaves[child].depth[0];
  };
  int from = 0, count = index->leafCount;  // the level below: records from .. from + count - 1
  index->root = 0;
  index->height = 0;
  while (count > 1) {
    const int groups = (count + DZ_INDEX_FAN - 1) / DZ_INDEX_FAN;
    if (!DzDepthIndexGrow(&index->branches, &index->branchRoom, index->branchCount, groups)) return false;
    const int level = index->branchCount;
    for (int g = 0; g < groups; ++g) {
      Branch& branch = index->branches[index->branchCount++];
      branch.count = 0;
      DzDepthIndexEmpty(branch.first, 0);
      for (int k = g * DZ_INDEX_FAN; k < count && branch.count < DZ_INDEX_FAN; ++k) {
        branch.child[branch.count] = from + k;
        if (branch.count > 0) branch.first[branch.count] = firstDepth(from + k, index->height);
        ++branch.count;
      }
    }
    from = level;
    count = groups;
    ++index->height;
  }
  index->root = from;
  return true;
}

// Inserts the node, its depth set, its links overwritten.
//
// Of two neighbours P, S of the drawing order (P drawn before S) one descends from the
// other: the one inserted later lies in the subtree of the earlier. So exactly one of
// After(P) and Before(S) is free, and a descent for a node that belongs between them ends
// there. That place is found by walking the order from the node inserted last, which takes
// a step or two when nodes arrive sorted either way (where the tree is a chain and a
// descent takes as many steps as there are nodes), or at once at either end of the order.
// The first time the walk would be longer, the buckets are set up, and tell P and S in a
// few steps while depths are spread out; after that, or when they cannot be set up, the
// index is built, and from then on it tells P, S and which of the two takes the node, in
// O(log n) steps for any order of arrival.
template <typename Links>
__attribute__((always_inline)) inline void DzDepthSortInsert(DzDepthSort<Links>* sort, const Links& links,
                                                             typename Links::Handle node) {
  using Handle = typename Links::Handle;
  constexpr Handle kNone = Links::kNone;
  constexpr int kLongestWalk = 2;
  const float depth = links.Depth(node);
  links.Prev(node) = links.Next(node) = links.Before(node) = links.After(node) = kNone;
  if (depth != depth) sort->mode = DZ_SORT_DESCEND;
  if (sort->root == kNone) {
    sort->root = sort->first = sort->tail = sort->last = node;
    return;
  }
  auto goesBefore = [&](Handle at) { return Links::GoesBefore(depth, links.Depth(at)); };

  // The neighbours in the drawing order the node goes between (either may be kNone), and
  // whether it becomes the Before child of the one after it (or the After child of the one
  // before it); found is false until they are known.
  Handle prev = kNone, next = kNone;
  bool asBefore = false, found = false;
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
    if (steps <= kLongestWalk || prev == kNone || next == kNone) {
      found = true;
    } else if (sort->index && DzBucketsBuild(&sort->index->buckets, links, sort->first, sort->tail)) {
      sort->mode = DZ_SORT_BUCKETS;
    } else {
      const bool built = sort->index && DzDepthIndexBuild(sort->index, links, sort->first);
      sort->mode = built ? DZ_SORT_INDEXED : DZ_SORT_DESCEND;
    }
  }
  if (sort->mode == DZ_SORT_BUCKETS) {
    // After a walk too long in a bucket the buckets are set up again for the depths placed
    // so far, if these are twice as many as at the last setup (so that the setups together
    // cost O(n)): the first setup of a sort may have had only a few depths to go by.
    DzDepthBuckets<Handle>* buckets = &sort->index->buckets;
    sort->waits |= ++buckets->seen >= DZ_SORT_WAIT_FROM;
    found = DzBucketsPlace(buckets, links, sort->first, node, depth, &prev, &next) ||
            (buckets->seen >= 2 * buckets->setUpWith && DzBucketsBuild(buckets, links, sort->first, sort->tail) &&
             DzBucketsPlace(buckets, links, sort->first, node, depth, &prev, &next));
    if (!found) {
      const bool built = DzDepthIndexBuild(sort->index, links, sort->first);
      sort->mode = built ? DZ_SORT_INDEXED : DZ_SORT_DESCEND;
    }
  }
  // Of P and S, the one whose child is free takes the node.
  if (found) asBefore = prev == kNone || links.After(prev) != kNone;
  if (sort->mode == DZ_SORT_INDEXED) {
    ++sort->index->buckets.seen;
    DzDepthNeighbours<Handle> near;
    if (std::isfinite(depth) && DzDepthIndexInsert<Links>(sort->index, depth, node, &near)) {
      found = true;
      prev = near.p;
      next = near.s;
      asBefore = !near.afterP;
    } else {
      sort->mode = DZ_SORT_DESCEND;
    }
  }
  if (!found) {
    Handle parent = kNone;
    for (Handle at = sort->root; at != kNone;) {
      parent = at;
      asBefore = goesBefore(at);
      at = asBefore ? links.Before(at) : links.After(at);
    }
    prev = asBefore ? links.Prev(parent) : parent;
    next = asBefore ? parent : links.Next(parent);
  }

  // A new end of the order widens the range the next setup of the buckets is given.
  auto seeEnd = [&] {
    if (sort->mode != DZ_SORT_WALK && sort->index) DzBucketsSeeEnd(&sort->index->buckets, depth);
  };
  (asBefore ? links.Before(next) : links.After(prev)) = node;
  links.Prev(node) = prev;
  links.Next(node) = next;
  if (prev != kNone) {
    links.Next(prev) = node;
  } else {
    sort->first = node;
    seeEnd();
  }
  if (next != kNone) {
    links.Prev(next) = node;
  } else {
    sort->tail = node;
    seeEnd();
  }
  sort->last = node;
}

// --- waiting nodes ---------------------------------------------------------------------------------
// A node that the buckets will place reads on insertion its bucket's entry, the node it
// will follow and the node it will precede. These are asked for ahead of it, each as soon
// as it can be found from the one before: the entry at the node's arrival, the node before
// two arrivals before its insertion (from the entry), the node after one arrival before
// (from the node before). Hints only: when nodes inserted in the meantime move the place,
// or the buckets are set up again, the insertion reads other memory, to the same result.
template <typename Links>
void DzDepthSortWarmBucket(const DzDepthSort<Links>* sort, const Links& links,
                           typename DzDepthSort<Links>::Waiting* w) {
  w->bucket = -1;
  w->before = Links::kNone;
  const float d = links.Depth(w->node);
  if (sort->mode != DZ_SORT_BUCKETS || d != d) return;
  const DzDepthBuckets<typename Links::Handle>& buckets = sort->index->buckets;
  w->bucket = DzBucketOf(buckets, d);
  __builtin_prefetch(&buckets.last[w->bucket]);
}

// A render-list node's links lie in its first 32 bytes, which may cross into a second
// cache line.
template <typename Links>
void DzDepthSortWarmLinks(const Links& links, typename Links::Handle at) {
  __builtin_prefetch(&links.Prev(at));
  __builtin_prefetch(reinterpret_cast<const char*>(&links.Prev(at)) + 31);
}

template <typename Links>
void DzDepthSortWarmBefore(const DzDepthSort<Links>* sort, const Links& links,
                           typename DzDepthSort<Links>::Waiting* w) {
  const int b = w->bucket;
  if (b < 0 || sort->mode != DZ_SORT_BUCKETS) return;
  const DzDepthBuckets<typename Links::Handle>& buckets = sort->index->buckets;
  if (float(b) > buckets.lastBucket) return;  // set up again for fewer buckets
  const int holder = DzBucketHolds(buckets, b) ? b : DzBucketBefore(buckets, b);
  if (holder < 0) return;
  w->before = buckets.last[holder];
  DzDepthSortWarmLinks(links, w->before);
}

template <typename Links>
void DzDepthSortWarmAfter(const Links& links, const typename DzDepthSort<Links>::Waiting& w) {
  if (w.before == Links::kNone) return;
  const typename Links::Handle after = links.Next(w.before);
  if (after != Links::kNone) DzDepthSortWarmLinks(links, after);
}

// Inserts the node that has waited longest. The one copy of the insertion out of line:
// the one in DzDepthSortAdd stays inline for short orders.
template <typename Links>
__attribute__((noinline)) void DzDepthSortInsertWaiting(DzDepthSort<Links>* sort, const Links& links) {
  DzDepthSortInsert(sort, links, sort->waiting[sort->waitingFrom].node);
  sort->waitingFrom = (sort->waitingFrom + 1) & (DZ_SORT_WAITING - 1);
  --sort->waitingCount;
}

// Inserts the nodes waiting, in their order of arrival; the order and the tree are then
// complete. Whoever reads the order (its first node, any node's links) calls this first.
template <typename Links>
void DzDepthSortSettle(DzDepthSort<Links>* sort, const Links& links) {
  while (sort->waitingCount > 0) DzDepthSortInsertWaiting(sort, links);
}

// Adds the node to those waiting, inserting the one that has waited longest when they are
// full, and asks for what the next insertions read.
template <typename Links>
void DzDepthSortWait(DzDepthSort<Links>* sort, const Links& links, typename Links::Handle node) {
  if (sort->waitingCount == DZ_SORT_WAITING) DzDepthSortInsertWaiting(sort, links);
  auto waiting = [sort](int k) { return &sort->waiting[(sort->waitingFrom + k) & (DZ_SORT_WAITING - 1)]; };
  typename DzDepthSort<Links>::Waiting* arrived = waiting(sort->waitingCount++);
  arrived->node = node;
  DzDepthSortWarmBucket(sort, links, arrived);
  if (sort->waitingCount == DZ_SORT_WAITING) {
    DzDepthSortWarmAfter(links, *waiting(0));
    DzDepthSortWarmBefore(sort, links, waiting(1));
  }
}

// Inserts the node, its depth set, as DzDepthSortInsert does, at once while the order is
// short; to a long order placed by the buckets it is added after DZ_SORT_WAITING more
// arrivals, or when the order is settled. Either way the order and the tree come out
// exactly the same, nodes being inserted in the order they arrive.
template <typename Links>
void DzDepthSortAdd(DzDepthSort<Links>* sort, const Links& links, typename Links::Handle node) {
  if (sort->waits)
    DzDepthSortWait(sort, links, node);
  else
    DzDepthSortInsert(sort, links, node);
}
