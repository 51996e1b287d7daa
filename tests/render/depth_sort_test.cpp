// The depth sort against the plain reading of the insertion rule: every node descends
// from the root and is attached where a child is missing, then linked beside its parent
// in the drawing order. For both rules of equal depths (the render list draws them in
// queuing order, a model's faces the later first) and for sequences sorted either way,
// shuffled, tied, interleaved, sorted long enough for an index of several levels to be
// built when they turn, and holding NaN and infinities, the sort must build the very same
// tree and list: every child, prev and next link, the root and the first node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "render/depth_sort.h"

namespace {

struct SortNode {
  int before, after;  // tree children drawn before and after the node
  int prev, next;     // drawing order
  float depth;
};

template <bool kTiesFirst>
struct IndexLinks {
  using Handle = int;
  static constexpr int kNone = -1;
  SortNode* nodes;
  int& Prev(int n) const { return nodes[n].prev; }
  int& Next(int n) const { return nodes[n].next; }
  int& Before(int n) const { return nodes[n].before; }
  int& After(int n) const { return nodes[n].after; }
  float Depth(int n) const { return nodes[n].depth; }
  // as the render list (greater depths before, ties after) and the face sort (ties before)
  static bool GoesBefore(float depth, float at) { return kTiesFirst ? !(at > depth) : at < depth; }
};

struct Built {
  std::vector<SortNode> nodes;
  int root = -1, first = -1;
};

// The insertion rule read plainly: one descent from the root per node.
template <bool kTiesFirst>
Built Reference(const std::vector<float>& depths) {
  Built b;
  b.nodes.resize(depths.size());
  for (int i = 0; i < int(depths.size()); ++i) {
    SortNode& node = b.nodes[size_t(i)];
    node = {-1, -1, -1, -1, depths[size_t(i)]};
    if (b.root < 0) {
      b.root = b.first = i;
      continue;
    }
    for (int at = b.root;;) {
      SortNode& parent = b.nodes[size_t(at)];
      if (IndexLinks<kTiesFirst>::GoesBefore(node.depth, parent.depth)) {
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

// The sort under test, finding places through an index (as the render list and the face
// sort do) or, without one, by descending. mode: how it found the last node's place.
template <bool kTiesFirst>
Built Sorted(const std::vector<float>& depths, DzDepthIndex<int>* index, int* mode = nullptr) {
  Built b;
  b.nodes.resize(depths.size());
  IndexLinks<kTiesFirst> links = {b.nodes.data()};
  DzDepthSort<IndexLinks<kTiesFirst>> sort;
  DzDepthSortClear(&sort, index);
  for (int i = 0; i < int(depths.size()); ++i) {
    b.nodes[size_t(i)] = {7, 7, 7, 7, depths[size_t(i)]};  // stale links, overwritten
    DzDepthSortInsert(&sort, links, i);
  }
  b.root = sort.root;
  b.first = sort.first;
  if (mode) *mode = sort.mode;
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
};

std::vector<SequenceCase> Sequences() {
  constexpr int n = 3000;
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Random random;
  std::vector<SequenceCase> cases;
  auto add = [&](const char* name, auto depthOf) {
    std::vector<float> depths(n);
    for (int i = 0; i < n; ++i) depths[size_t(i)] = depthOf(i);
    cases.push_back({name, depths});
  };
  add("far first", [](int i) { return float(n - i); });
  add("near first", [](int i) { return float(i); });
  add("shuffled", [&](int) { return float(random.Next(100000)) / 7; });
  add("all equal", [](int) { return 5.0f; });
  add("few distinct depths", [&](int) { return float(random.Next(4)); });
  add("far first in pairs of equals", [](int i) { return float((n - i) / 2); });
  add("two interleaved streams", [](int i) { return i % 2 ? float(i) : float(10 * n - i); });
  add("a stream at each end", [](int i) { return i % 2 ? float(2 * n + i) : float(n - i); });
  add("ends and middle in turn", [](int i) { return i % 3 == 0 ? float(3 * n + i) : i % 3 == 1 ? float(-i) : float(n / 2 + (i % 7)); });
  add("zigzag toward the middle", [](int i) { return i % 2 ? float(i / 2) : float(n - i / 2); });
  add("runs of 50 rising", [](int i) { return float(i % 50 + (n - i) / 50 * 100); });
  add("nearly sorted", [&](int i) { return float(n - i) + float(random.Next(3)) * 20.0f; });
  add("sorted with infinities", [](int i) { return i % 97 == 0 ? (i % 2 ? inf : -inf) : float(n - i); });
  add("signed zeros", [](int i) { return i % 3 == 0 ? (i % 2 ? 0.0f : -0.0f) : float(n - i); });
  add("far first, then shuffled", [&](int i) { return i < 2500 ? float(n - i) : float(random.Next(3000)) + 0.5f; });
  add("far first with infinities, then shuffled", [&](int i) {
    return i < 2500 ? (i % 97 == 3 ? (i % 2 ? inf : -inf) : float(n - i)) : float(random.Next(3000)) + 0.5f;
  });
  add("shuffled with infinities", [&](int i) { return i % 89 == 5 ? (i % 2 ? inf : -inf) : float(random.Next(1000)); });
  add("NaN at the start", [](int i) { return i == 0 ? nan : float(n - i); });
  add("NaN in the middle", [](int i) { return i == n / 2 ? nan : float(n - i); });
  add("NaN now and then, shuffled", [&](int i) { return i % 101 == 7 ? nan : float(random.Next(1000)); });
  return cases;
}

// One index serves every sequence, as the render list's serves every frame: each clear
// must leave nothing of the sequence before.
TEST(DepthSort, BuildsTheTreeOfOneDescentPerNode) {
  DzDepthIndex<int> index;
  for (DzDepthIndex<int>* with : {&index, static_cast<DzDepthIndex<int>*>(nullptr)}) {
    const char* how = with ? "indexed" : "descending";
    for (const SequenceCase& c : Sequences()) {
      EXPECT_EQ(Difference(Reference<false>(c.depths), Sorted<false>(c.depths, with)), "")
          << c.name << ", ties after, " << how;
      EXPECT_EQ(Difference(Reference<true>(c.depths), Sorted<true>(c.depths, with)), "")
          << c.name << ", ties before, " << how;
    }
  }
  DzDepthIndexFree(&index);
}

// Buckets: spread-out depths in no order are placed through them to the end, whether the
// range they are set up for comes from a few nodes (the index's first use), from the
// sequence before, or from one far nearer (they are set up again as the nodes double);
// infinities go to the end buckets; crowded depths send the sort on to the index, a NaN
// to descents. Every build must still be the reference's.
TEST(DepthSort, BucketsPlaceSpreadDepthsAndGiveWayWhenTheyCannot) {
  constexpr int n = 3000;
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Random random;
  auto sequence = [](auto depthOf) {
    std::vector<float> depths(n);
    for (int i = 0; i < n; ++i) depths[size_t(i)] = depthOf(i);
    return depths;
  };
  const std::vector<float> spread = sequence([&](int) { return 100 + float(random.Next(90000)) / 100; });
  struct Case {
    const char* name;
    std::vector<float> depths;
    int mode;  // how the sort ends up finding places
  };
  const std::vector<Case> cases = {
      {"spread, first time", spread, DZ_SORT_BUCKETS},
      {"spread, second time", spread, DZ_SORT_BUCKETS},
      {"spread, ties among them", sequence([&](int) { return 100 + float(random.Next(900)); }), DZ_SORT_BUCKETS},
      {"crowded in the middle", sequence([&](int i) {
         return i % 3 ? 500 + float(random.Next(1000)) / 1e4f : 100 + float(random.Next(90000)) / 100;
       }), DZ_SORT_INDEXED},
      {"spread again", spread, DZ_SORT_BUCKETS},
      {"spread with infinities", sequence([&](int i) {
         return i % 500 == 5 ? (i % 2 ? inf : -inf) : 100 + float(random.Next(90000)) / 100;
       }), DZ_SORT_BUCKETS},
      {"ten times farther", sequence([&](int) { return 1000 + float(random.Next(90000)) / 10; }), DZ_SORT_BUCKETS},
      {"spread with a NaN", sequence([&](int i) { return i == n / 2 ? nan : 100 + float(random.Next(90000)) / 100; }),
       DZ_SORT_DESCEND},
  };
  for (bool tiesFirst : {false, true}) {
    DzDepthIndex<int> index;
    for (const Case& c : cases) {
      int mode = -1;
      const std::string difference =
          tiesFirst ? Difference(Reference<true>(c.depths), Sorted<true>(c.depths, &index, &mode))
                    : Difference(Reference<false>(c.depths), Sorted<false>(c.depths, &index, &mode));
      EXPECT_EQ(difference, "") << c.name << (tiesFirst ? ", ties before" : ", ties after");
      EXPECT_EQ(mode, c.mode) << c.name << (tiesFirst ? ", ties before" : ", ties after");
    }
    DzDepthIndexFree(&index);
  }
}

// A long order placed by the buckets lets each node wait a few arrivals before it is
// inserted; reading the order settles the waiting ones. Settled midway (twice in a row,
// too) and at the end, the order must be the reference's for the nodes added so far,
// also when the sort turns to the index or to descents while nodes wait. Sorted arrivals,
// placed by the walk, never wait (the reference would take quadratic time on them).
TEST(DepthSort, WaitingNodesComeOutInTheReferenceOrder) {
  constexpr int n = 3 * DZ_SORT_WAIT_FROM;
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  Random random;
  auto sequence = [](auto depthOf) {
    std::vector<float> depths(n);
    for (int i = 0; i < n; ++i) depths[size_t(i)] = depthOf(i);
    return depths;
  };
  auto spread = [&] { return 100 + float(random.Next(1000000)) / 100; };
  struct Case {
    const char* name;
    std::vector<float> depths;
  };
  const std::vector<Case> cases = {
      // each depth twice in a row, so that the order of the waiting nodes shows
      {"spread in pairs", sequence([&, depth = 0.0f](int i) mutable { return i % 2 ? depth : depth = spread(); })},
      {"spread, then crowded",
       sequence([&](int i) { return i < n - 2000 ? spread() : 500 + float(random.Next(100000)) / 1e6f; })},
      {"spread with a late NaN", sequence([&](int i) { return i == n - 100 ? nan : spread(); })},
  };
  const std::vector<int> settleAfter = {DZ_SORT_WAIT_FROM + 1001, DZ_SORT_WAIT_FROM + 1001, 2 * DZ_SORT_WAIT_FROM + 2,
                                        n};
  auto check = [&](auto tiesRule, const Case& c, DzDepthIndex<int>* index) {
    constexpr bool kTiesFirst = decltype(tiesRule)::value;
    const char* rule = kTiesFirst ? ", ties before" : ", ties after";
    std::vector<SortNode> nodes(size_t(n), SortNode{7, 7, 7, 7, 0});  // stale links, overwritten
    IndexLinks<kTiesFirst> links = {nodes.data()};
    DzDepthSort<IndexLinks<kTiesFirst>> sort;
    DzDepthSortClear(&sort, index);
    int added = 0, mostWaiting = 0;
    for (int until : settleAfter) {
      for (; added < until; ++added) {
        nodes[size_t(added)].depth = c.depths[size_t(added)];
        DzDepthSortAdd(&sort, links, added);
        mostWaiting = std::max(mostWaiting, sort.waitingCount);
      }
      DzDepthSortSettle(&sort, links);
      Built got;
      got.nodes.assign(nodes.begin(), nodes.begin() + added);
      got.root = sort.root;
      got.first = sort.first;
      const std::vector<float> prefix(c.depths.begin(), c.depths.begin() + added);
      EXPECT_EQ(Difference(Reference<kTiesFirst>(prefix), got), "") << c.name << rule << ", " << added << " added";
    }
    EXPECT_EQ(mostWaiting, int(DZ_SORT_WAITING)) << c.name << rule;
  };
  DzDepthIndex<int> index;
  for (const Case& c : cases) {
    check(std::false_type(), c, &index);
    check(std::true_type(), c, &index);
  }

  // A sort emptied with nodes waiting (the render list's, when a frame is drawn no further)
  // starts without them.
  std::vector<SortNode> nodes(static_cast<size_t>(n));
  IndexLinks<false> links = {nodes.data()};
  DzDepthSort<IndexLinks<false>> sort;
  DzDepthSortClear(&sort, &index);
  for (int i = 0; i < n; ++i) {
    nodes[size_t(i)].depth = cases[0].depths[size_t(i)];
    DzDepthSortAdd(&sort, links, i);
  }
  ASSERT_GT(sort.waitingCount, 0);
  DzDepthSortClear(&sort, &index);
  for (int i = 0; i < n; ++i) {
    nodes[size_t(i)].depth = float(n - i);
    DzDepthSortAdd(&sort, links, i);
    ASSERT_EQ(sort.waitingCount, 0) << "far first, node " << i;
  }
  EXPECT_EQ(sort.first, 0);
  EXPECT_EQ(sort.tail, n - 1);
  DzDepthIndexFree(&index);
}

// A worked case of each tie rule: depths 20, 30, 20, 10, 20 (nodes 0 to 4).
TEST(DepthSort, EqualDepthsFollowTheirRule) {
  const std::vector<float> depths = {20, 30, 20, 10, 20};
  auto order = [](const Built& b) {
    std::vector<int> out;
    for (int n = b.first; n >= 0; n = b.nodes[size_t(n)].next) out.push_back(n);
    return out;
  };
  DzDepthIndex<int> index;
  EXPECT_EQ(order(Sorted<false>(depths, &index)), (std::vector<int>{1, 0, 2, 4, 3}));
  EXPECT_EQ(order(Sorted<true>(depths, &index)), (std::vector<int>{1, 4, 2, 0, 3}));
  DzDepthIndexFree(&index);
}

}  // namespace
