// The depth sort of the render list and of a model's faces (render/depth_sort.cpp): an
// unbalanced binary tree threaded, while it is built, into a doubly linked drawing order
// from the greatest depth to the smallest, so that drawing needs no sort pass. The tree is
// exactly the one that inserting every node with a descent from the root builds. Render
// thread only.
#pragma once

#include <cstdint>

#include "render/render.h"

// Links describe one kind of sort node:
//   Handle, kNone          how nodes are named (a pointer, an index) and "no node"
//   Prev(h), Next(h)       references to the drawing-order links
//   Before(h), After(h)    references to the tree children whose subtrees are drawn
//                          before and after the node
//   Depth(h)               the sort key
//   GoesBefore(d, at)      whether a new node of depth d descends into the Before
//                          subtree of a node of depth at; it decides equal depths
// The sort is built for the two kinds below.

// The render list's nodes: greater depths go left and are drawn before the node, smaller
// or equal ones right, so equal depths are drawn in queuing order.
struct DzListLinks {
  using Handle = DzNode*;
  static constexpr DzNode* kNone = nullptr;
  DzNode*& Prev(DzNode* node) const { return node->prev; }
  DzNode*& Next(DzNode* node) const { return node->next; }
  DzNode*& Before(DzNode* node) const { return node->left; }
  DzNode*& After(DzNode* node) const { return node->right; }
  float Depth(const DzNode* node) const { return node->depth; }
  static bool GoesBefore(float depth, float at) { return at < depth; }
};

// An entry of an array sorted by index, -1 for none (a model's faces, surf/): indices
// rather than pointers, so the array needs only the 4-byte alignment of work-area memory.
struct DzSortEntry {
  int before, after;  // tree children: farther or equal depths, drawn before; nearer, after
  int next;           // towards nearer entries
  int prev;           // towards farther entries
  float depth;
};

// A model's faces: among equal depths the face inserted later is drawn first.
struct DzFaceLinks {
  using Handle = int;
  static constexpr int kNone = -1;
  DzSortEntry* entries;
  int& Prev(int n) const { return entries[n].prev; }
  int& Next(int n) const { return entries[n].next; }
  int& Before(int n) const { return entries[n].before; }
  int& After(int n) const { return entries[n].after; }
  float Depth(int n) const { return entries[n].depth; }
  static bool GoesBefore(float depth, float at) { return !(at > depth); }
};

// The drawing order a second time, as a B+ tree of (depth, node) pairs in heap memory
// beside the work areas, which hold exactly the nodes they would without it. The sort
// keeps it from one emptying to the next, so its memory is reused frame after frame.
struct DzDepthIndexBlock;  // a leaf or a branch
struct DzDepthIndex {
  DzDepthIndexBlock* blocks;
  int count, room;    // blocks in use and allocated
  int root, height;   // height: branch levels above the leaves
};

// How the sort finds places: a walk of the drawing order or a descent of the tree from the
// root; from the first long descent on, the index; descents only after a NaN depth or when
// the heap refuses the index.
enum { DZ_SORT_WALK, DZ_SORT_INDEXED, DZ_SORT_DESCEND };

// All zeros is a sort to be emptied before use.
template <typename Links>
struct DzDepthSort {
  typename Links::Handle root, first, tail;  // first and tail: the ends of the drawing order
  typename Links::Handle last;               // the node inserted last
  int mode;                                  // DZ_SORT_*
  DzDepthIndex index;
};

// Empties the sort; the index keeps its heap memory.
template <typename Links>
void DzDepthSortClear(DzDepthSort<Links>* sort);
// Inserts the node, its depth set, its links overwritten: it is linked into the tree and
// the order when this returns.
template <typename Links>
void DzDepthSortInsert(DzDepthSort<Links>* sort, const Links& links, typename Links::Handle node);
// Gives the index's heap memory back; the sort is then empty.
template <typename Links>
void DzDepthSortFree(DzDepthSort<Links>* sort);
