// The depth sort of the render list and of a model's faces: an unbalanced binary tree
// threaded, while it is built, into a doubly linked drawing order from the greatest depth
// to the smallest, so that drawing needs no sort pass. The tree is exactly the one that
// inserting every node with a descent from the root builds; a new node's place is found
// from the drawing order where that is quicker.
#pragma once

// Links describe one kind of sort node (see the render list and surf/surf_draw.cpp):
//   Handle, kNone          how nodes are named (a pointer, an index) and "no node"
//   Prev(h), Next(h)       references to the drawing-order links
//   Before(h), After(h)    references to the tree children whose subtrees are drawn
//                          before and after the node
//   Depth(h)               the sort key
//   Fetch(h)               a hint that node h (maybe kNone) is read soon
//   GoesBefore(d, at)      whether a new node of depth d descends into the Before
//                          subtree of a node of depth at; it decides equal depths
template <typename Links>
struct DzDepthSort {
  typename Links::Handle root, first, tail;  // first and tail: the ends of the drawing order
  typename Links::Handle last;               // the node inserted last
  bool unordered;  // a NaN depth was inserted: only descents find the places
};

template <typename Links>
void DzDepthSortClear(DzDepthSort<Links>* sort) {
  sort->root = sort->first = sort->tail = sort->last = Links::kNone;
  sort->unordered = false;
}

// Inserts the node, its depth set, its links overwritten.
//
// For neighbours P, S of the drawing order exactly one of After(P) and Before(S) is free,
// and a descent for a node that belongs between them ends there. So the place can be
// found by walking the drawing order from the node inserted last, which takes a step or
// two when nodes arrive sorted either way (where the tree is a chain and a descent takes
// as many steps as there are nodes), or at once at either end of the order. A longer
// walk gives way to the descent, which is short for unsorted input. A NaN depth compares false with everything, so the order
// the walk relies on no longer holds: from then on every node descends.
template <typename Links>
void DzDepthSortInsert(DzDepthSort<Links>* sort, const Links& links, typename Links::Handle node) {
  using Handle = typename Links::Handle;
  constexpr Handle kNone = Links::kNone;
  constexpr int kLongestWalk = 2;
  const float depth = links.Depth(node);
  links.Prev(node) = links.Next(node) = links.Before(node) = links.After(node) = kNone;
  if (depth != depth) sort->unordered = true;
  if (sort->root == kNone) {
    sort->root = sort->first = sort->tail = sort->last = node;
    return;
  }
  auto goesBefore = [&](Handle at) { return Links::GoesBefore(depth, links.Depth(at)); };

  Handle parent = kNone;
  bool asBefore = false;
  if (!sort->unordered) {
    // The gap (p, s): p the last node the new one is not drawn before, s the one after it.
    Handle p, s;
    int steps = 0;
    if (goesBefore(sort->last)) {
      s = sort->last;
      p = links.Prev(s);
      while (p != kNone && goesBefore(p) && ++steps <= kLongestWalk) {
        s = p;
        p = links.Prev(p);
      }
    } else {
      p = sort->last;
      s = links.Next(p);
      while (s != kNone && !goesBefore(s) && ++steps <= kLongestWalk) {
        p = s;
        s = links.Next(s);
      }
    }
    if (steps > kLongestWalk) {
      // Not near the last node; perhaps before the first or after the tail.
      if (goesBefore(sort->first)) {
        p = kNone;
        s = sort->first;
      } else if (!goesBefore(sort->tail)) {
        p = sort->tail;
        s = kNone;
      }
    }
    if (steps <= kLongestWalk || p == kNone || s == kNone) {
      asBefore = p == kNone || links.After(p) != kNone;
      parent = asBefore ? s : p;
    }
  }
  if (parent == kNone) {
    // A large tree lies scattered over the work area and each level waits for memory;
    // fetching the grandchildren while a level is decided keeps two levels in flight.
    auto fetchChildren = [&](Handle at) {
      if (at == kNone) return;
      links.Fetch(links.Before(at));
      links.Fetch(links.After(at));
    };
    for (Handle at = sort->root;;) {
      const Handle before = links.Before(at), after = links.After(at);
      fetchChildren(before);
      fetchChildren(after);
      asBefore = goesBefore(at);
      const Handle child = asBefore ? before : after;
      if (child == kNone) {
        parent = at;
        break;
      }
      at = child;
    }
  }

  if (asBefore) {
    links.Before(parent) = node;
    const Handle prev = links.Prev(parent);
    links.Next(node) = parent;
    links.Prev(node) = prev;
    if (prev != kNone)
      links.Next(prev) = node;
    else
      sort->first = node;
    links.Prev(parent) = node;
  } else {
    links.After(parent) = node;
    const Handle next = links.Next(parent);
    links.Prev(node) = parent;
    links.Next(node) = next;
    if (next != kNone)
      links.Prev(next) = node;
    else
      sort->tail = node;
    links.Next(parent) = node;
  }
  sort->last = node;
}
