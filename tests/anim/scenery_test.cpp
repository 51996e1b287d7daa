// Animations with scenery: the FLD statement (a package of the file, then the field file
// beside it through the registry; a field that does not load leaves the name set and the
// field empty), and a frame with a field: backdrop, grid, ground pictures under the
// queued scenery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/anim.h"
#include "cache/cache.h"
#include "render/pipeline_fixture.h"

namespace {

std::string Data(const char* name) { return std::string(CONTRAIL_TEST_DATA) + "/field/" + name; }

struct Loaded {
  ArAnimation animation = {};
  DzField field = {};
  int result = 0;
  explicit Loaded(std::vector<const char*> lines) {
    lines.push_back(nullptr);
    result = ArLoadMPALines(&animation, &field, lines.data());
  }
  ~Loaded() {
    ArUnloadAnimation(&animation);
    ArShareFreeField(&field);
  }
};

TEST(SceneryStatement, FieldFileBesideTheAnimation) {
  static ArAnimation animation;
  DzField field = {};
  ASSERT_EQ(ArLoadMPAFile(&animation, &field, Data("scene.mpa").c_str()), 1);
  EXPECT_STREQ(animation.fieldName, "main.fld");
  EXPECT_EQ(ArHasField(&animation), 1);
  EXPECT_EQ(field.modelCount, 2);
  EXPECT_EQ(field.sky.red, 10);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_FIELD, Data("main.fld").c_str()), 1);
  ArUnloadAnimation(&animation);
  ArShareFreeField(&field);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_FIELD, Data("main.fld").c_str()), 0);
}

// The field's text is a package of the animation file; its FIL names resolve beside that
// file, not in the current directory.
TEST(SceneryStatement, PackagedFieldNamesFilesBesideTheAnimation) {
  static ArAnimation animation;
  DzField field = {};
  ASSERT_EQ(ArLoadMPAFile(&animation, &field, Data("packaged.mpa").c_str()), 1);
  EXPECT_STREQ(animation.fieldName, "inline.fld");
  EXPECT_EQ(field.terrainCount, 1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_TERRMESH, Data("hill.ter").c_str()), 1);
  ArUnloadAnimation(&animation);
  ArShareFreeField(&field);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_TERRMESH, Data("hill.ter").c_str()), 0);
}

TEST(SceneryStatement, PackageFirstAndFailuresKeepTheName) {
  Loaded packaged({"MOTIONPATH", "PCK main.fld 2", "FIELD", "SKY 1 2 3", "FLD main.fld", "END"});
  ASSERT_EQ(packaged.result, 1);
  EXPECT_EQ(packaged.field.sky.red, 1) << "the package hides the file of its name";
  EXPECT_EQ(packaged.field.modelCount, 0);

  // The statement fails and is skipped; the load goes on.
  Loaded missing({"MOTIONPATH", "FLD no_such.fld", "END"});
  ASSERT_EQ(missing.result, 1);
  EXPECT_STREQ(missing.animation.fieldName, "no_such.fld");
  EXPECT_EQ(missing.field.sky.green, ArDefaultField().sky.green);
  EXPECT_EQ(missing.field.models, nullptr);

  // A second FLD gives the first field back before taking the second.
  Loaded twice({"MOTIONPATH", "PCK a.fld 3", "FIELD", "RGN", "END", "PCK b.fld 2", "FIELD", "SKY 9 9 9", "FLD a.fld",
                "FLD b.fld", "END"});
  ASSERT_EQ(twice.result, 1);
  EXPECT_EQ(twice.field.sky.red, 9);
  EXPECT_EQ(twice.field.regionCount, 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_FIELD, "*##SHARED##*"), 1) << "only b's build is still held";
}

class SceneryFrame : public PipelineTest {
 protected:
  void SetUp() override { Start(160, 120); }
};

TEST_F(SceneryFrame, BackdropGridAndGroundPicturesComeFirst) {
  // The camera 10 above the ground looks level along +z at an object without a shape.
  // A red square lies flat on the ground 40 to 60 ahead (rows 78 to 88); a blue square
  // stands 200 ahead, 20 wide, across the horizon.
  Loaded loaded({"MOTIONPATH", "PCK scene.fld 31", "FIELD", "SKY 0 0 200", "GND 0 120 0", "PCK red.pct 9", "PICT2",
                 "PLG", "COL 255 0 0", "VER -10 -10", "VER 10 -10", "VER 10 10", "VER -10 10", "ENDO", "ENDPICT",
                 "PCK blue.pct 9", "PICT2", "PLG", "COL 0 0 255", "VER -10 0", "VER 10 0", "VER 10 20", "VER -10 20",
                 "ENDO", "ENDPICT", "PC2", "FIL red.pct", "POS 0 0 50 0 0 0", "END", "PLT", "FIL blue.pct",
                 "POS 0 0 200 0 0 0", "END", "FLD scene.fld", "FXC 0 0 10 0", "OBJ", "VIR", "INP 0 10 100", "EOO",
                 "END"});
  ASSERT_EQ(loaded.result, 1);
  ASSERT_EQ(loaded.field.groundPictureCount, 1);
  ASSERT_EQ(ArPrepareAnimation(&loaded.animation), 1);
  ArSetAnimationTime(&loaded.animation, 0);
  ArDrawFrame(&loaded.animation, &loaded.field);
  SaveFramePng(fb_, "scenery_frame");
  EXPECT_TRUE(Painted(20, 20, {0, 0, 200})) << "sky";
  EXPECT_TRUE(Painted(20, 110, {120, 0, 0})) << "ground";
  EXPECT_TRUE(Painted(70, 83, {0, 255, 0})) << "ground picture";
  // The standing square: rows 60 - trunc(10 / 200 * 113.137) = 55 to 65, columns 74 to 86.
  EXPECT_TRUE(Painted(82, 58, {0, 0, 255})) << "standing picture";
  EXPECT_TRUE(Painted(82, 63, {0, 0, 255})) << "standing picture";
  ArFreeFrameTables(&loaded.animation);
}

}  // namespace
