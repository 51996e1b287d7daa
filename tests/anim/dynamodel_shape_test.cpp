// Articulated shapes in animations: SHP loads a text that begins with DYNAMODEL (from a file
// or a package) through the registry, unloading releases each object's model once, and
// both drawing passes pose the nodes from the object's state pair.
#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "cache/cache.h"
#include "render/render.h"
#include "support/support.h"

namespace {

std::string DynData(const char* name) { return std::string(CONTRAIL_TEST_DATA) + "/dynamodel/" + name; }

alignas(16) unsigned char gWorkArea[1 << 18];

struct Shapes {
  ArAnimation a = {};
  DzField field = {};
  int loaded = 0;
  Shapes() { loaded = ArLoadMPAFile(&a, &field, DynData("shapes.mpa").c_str()); }
  ~Shapes() { ArUnloadAnimation(&a); }
};

TEST(DynamodelShapes, LoadedThroughTheRegistryAndReleasedOncePerObject) {
  const std::string tree = DynData("tree.dyn"), part = DynData("part.srf");
  {
    Shapes s;
    ASSERT_EQ(s.loaded, 1);
    ASSERT_EQ(s.a.objectCount, 4);
    const int kinds[] = {AR_SHAPE_DYNAMODEL, AR_SHAPE_DYNAMODEL, AR_SHAPE_DYNAMODEL, AR_SHAPE_SURF};
    for (int i = 0; i < 4; i++) EXPECT_EQ(ArObjectShapeKind(&s.a, i), kinds[i]) << "object " << i;
    EXPECT_EQ(s.a.objects[0].dyn.nodeCount, 4);
    EXPECT_EQ(s.a.objects[2].dyn.nodeCount, 1);
    EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, tree.c_str()), 2) << "one parse for two objects";
    EXPECT_NE(s.a.objects[0].dyn.nodes, s.a.objects[1].dyn.nodes) << "each object poses its own nodes";
    EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, part.c_str()), 3)
        << "the part of tree.dyn, of the package's model and the SURF object";
  }
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, tree.c_str()), 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_DYNAMODEL, "*##SHARED##*"), 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, part.c_str()), 0);
}

// Object 2 starts in state 0 (hand at y 0, shown) and has a key at 2 s for state 1 (hand at
// y 4, hidden): at 1 s both passes pose it half way and shown, at 3 s in state 1.
TEST(DynamodelShapes, BothPassesPoseTheNodesFromTheStatePair) {
  BindHeadless(160, 120, 16);
  DzInitRenderState(gWorkArea, sizeof gWorkArea);
  Shapes s;
  ASSERT_EQ(s.loaded, 1);
  ASSERT_EQ(ArPrepareAnimation(&s.a), 1);
  ASSERT_EQ(ArStartAnimation(&s.a, 5000, 100), 1);
  ArDynModel& arm = s.a.objects[2].dyn;
  const DzPosAtt eye = {{0, 0, -50}, {0, 0, 0}};
  struct {
    const char* name;
    float time;
    int shadows;  // 1: the shadow pass, 0: the object pass
    float y;
    int visible;
  } cases[] = {
      {"shadows half way", 1.0f, 1, 2.0f, 1},
      {"objects half way", 1.0f, 0, 2.0f, 1},
      {"shadows after the key", 3.0f, 1, 4.0f, 0},
      {"objects after the key", 3.0f, 0, 4.0f, 0},
  };
  for (const auto& c : cases) {
    ArRestartAnimation(&s.a);
    ArDynSetState(&arm, -1, 0);
    ArSetAnimationTime(&s.a, c.time);
    DzSetEye(&eye);
    if (c.shadows)
      ArDrawShadows(&s.a);
    else
      ArDrawObjects(&s.a);
    DzPosAtt pose;
    int visible = -1;
    ASSERT_EQ(ArDynGetCurrentPose(&arm, 0, &pose), 1);
    ASSERT_EQ(ArDynGetVisible(&arm, 0, &visible), 1);
    EXPECT_NEAR(pose.position.y, c.y, 1e-4) << c.name;
    EXPECT_EQ(visible, c.visible) << c.name;
  }
  ArStopAnimation(&s.a);
  ArFreeFrameTables(&s.a);
}

}  // namespace
