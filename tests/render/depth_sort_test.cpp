// The depth sort against the plain reading of the insertion rule: every node descends
// from the root and is attached where a child is missing, then linked beside its parent
// in the drawing order. For both kinds of node and their rules of equal depths (the render
// list draws them in queuing order, a model's faces the later first) and for sequences
// that the walk, the ends of the order, the index (with several levels, and turned to
// midway) and descents each place, holding NaN and infinities, the sort must build the
// very same tree and list: every child, prev and next link, the root and the first node.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "render/depth_sort.h"

namespace {

// A build as indices of the nodes in arrival order, -1 for none.
struct SortNode {
  int before, after;  // tree children drawn before and after the node
  int prev, next;     // drawing order
};

struct Built {
  std::vector<SortNode> nodes;
  int root = -1, first = -1;
};

// The insertion rule read plainly: one descent from the root per node.
template <typename Links>
Built Reference(const std::vector<float>& depths) {
  Built b;
  b.nodes.assign(depths.size(), SortNode{-1, -1, -1, -1});
  for (int i = 0; i < int(depths.size()); ++i) {
    SortNode& node = b.nodes[size_t(i)];
    if (b.root < 0) {
      b.root = b.first = i;
      continue;
    }
    for (int at = b.root;;) {
      SortNode& parent = b.nodes[size_t(at)];
      if (Links::GoesBefore(depths[size_t(i)], depths[size_t(at)])) {
        if (parent.before >= 0) {
          at = parent.before;
          continue;
        }
        parent.before = i;
        node.next = at;
        node.prev = parent.prev;
        if (parent.prev >= 0)
          b.nodes[size_t(parent.prev)].next = i;
        else
          b.first = i;
        parent.prev = i;
      } else {
        if (parent.after >= 0) {
          at = parent.after;
          continue;
        }
        parent.after = i;
        node.prev = at;
        node.next = parent.next;
        if (parent.next >= 0) b.nodes[size_t(parent.next)].prev = i;
        parent.next = i;
      }
      break;
    }
  }
  return b;
}

// The sort's nodes for each kind, with stale links that the sort must overwrite, and the
// arrival index of a handle.
struct ListNodes {
  std::vector<DzNode> nodes;
  explicit ListNodes(const std::vector<float>& depths) : nodes(depths.size()) {
    for (size_t i = 0; i < depths.size(); ++i) {
      DzNode* stale = &nodes[(i + 7) % nodes.size()];
      nodes[i] = DzNode{stale, stale, stale, stale, {0, 0, 0}, depths[i], 0};
    }
  }
  DzListLinks Links() { return {}; }
  DzNode* Handle(int i) { return &nodes[size_t(i)]; }
  int Index(const DzNode* node) const { return node ? int(node - nodes.data()) : -1; }
};

struct FaceNodes {
  std::vector<DzSortEntry> entries;
  explicit FaceNodes(const std::vector<float>& depths) : entries(depths.size()) {
    for (size_t i = 0; i < depths.size(); ++i) entries[i] = {7, 7, 7, 7, depths[i]};
  }
  DzFaceLinks Links() { return {entries.data()}; }
  int Handle(int i) { return i; }
  int Index(int n) const { return n; }
};

// The sort under test, one sort for all the sequences of a kind, as the render list's
// serves every frame: each clear must leave nothing of the sequence before. mode: how it
// found the last node's place.
template <typename Nodes, typename Links>
Built Sorted(DzDepthSort<Links>* sort, const std::vector<float>& depths, int* mode = nullptr) {
  Nodes nodes(depths);
  const Links links = nodes.Links();
  DzDepthSortClear(sort);
  for (int i = 0; i < int(depths.size()); ++i) DzDepthSortInsert(sort, links, nodes.Handle(i));
  Built b;
  for (int i = 0; i < int(depths.size()); ++i) {
    const auto at = nodes.Handle(i);
    b.nodes.push_back({nodes.Index(links.Before(at)), nodes.Index(links.After(at)), nodes.Index(links.Prev(at)),
                       nodes.Index(links.Next(at))});
  }
  b.root = nodes.Index(sort->root);
  b.first = nodes.Index(sort->first);
  if (mode) *mode = sort->mode;
  return b;
}

// The first difference between two builds, as text; empty when they are the same.
std::string Difference(const Built& want, const Built& got) {
  if (want.root != got.root) return "root " + std::to_string(want.root) + " / " + std::to_string(got.root);
  if (want.first != got.first) return "first " + std::to_string(want.first) + " / " + std::to_string(got.first);
  for (size_t i = 0; i < want.nodes.size(); ++i) {
    const SortNode& w = want.nodes[i];
    const SortNode& g = got.nodes[i];
    if (w.before != g.before || w.after != g.after || w.prev != g.prev || w.next != g.next)
      return "node " + std::to_string(i) + ": wanted before/after/prev/next " + std::to_string(w.before) + "/" +
             std::to_string(w.after) + "/" + std::to_string(w.prev) + "/" + std::to_string(w.next) + ", got " +
             std::to_string(g.before) + "/" + std::to_string(g.after) + "/" + std::to_string(g.prev) + "/" +
             std::to_string(g.next);
  }
  return "";
}

struct Random {
  unsigned state = 5u;
  unsigned Next(unsigned n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  }
};

struct SequenceCase {
  const char* name;
  std::vector<float> depths;
  int mode;  // how the sort finds the last node's place
};

std::vector<SequenceCase> Sequences() {
  constexpr int n = 3000;
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Random random;
  std::vector<SequenceCase> cases;
  auto addCount = [&](int count, const char* name, int mode, auto depthOf) {
    std::vector<float> depths(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) depths[size_t(i)] = depthOf(i);
    cases.push_back({name, depths, mode});
  };
  auto add = [&](const char* name, int mode, auto depthOf) { addCount(n, name, mode, depthOf); };
  enum { kWalk = DZ_SORT_WALK, kIndexed = DZ_SORT_INDEXED, kDescend = DZ_SORT_DESCEND };
  // the walk and the ends of the order
  add("far first", kWalk, [](int i) { return float(n - i); });
  add("near first", kWalk, [](int i) { return float(i); });
  add("all equal", kWalk, [](int) { return 5.0f; });
  add("far first in pairs of equals", kWalk, [](int i) { return float((n - i) / 2); });
  add("two interleaved streams", kWalk, [](int i) { return i % 2 ? float(i) : float(10 * n - i); });
  add("a stream at each end", kWalk, [](int i) { return i % 2 ? float(2 * n + i) : float(n - i); });
  add("zigzag toward the middle", kWalk, [](int i) { return i % 2 ? float(i / 2) : float(n - i / 2); });
  add("runs of 50 rising", kWalk, [](int i) { return float(i % 50 + (n - i) / 50 * 100); });
  // and descents from the root, none of them long
  add("shuffled", kWalk, [&](int) { return float(random.Next(100000)) / 7; });
  add("shuffled with infinities", kWalk,
      [&](int i) { return i % 89 == 5 ? (i % 2 ? inf : -inf) : float(random.Next(1000)); });
  // the index, once a descent is long: equal depths, or a sorted run, make a chain of
  // the tree below its first node
  add("few distinct depths", kIndexed, [&](int) { return float(random.Next(4)); });
  add("ends and middle in turn", kIndexed,
      [](int i) { return i % 3 == 0 ? float(3 * n + i) : i % 3 == 1 ? float(-i) : float(n / 2 + (i % 7)); });
  add("nearly sorted", kIndexed, [&](int i) { return float(n - i) + float(random.Next(3)) * 20.0f; });
  add("sorted with infinities", kIndexed,
      [](int i) { return i % 97 == 0 ? (i % 2 ? inf : -inf) : float(n - i); });
  add("shuffled with signed zeros", kIndexed, [&](int i) {
    return i % 3 == 0 ? (i % 2 ? 0.0f : -0.0f) : float(random.Next(2000)) - 999.5f;
  });
  // the middle third far first, then the far and the near third in turn, each far first
  add("two places", kIndexed, [](int i) {
    const int third = n / 3, k = i - third;
    return i < third ? float(2 * third - i) : k % 2 ? float(third - k / 2) : float(3 * third - k / 2);
  });
  add("far first, then shuffled", kIndexed,
      [&](int i) { return i < 2500 ? float(n - i) : float(random.Next(3000)) + 0.5f; });
  add("far first with infinities, then shuffled", kIndexed, [&](int i) {
    return i < 2500 ? (i % 97 == 3 ? (i % 2 ? inf : -inf) : float(n - i)) : float(random.Next(3000)) + 0.5f;
  });
  add("far first, then shuffled with signed zeros and infinities", kIndexed, [&](int i) {
    return i < 500 ? float(n - i) : i % 7 == 0 ? (i % 2 ? 0.0f : -0.0f) : i % 11 == 0 ? (i % 2 ? inf : -inf)
                                                                                      : float(random.Next(600)) - 300;
  });
  // each second node the farthest yet: the first leaf and its branches take new firsts
  add("far first, then shuffled and new farthest ones in turn", kIndexed,
      [&](int i) { return i < 500 ? float(n - i) : i % 2 ? float(random.Next(n)) : float(n + i); });
  addCount(42000, "far first, then 40,000 shuffled (three levels of branches)", kIndexed,
           [&](int i) { return i < 2000 ? float(1000000 - i) : float(random.Next(1000000)) / 7; });
  // descents only, once a NaN breaks the order
  add("NaN at the start", kDescend, [](int i) { return i == 0 ? nan : float(n - i); });
  add("NaN in the middle", kDescend, [](int i) { return i == n / 2 ? nan : float(n - i); });
  add("NaN now and then, shuffled", kDescend,
      [&](int i) { return i % 101 == 7 ? nan : float(random.Next(1000)); });
  add("far first, then shuffled with a NaN", kDescend,
      [&](int i) { return i < 2500 ? float(n - i) : i == 2900 ? nan : float(random.Next(3000)) + 0.5f; });
  return cases;
}

TEST(DepthSort, BuildsTheTreeOfOneDescentPerNode) {
  DzDepthSort<DzListLinks> list = {};
  DzDepthSort<DzFaceLinks> faces = {};
  for (const SequenceCase& c : Sequences()) {
    int mode = -1;
    EXPECT_EQ(Difference(Reference<DzListLinks>(c.depths), Sorted<ListNodes>(&list, c.depths, &mode)), "")
        << c.name << ", render list (ties after)";
    EXPECT_EQ(mode, c.mode) << c.name << ", render list (ties after)";
    EXPECT_EQ(Difference(Reference<DzFaceLinks>(c.depths), Sorted<FaceNodes>(&faces, c.depths, &mode)), "")
        << c.name << ", faces (ties before)";
    EXPECT_EQ(mode, c.mode) << c.name << ", faces (ties before)";
  }
  DzDepthSortFree(&list);
  DzDepthSortFree(&faces);
}

// A worked case of each tie rule: depths 20, 30, 20, 10, 20 (nodes 0 to 4).
TEST(DepthSort, EqualDepthsFollowTheirRule) {
  const std::vector<float> depths = {20, 30, 20, 10, 20};
  auto order = [](const Built& b) {
    std::vector<int> out;
    for (int n = b.first; n >= 0; n = b.nodes[size_t(n)].next) out.push_back(n);
    return out;
  };
  DzDepthSort<DzListLinks> list = {};
  DzDepthSort<DzFaceLinks> faces = {};
  EXPECT_EQ(order(Sorted<ListNodes>(&list, depths)), (std::vector<int>{1, 0, 2, 4, 3}));
  EXPECT_EQ(order(Sorted<FaceNodes>(&faces, depths)), (std::vector<int>{1, 4, 2, 0, 3}));
  DzDepthSortFree(&list);
  DzDepthSortFree(&faces);
}

}  // namespace
