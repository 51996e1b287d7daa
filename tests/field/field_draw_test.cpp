// A placed field: entry poses composed with the field's (the worked example and one level
// of nesting more), the ground picture laid flat and drawn at once against the standing
// one queued upright, what the scenery layer queues, and the three queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "field/field.h"
#include "render/pipeline_fixture.h"

namespace {

std::string Data(const char* name) { return std::string(CONTRAIL_TEST_DATA) + "/field/" + name; }

bool Near(const DzVector& a, const DzVector& b, float tolerance = 0.01f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::string Str(const DzVector& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// main.fld, loaded once for the whole suite.
class PlacedField : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(ArLoadField(&field, Data("main.fld").c_str()), 1); }
  static void TearDownTestSuite() { ArFreeField(&field); }
  static inline DzField field;
};

TEST_F(PlacedField, EntryPosesComposeWithTheFieldAndNestedFieldsOnceMore) {
  // The first model lies at (10, 0, 0) in the field; the field at (100, 0, 0) turned by
  // 90 degrees: the entry's x becomes world z, so it lands on (100, 0, 10).
  const DzPosAtt placed = {{100, 0, 0}, {16384, 0, 0}};
  DzPosAtt world;
  ASSERT_EQ(DzFieldEntryPose(&world, &field, &placed, DZ_FIELD_MODEL, 0), 1);
  EXPECT_TRUE(Near(world.position, {100, 0, 10})) << Str(world.position);
  EXPECT_EQ(world.attitude.heading & 0xffff, 16384);
  EXPECT_EQ(DzFieldEntryPose(&world, &field, &placed, DZ_FIELD_MODEL, 2), 0);
  EXPECT_EQ(DzFieldEntryPose(&world, &field, &placed, 6, 0), 0);
  int count = -1;
  EXPECT_EQ(DzFieldCount(&count, &field, DZ_FIELD_NESTED), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(DzFieldCount(&count, &field, -1), 0);

  // The models as the model query sees them: the cube spans -1..1 about its position.
  // The nested field sits at (100, 0, 0) turned 90 degrees inside the field, its model at
  // (10, 0, 0) inside it: (100, 0, 10) in the field, and with the field placed as above,
  // the field's x becomes world z and its z world -x: (90, 0, 100).
  struct Case {
    const char* name;
    DzVector point;
    float margin;
    int result, id;
    const char* tag;
  };
  const Case cases[] = {
      {"first model", {100, 0, 10}, 0, 1, 7, "hangar"},
      {"second model, turned", {100, 0, -10}, 0, 1, 8, "second hangar"},
      {"nested field's model", {90, 0, 100}, 0, 1, 21, "tower"},
      {"beside the first model", {100, 0, 12.5f}, 0, 0, 0, ""},
      {"beside it, within the margin", {100, 0, 12.5f}, 2, 1, 7, "hangar"},
  };
  for (const Case& c : cases) {
    int id = -1;
    char tag[DZ_FIELD_NAME] = "x";
    EXPECT_EQ(DzFieldModelAt(&id, tag, &field, &placed, &c.point, c.margin), c.result) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
    EXPECT_STREQ(tag, c.tag) << c.name;
  }
}

TEST_F(PlacedField, RegionAndTerrainQueries) {
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  struct Case {
    const char* name;
    DzVector point;
    int result, id;
    const char* tag;
  };
  // The apron spans -5..5 about (0, 0, 100); the nested field's region 0..4 in its own
  // axes lies at world x 96..100, z 0..4 (the nested field is turned by 90 degrees).
  const Case regions[] = {
      {"apron, height ignored", {3, 50, 102}, 1, 4, "apron"},
      {"apron's edge", {5, 0, 95}, 1, 4, "apron"},
      {"nested region", {98, 0, 2}, 1, 22, "inner"},
      {"nowhere", {0, 0, 0}, 0, 0, ""},
  };
  for (const Case& c : regions) {
    int id = -1;
    char tag[DZ_FIELD_NAME] = "x";
    EXPECT_EQ(DzFieldRegionAt(&id, tag, &field, &origin, &c.point), c.result) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
    EXPECT_STREQ(tag, c.tag) << c.name;
  }

  // The hill: one 10 x 10 cell at (-100, 0, -100) rising along z (y = local z).
  int id;
  char tag[DZ_FIELD_NAME];
  float height;
  DzVector forward, up;
  const DzVector onHill = {-95, 0, -92};
  ASSERT_EQ(DzFieldTerrainAt(&id, tag, &height, &forward, &up, &field, &origin, &onHill, 0), 1);
  EXPECT_EQ(id, 3);
  EXPECT_STREQ(tag, "hill");
  EXPECT_NEAR(height, 8, 1e-4);
  EXPECT_TRUE(Near(forward, {0, 1, 1})) << Str(forward);
  EXPECT_TRUE(Near(up, {0, 100, -100})) << Str(up);
  const DzVector offHill = {0, 0, 0};
  EXPECT_EQ(DzFieldTerrainAt(&id, tag, &height, &forward, &up, &field, &origin, &offHill, 16384), 0);
  EXPECT_EQ(id, 0);
  EXPECT_STREQ(tag, "");
  EXPECT_EQ(height, 0);
  EXPECT_TRUE(Near(forward, {-1, 0, 0})) << Str(forward);
  EXPECT_TRUE(Near(up, {0, 1, 0})) << Str(up);
  EXPECT_EQ(DzFieldTerrainAt(nullptr, nullptr, &height, nullptr, nullptr, &field, &origin, &onHill, 0), 1);
}

// --- drawing ---------------------------------------------------------------------------------------------------
constexpr int kWidth = 160, kHeight = 120;
const DzColor kRed = {0, 255, 0};

class FieldDraw : public PipelineTest {
 protected:
  void SetUp() override {
    Start(kWidth, kHeight);
    // The eye 10 above the ground looking along +z.
    SetEye({{0, 10, 0}, {0, 0, 0}});
  }
  static int Nodes(int type) {
    int n = 0;
    for (DzNode* node = DzFirstNode(); node; node = node->next) n += node->type == type;
    return n;
  }
};

// A red square of side 20 about its origin, as a package, placed 50 ahead with pose
// pitch 0: on the ground (PC2) it is laid flat, standing (PLT) it faces the eye.
std::vector<const char*> SquareField(const char* keyword) {
  return {"FIELD", "PCK square.pct 9", "PICT2", "PLG", "COL 255 0 0", "VER -10 -10", "VER 10 -10", "VER 10 10",
          "VER -10 10", "ENDO", "ENDPICT", keyword, "FIL square.pct", "POS 0 0 50 0 0 0", "END", nullptr};
}

TEST_F(FieldDraw, GroundPicturesLieFlatAndAreDrawnAtOnceStandingOnesUpright) {
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  DzField ground, standing;
  ASSERT_EQ(ArLoadFieldLines(&ground, SquareField("PC2").data()), 1);
  ASSERT_EQ(ArLoadFieldLines(&standing, SquareField("PLT").data()), 1);

  // Flat, it covers z 40..60 of the ground 10 below the eye: rows 60 + trunc(10 / 60 *
  // 113.137) = 78 to 60 + trunc(10 / 40 * 113.137) = 88; nothing above the horizon.
  DzDrawFieldGround(&ground, &origin);
  EXPECT_EQ(DzFirstNode(), nullptr) << "nothing queued";
  EXPECT_TRUE(Painted(80, 83, kRed));
  EXPECT_TRUE(Black(80, 75));
  EXPECT_TRUE(Black(80, 92));
  DzDrawFieldScenery(&ground, &origin);
  EXPECT_EQ(DzFirstNode(), nullptr) << "a ground picture is no scenery";

  // Upright at z 50 it spans y -10..10: rows 60 (the eye's height) to 60 + trunc(20 /
  // 50 * 113.137) = 105, and is drawn only by the flush.
  DzClearFrame();
  SetEye({{0, 10, 0}, {0, 0, 0}});
  DzDrawFieldGround(&standing, &origin);
  EXPECT_TRUE(Black(80, 70));
  DzDrawFieldScenery(&standing, &origin);
  EXPECT_EQ(Nodes(DZ_NODE_PICT), 1);
  DzFlushRenderList();
  EXPECT_TRUE(Painted(80, 70, kRed));
  EXPECT_TRUE(Painted(80, 100, kRed));
  EXPECT_TRUE(Black(80, 55));
  ArFreeField(&ground);
  ArFreeField(&standing);
}

TEST_F(FieldDraw, SceneryLayerQueuesModelsTerrainAndStandingPictures) {
  DzField field;
  ASSERT_EQ(ArLoadField(&field, Data("main.fld").c_str()), 1);
  // From high above and behind, looking down at the field at the origin.
  SetEye({{0, 400, -300}, {0, -9000, 0}});
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  DzDrawFieldScenery(&field, &origin);
  EXPECT_EQ(Nodes(DZ_NODE_SURF), 3) << "two models and the nested field's";
  EXPECT_EQ(Nodes(DZ_NODE_PICT), 1) << "the standing picture";
  EXPECT_EQ(Nodes(DZ_NODE_POLYGON), 2) << "the hill's two triangles";
  ArFreeField(&field);
}

}  // namespace
