// Articulated models in the share registry: one parse per file, a node tree per user with
// the geometry shared, ids, copies, package builds, and every user released exactly once.
#include <gtest/gtest.h>

#include "cache/cache.h"
#include "dyn_fixtures.h"
#include "files/files.h"

namespace {

// The fixture adds no setup of its own; each test releases every model it loads.
class DynShare : public ::testing::Test {};

// Both loads of one path join one registry entry: the count rises to 2, the part's SURF is counted
// once, both users get the same id, and each gets its own node array over shared vertex arrays.
TEST_F(DynShare, TwoUsersShareOneParseWithTreesOfTheirOwn) {
  const std::string path = DynData("tree.dyn");
  const std::string part = DynData("part.srf");
  ArDynModel first, second;
  ASSERT_EQ(ArShareLoadDynamodel(&first, path.c_str()), 1);
  ASSERT_EQ(ArShareLoadDynamodel(&second, path.c_str()), 1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, path.c_str()), 2);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, part.c_str()), 1) << "parsed once: the part was loaded once";
  EXPECT_GE(first.id, 0);
  EXPECT_EQ(first.id, second.id);
  ASSERT_EQ(second.nodeCount, 4);
  EXPECT_NE(first.nodes, second.nodes);
  EXPECT_NE(first.nodes[1], second.nodes[1]) << "each user poses its own nodes";
  EXPECT_EQ(first.nodes[0]->surf.vertices, second.nodes[0]->surf.vertices);
  EXPECT_EQ(first.nodes[1]->vertices, second.nodes[1]->vertices);
  EXPECT_EQ(ParentOf(second, 3), 0);
  EXPECT_EQ(ChildrenOf(second, 0), (std::vector<int>{1, 2, 3}));

  // Posing one user's node leaves the other's alone.
  ASSERT_EQ(ArDynSetState(&first, 0, 1), 1);
  // Only the first user's node 0 was set to state 1; the second user's node keeps heading 0.
  EXPECT_EQ(second.nodes[0]->currentPose.attitude.heading, 0);

  // Releasing a user empties its node count and drops the registry count by one, while the shared
  // geometry stays until the last user goes.
  EXPECT_EQ(ArShareFreeDynamodel(&first), 1);
  EXPECT_EQ(first.nodeCount, 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, path.c_str()), 1);
  EXPECT_EQ(second.nodes[1]->vertices[1].x, 4.0f) << "the other user's geometry stays";
  EXPECT_EQ(ArShareFreeDynamodel(&second), 1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, path.c_str()), 0);
  // The last release takes the file's entry and the part it loaded down to 0.
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, part.c_str()), 0) << "the last user took the part with it";
}

TEST_F(DynShare, EachLoadedFileTakesTheNextId) {
  ArDynModel a, b;
  ASSERT_EQ(ArShareLoadDynamodel(&a, DynData("tree.dyn").c_str()), 1);
  // The registry keys on the path string, so "./tree.dyn" is a second entry, and ids follow load
  // order: b gets a.id + 1.
  ASSERT_EQ(ArShareLoadDynamodel(&b, DynData("./tree.dyn").c_str()), 1) << "another key, another entry";
  EXPECT_EQ(b.id, a.id + 1);
  ArShareFreeDynamodel(&a);
  // Releasing a leaves the entry of the other path at 1.
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, DynData("./tree.dyn").c_str()), 1) << "released by id";
  ArShareFreeDynamodel(&b);
}

