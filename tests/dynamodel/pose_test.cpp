// States and transforms: the three visibility thresholds of a blend, states a node lacks,
// and world transforms worked by hand for DEP, IND and TOP nodes and the pivot rule.
//
// Rotations used below (body to parent space, left-handed, y up): heading +0x4000 turns
// body +z to -x and body +x to +z; bank +0x4000 turns body +x to +y.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "dyn_fixtures.h"

namespace {

const DzPosAtt kZero = {{0, 0, 0}, {0, 0, 0}};
const DzVector kOrigin = {0, 0, 0};
const DzVector kLine[2] = {{0, 0, 0}, {0, 0, 1}};

// A model of line nodes built through the node calls; freed at the end of the test.
struct Built {
  ArDynModel model = {-1, 0, nullptr, nullptr};
  ~Built() { ArShareFreeDynamodel(&model); }
  int Add(int parent, DzPosAtt base, DzVector pivot = kOrigin) {
    int index = -1;
    EXPECT_EQ(ArDynAddLine(&model, &index, kLine, {0, 255, 0}, parent, &base, &pivot), 1);
    return index;
  }
  void State(int node, int visible, DzPosAtt pose) { EXPECT_EQ(ArDynAddState(&model, node, visible, &pose), 1); }
};

::testing::AssertionResult Near(const char* what, const DzPosAtt& got, const DzPosAtt& wanted) {
  const float e = 2e-3f;
  const int a = 3;  // binary angles: table interpolation leaves a few units
  auto off = [&](float x, float y) { return std::abs(x - y) > e; };
  auto offAngle = [&](int x, int y) { return std::abs(int16_t(x - y)) > a; };
  if (off(got.position.x, wanted.position.x) || off(got.position.y, wanted.position.y) ||
      off(got.position.z, wanted.position.z) || offAngle(got.attitude.heading, wanted.attitude.heading) ||
      offAngle(got.attitude.pitch, wanted.attitude.pitch) || offAngle(got.attitude.bank, wanted.attitude.bank)) {
    return ::testing::AssertionFailure()
           << what << ": got (" << got.position.x << ", " << got.position.y << ", " << got.position.z << ") h"
           << got.attitude.heading << " p" << got.attitude.pitch << " b" << got.attitude.bank << ", wanted ("
           << wanted.position.x << ", " << wanted.position.y << ", " << wanted.position.z << ") h"
           << wanted.attitude.heading << " p" << wanted.attitude.pitch << " b" << wanted.attitude.bank;
  }
  return ::testing::AssertionSuccess();
}

DzPosAtt World(const ArDynModel& model, int node) {
  DzPosAtt world;
  EXPECT_EQ(ArDynGetWorld(&model, node, &world), 1);
  return world;
}

TEST(DynStates, BlendVisibilityThresholds) {
  struct {
    const char* name;
    int visibleA, visibleB;
    float blend;
    int wanted;
  } cases[] = {
      {"0.005 shows the first state's flag", 1, 0, 0.005f, 1},
      {"0.01 still the first state's", 1, 0, 0.01f, 1},
      {"0.5 shown when the first shows", 1, 0, 0.5f, 1},
      {"0.5 shown when the second shows", 0, 1, 0.5f, 1},
      {"0.5 hidden when neither shows", 0, 0, 0.5f, 0},
      {"0.99 the second state's", 1, 0, 0.99f, 0},
      {"0.995 the second state's", 1, 0, 0.995f, 0},
      {"0.005 hidden first state", 0, 1, 0.005f, 0},
      {"0.995 shown second state", 0, 1, 0.995f, 1},
  };
  for (const auto& c : cases) {
    Built b;
    int n = b.Add(0, kZero);
    b.State(n, c.visibleA, kZero);
    b.State(n, c.visibleB, kZero);
    ASSERT_EQ(ArDynBlendStates(&b.model, -1, 0, 1, c.blend), 1) << c.name;
    int visible = -1;
    ASSERT_EQ(ArDynGetVisible(&b.model, n, &visible), 1);
    EXPECT_EQ(visible, c.wanted) << c.name << ": flags " << c.visibleA << " -> " << c.visibleB << " at "
                                 << c.blend;
  }
}

// Position is interpolated linearly, attitude through the forward and up vectors.
TEST(DynStates, BlendMovesBetweenTheTwoPoses) {
  Built b;
  int n = b.Add(0, kZero);
  b.State(n, 1, {{0, 0, 0}, {0, 0, 0}});
  b.State(n, 1, {{10, -4, 2}, {0x4000, 0, 0}});
  ASSERT_EQ(ArDynBlendStates(&b.model, n, 0, 1, 0.25f), 1);
  DzPosAtt pose;
  ASSERT_EQ(ArDynGetCurrentPose(&b.model, n, &pose), 1);
  EXPECT_TRUE(Near("a quarter of the way", pose, {{2.5f, -1, 0.5f}, {0x1000, 0, 0}}));
  ASSERT_EQ(ArDynBlendStates(&b.model, n, 1, 1, 0.7f), 1) << "A = B is the state itself";
  ASSERT_EQ(ArDynGetCurrentPose(&b.model, n, &pose), 1);
  EXPECT_TRUE(Near("state 1", pose, {{10, -4, 2}, {0x4000, 0, 0}}));
}

// Node 0 has three states, node 1 only one: state 2 moves node 0 and leaves node 1 where
// it was, and so does a blend that needs state 2.
TEST(DynStates, StateANodeLacksLeavesItInPlace) {
  Built b;
  int first = b.Add(0, kZero), second = b.Add(0, kZero);
  for (int s = 0; s < 3; s++) b.State(first, 1, {{float(s), 0, 0}, {0, 0, 0}});
  b.State(second, 1, {{0, 7, 0}, {0, 0, 0}});
  ASSERT_EQ(ArDynSetState(&b.model, -1, 0), 1);

  EXPECT_EQ(ArDynSetState(&b.model, -1, 2), 1);
  DzPosAtt pose;
  ArDynGetCurrentPose(&b.model, first, &pose);
  EXPECT_EQ(pose.position.x, 2.0f);
  ArDynGetCurrentPose(&b.model, second, &pose);
  EXPECT_EQ(pose.position.y, 7.0f) << "node 1 keeps state 0's pose";

  ASSERT_EQ(ArDynBlendStates(&b.model, -1, 1, 2, 0.5f), 1);
  ArDynGetCurrentPose(&b.model, first, &pose);
  EXPECT_EQ(pose.position.x, 1.5f);
  ArDynGetCurrentPose(&b.model, second, &pose);
  EXPECT_EQ(pose.position.y, 7.0f);

  struct {
    const char* name;
    int result;
  } calls[] = {
      {"negative state, every node", ArDynSetState(&b.model, -1, -1)},
      {"state the node lacks", ArDynSetState(&b.model, second, 2)},
      {"node past the count", ArDynSetState(&b.model, 2, 0)},
      {"node -2", ArDynSetState(&b.model, -2, 0)},
      {"blend with a state the node lacks", ArDynBlendStates(&b.model, second, 0, 1, 0.5f)},
      {"blend from a negative state", ArDynBlendStates(&b.model, -1, -1, 1, 0.5f)},
  };
  for (const auto& c : calls) EXPECT_EQ(c.result, 0) << c.name;
}

// Object at (10, 0, 0) turned heading 90: the root's state offset (0, 0, 2) along the
// object's forward axis lands at (8, 0, 0); a child 5 ahead of the root in the root's
// axes lands 5 further along -x.
TEST(DynCompose, DependentNodesFollowTheirParents) {
  Built b;
  int root = b.Add(0, kZero);
  int child = b.Add(root, {{0, 0, 5}, {0, 0, 0}});
  b.State(root, 1, {{0, 0, 2}, {0, 0, 0}});
  ArDynSetState(&b.model, root, 0);
  const DzPosAtt object = {{10, 0, 0}, {0x4000, 0, 0}};
  ArDynCompose(&b.model, &object);
  EXPECT_TRUE(Near("root", World(b.model, root), {{8, 0, 0}, {0x4000, 0, 0}}));
  EXPECT_TRUE(Near("child", World(b.model, child), {{3, 0, 0}, {0x4000, 0, 0}}));
}

// A base heading of 90 turns the state offset: (0, 0, 1) in the state becomes (-1, 0, 0)
// beside the base position (4, 0, 0); base and state attitudes add up.
TEST(DynCompose, StatePoseIsTakenInTheBaseAxes) {
  Built b;
  int n = b.Add(0, {{4, 0, 0}, {0x4000, 0, 0}});
  b.State(n, 1, {{0, 0, 1}, {0x2000, 0, 0}});
  ArDynSetState(&b.model, n, 0);
  ArDynCompose(&b.model, &kZero);
  EXPECT_TRUE(Near("node", World(b.model, n), {{3, 0, 0}, {0x6000, 0, 0}}));
}

// The parent rolls 90 degrees. An IND child 3 to the parent's right goes up with the roll
// (position follows the parent) but keeps its own world attitude; a DEP child rolls too.
TEST(DynCompose, IndependentNodeKeepsItsWorldAttitude) {
  Built b;
  int parent = b.Add(0, kZero);
  int ind = b.Add(parent, {{3, 0, 0}, {0, 0, 0}});
  int dep = b.Add(parent, {{3, 0, 0}, {0, 0, 0}});
  ASSERT_EQ(ArDynSetRelation(&b.model, ind, AR_DYN_IND), 1);
  b.State(parent, 1, {{0, 0, 0}, {0, 0, 0x4000}});
  b.State(ind, 1, {{0, 0, 0}, {0x1000, 0, 0}});
  ArDynSetState(&b.model, -1, 0);
  ArDynCompose(&b.model, &kZero);
  EXPECT_TRUE(Near("parent", World(b.model, parent), {{0, 0, 0}, {0, 0, 0x4000}}));
  EXPECT_TRUE(Near("IND child", World(b.model, ind), {{0, 3, 0}, {0x1000, 0, 0}}));
  EXPECT_TRUE(Near("DEP child", World(b.model, dep), {{0, 3, 0}, {0, 0, 0x4000}}));
}

// The object is turned heading 90 and the parent a further 45 degrees. A TOP child takes
// the object's attitude with its own state (pitch 0x1000) and ignores the parent's turn;
// its position still follows the parent: 2 ahead in the parent's axes.
TEST(DynCompose, TopNodeTurnsWithTheModelNotItsParent) {
  Built b;
  int parent = b.Add(0, kZero);
  int top = b.Add(parent, {{0, 0, 2}, {0, 0, 0}});
  ASSERT_EQ(ArDynSetRelation(&b.model, top, AR_DYN_TOP), 1);
  b.State(parent, 1, {{0, 0, 0}, {0x2000, 0, 0}});
  b.State(top, 1, {{0, 0, 0}, {0, 0x1000, 0}});
  ArDynSetState(&b.model, -1, 0);
  const DzPosAtt object = {{0, 0, 0}, {0x4000, 0, 0}};
  ArDynCompose(&b.model, &object);
  // Parent heading 0x6000 (135 degrees): forward is (-sin 135, 0, cos 135).
  const float s = 0.70710677f;
  EXPECT_TRUE(Near("TOP child", World(b.model, top), {{-2 * s, 0, -2 * s}, {0x4000, 0x1000, 0}}));
}

// Pivot (1, 0, 0), state heading 90: the node turns about its geometry's point x = 1,
// which stays at the node's position (0, 0, 0). The world transform is (0, 0, -1) at
// heading 90, so geometry (1, 0, 0) lands on the origin and (2, 0, 0) on (0, 0, 1).
TEST(DynCompose, NodeTurnsAboutItsPivot) {
  Built b;
  int n = b.Add(0, kZero, {1, 0, 0});
  b.State(n, 1, {{0, 0, 0}, {0x4000, 0, 0}});
  ArDynSetState(&b.model, n, 0);
  ArDynCompose(&b.model, &kZero);
  EXPECT_TRUE(Near("node", World(b.model, n), {{0, 0, -1}, {0x4000, 0, 0}}));
}

TEST(DynAccessors, IndicesAreChecked) {
  Built b;
  int n = b.Add(0, kZero);
  b.State(n, 0, {{1, 2, 3}, {4, 5, 6}});
  DzPosAtt pose = kZero;
  DzAttitude attitude = {0, 0, 0};
  int value = 0;
  EXPECT_EQ(ArDynNodeCount(&b.model), 1);
  EXPECT_EQ(ArDynSetBasePose(&b.model, n, &pose), 1);
  EXPECT_EQ(ArDynSetClass(&b.model, n, 9), 1);
  ASSERT_EQ(ArDynGetClass(&b.model, n, &value), 1);
  EXPECT_EQ(value, 9);
  ASSERT_EQ(ArDynGetState(&b.model, n, 0, &value, &pose), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(pose.attitude.bank, 6);
  attitude = {100, 0, 0};
  ASSERT_EQ(ArDynSetCurrentAttitude(&b.model, n, &attitude), 1);
  ASSERT_EQ(ArDynGetCurrentAttitude(&b.model, n, &attitude), 1);
  EXPECT_EQ(attitude.heading, 100);

  struct {
    const char* name;
    int result;
  } calls[] = {
      {"get state past the count", ArDynGetState(&b.model, n, 1, &value, &pose)},
      {"get state -1", ArDynGetState(&b.model, n, -1, &value, &pose)},
      {"set pose of node 1", ArDynSetCurrentPose(&b.model, 1, &pose)},
      {"get pose of node -1", ArDynGetCurrentPose(&b.model, -1, &pose)},
      {"set attitude of node 1", ArDynSetCurrentAttitude(&b.model, 1, &attitude)},
      {"get base pose of node 1", ArDynGetBasePose(&b.model, 1, &pose)},
      {"set visible of node 1", ArDynSetVisible(&b.model, 1, 0)},
      {"relation 4", ArDynSetRelation(&b.model, n, 4)},
      {"relation 0", ArDynSetRelation(&b.model, n, 0)},
      {"class of node 1", ArDynSetClass(&b.model, 1, 0)},
      {"world of node 1", ArDynGetWorld(&b.model, 1, &pose)},
      {"state for node 1", ArDynAddState(&b.model, 1, 1, &pose)},
      {"child of node 3", ArDynAddLine(&b.model, &value, kLine, {0, 0, 0}, 3, &kZero, &kOrigin)},
  };
  for (const auto& c : calls) EXPECT_EQ(c.result, 0) << c.name;
}

}  // namespace