TEST_F(DynShare, CopyCountsOneMoreUser) {
  const std::string path = DynData("tree.dyn");
  ArDynModel model, copy;
  ASSERT_EQ(ArShareLoadDynamodel(&model, path.c_str()), 1);
  ASSERT_EQ(ArDynSetState(&model, 0, 1), 1);
  // The copy joins the model's entry under the same id, with nodes of its own that carry the
  // source's current poses, flags, relations, state counts and classes.
  ASSERT_EQ(ArCopyDynModel(&copy, &model), 1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, path.c_str()), 2);
  EXPECT_EQ(copy.id, model.id);
  EXPECT_NE(copy.nodes[0], model.nodes[0]);
  EXPECT_EQ(copy.nodes[0]->currentPose.attitude.heading, 16384) << "current poses are copied";
  EXPECT_EQ(copy.nodes[0]->visible, 0) << "and visible flags";
  EXPECT_EQ(copy.nodes[2]->relation, AR_DYN_TOP);
  EXPECT_EQ(copy.nodes[0]->stateCount, 2);
  EXPECT_EQ(copy.nodes[0]->nodeClass, 7);
  ArShareFreeDynamodel(&model);
  ArShareFreeDynamodel(&copy);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, path.c_str()), 0);
}

// Nothing would own the geometry that a copy of an unregistered model shares.
TEST_F(DynShare, CopyOfUnregisteredModelFails) {
  ArDynModel model, copy = {};
  // ArLoadDynModel loads without registering, so the copy returns 0 and copy.nodes stays at the
  // null it was set to.
  ASSERT_EQ(ArLoadDynModel(&model, DynData("tree.dyn").c_str()), 1);
  EXPECT_EQ(ArCopyDynModel(&copy, &model), 0);
  EXPECT_EQ(copy.nodes, nullptr);
  // ArShareFreeDynamodel also frees an unregistered model, and the part's count ends at 0.
  ArShareFreeDynamodel(&model);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, DynData("part.srf").c_str()), 0);
}

TEST_F(DynShare, ShareSwitchOffLoadsAndFreesDirectly) {
  const std::string path = DynData("tree.dyn");
  // With the switch off the load bypasses the registry: id -1 and no count; the switch is set back
  // on before the checks.
  ASSERT_EQ(ArSetShareSwitch(0), 1);
  ArDynModel model;
  EXPECT_EQ(ArShareLoadDynamodel(&model, path.c_str()), 1);
  ArSetShareSwitch(1);
  EXPECT_EQ(model.id, -1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, path.c_str()), 0);
  ArShareFreeDynamodel(&model);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, DynData("part.srf").c_str()), 0);
}

// A package is parsed at its first build and shared by later ones, with an id like a file's.
TEST_F(DynShare, PackageBuildsShareOneEntry) {
  const char* const text[] = {"DYNAMODEL", "LIN a", "VTX 0 0 0 1 1 1", "END", "PLG b", "NVT 1",
                              "VTX 1 2 3", "END", "END", nullptr};
  // The package text is defined under "m.dyn" inside a pushed package scope, from source lines
  // pushed for that call only.
  ASSERT_EQ(ArPushPackageScope(), 1);
  ASSERT_EQ(DzPushSource(), 1);
  DzSetSourceLines(text);
  ASSERT_EQ(ArDefinePackage("m.dyn", 9), 1);
  DzPopSource();

  ArDynModel first, second;
  ASSERT_EQ(ArPackageDynamodel(&first, "m.dyn"), 1);
  ASSERT_EQ(ArPackageDynamodel(&second, "m.dyn"), 1);
  EXPECT_GE(first.id, 0);
  EXPECT_EQ(second.id, first.id);
  // Both builds are counted under the one key queried here.
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, "*##SHARED##*"), 2);
  EXPECT_EQ(first.nodes[1]->vertices, second.nodes[1]->vertices);
  EXPECT_NE(first.nodes[1], second.nodes[1]);
  // A name with no defined package builds nothing and returns 0.
  EXPECT_EQ(ArPackageDynamodel(&first, "none.dyn"), 0);
  EXPECT_EQ(ArPopPackageScope(), 1);

  // The models are freed after the scope is popped, and the entry still ends at 0.
  ArShareFreeDynamodel(&first);
  ArShareFreeDynamodel(&second);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, "*##SHARED##*"), 0);
}

}  // namespace
