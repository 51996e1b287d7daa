// Drawing articulated models into a headless 160 x 120 frame buffer: what each variant puts
// into the render list, nodes drawn under their world transforms, hidden nodes, ground
// shadows and a full transform stack.
//
// The eye sits at the origin looking along +z unless a test moves it; the default
// projection of a 160-wide area has its centre at (80, 60) and magnification 113.137.
#include <gtest/gtest.h>

#include <map>

#include "dyn_fixtures.h"
#include "render/pipeline_fixture.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
const DzColor kWhite = {255, 255, 255};
const DzColor kBlack = {0, 0, 0};

class DynDraw : public PipelineTest {
 protected:
  ArDynModel model = {-1, 0, nullptr, nullptr};

  void SetUp() override {
    Start(kWidth, kHeight);
    Look({{0, 0, 0}, {0, 0, 0}});
  }
  void TearDown() override { ArShareFreeDynamodel(&model); }

  void Look(DzPosAtt eye) {
    DzSetEye(&eye);
    DzSetLightPosition(&eye.position);
    DzDrawBox2({0, 0}, {kWidth - 1, kHeight - 1}, kWhite);
  }

  void Load(const LineList& lines) { ASSERT_EQ(ArLoadDynModelLines(&model, lines.Get()), 1); }

};

// How many render-list nodes of each type.
std::map<int, int> QueuedTypes() {
  std::map<int, int> types;
  for (DzNode* node = DzFirstNode(); node; node = node->next) types[node->type]++;
  return types;
}

const std::string kFilPart = "FIL " + DynData("part.srf");

// A SURF part, a polygon, a line and a hidden line, 10 ahead of the eye.
const LineList kThreeKinds = {
    "DYNAMODEL", "SRF body", kFilPart.c_str(), "END",
    "PLG wing",  "NVT 3",    "VTX 0 0 0",    "VTX 1 0 0", "VTX 0 1 0", "END",
    "LIN mast",  "VTX 0 0 0 0 1 0", "END",
    "LIN gone",  "VTX 0 0 0 0 1 0", "POS 0 0 0 0 0 0 0", "END",
    "END"};

TEST_F(DynDraw, VariantsQueueTheirItems) {
  Load(kThreeKinds);
  const DzPosAtt pose = {{0, 0, 10}, {0, 0, 0}};
  EXPECT_EQ(ArDynDraw(&model, &pose), 0);
  EXPECT_EQ(QueuedTypes(), (std::map<int, int>{{DZ_NODE_SURF, 1}, {DZ_NODE_POLYGON, 1}, {DZ_NODE_LINE, 1}}))
      << "the SURF part as one item; the hidden line not at all";
  EXPECT_EQ(DzGetTransformDepth(), 0);

  Look({{0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(ArDynDrawFaces(&model, &pose), 0);
  EXPECT_EQ(QueuedTypes(), (std::map<int, int>{{DZ_NODE_POLYGON, 2}, {DZ_NODE_LINE, 1}}))
      << "the SURF part's one face as a polygon of its own";
  DzFlushRenderList();
  EXPECT_TRUE(Painted(70, 70, {0, 255, 0})) << "the red square straight ahead";
}

// The line (0, 0, 0)-(0, 0, 2) with pivot (0, 0, 1) turned heading 90 about the pivot, 10
// ahead: its ends land on (1, 0, 10) and (-1, 0, 10).
TEST_F(DynDraw, NodesAreDrawnUnderTheirWorldTransforms) {
  Load({"DYNAMODEL", "LIN a", "VTX 0 0 0 0 0 2", "CNT 0 0 1", "STA 0 0 0 16384 0 0", "END", "END"});
  ASSERT_EQ(ArDynSetState(&model, -1, 0), 1);
  const DzPosAtt pose = {{0, 0, 10}, {0, 0, 0}};
  ASSERT_EQ(ArDynDraw(&model, &pose), 0);
  DzNode* node = DzFirstNode();
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->type, DZ_NODE_LINE);
  const DzLinePayload* line = reinterpret_cast<const DzLinePayload*>(node + 1);
  EXPECT_NEAR(line->points[0].x, 1, 1e-3);
  EXPECT_NEAR(line->points[0].z, 10, 1e-3);
  EXPECT_NEAR(line->points[1].x, -1, 1e-3);
  EXPECT_NEAR(line->points[1].z, 10, 1e-3);
}

// The eye hangs 20 above the origin looking straight down, screen up along world +z. A
// 2 x 2 horizontal square 5 above the ground at x = 3 casts its shadow on columns 91..102
// (x 2..4 at depth 20), row 60, in black like every shadow, whatever the part's colour;
// hidden in the second state, it casts none.
TEST_F(DynDraw, ShadowsFallOnTheGround) {
  Load({"DYNAMODEL", "PLG a", "NVT 4", "VTX -1 0 -1", "VTX 1 0 -1", "VTX 1 0 1", "VTX -1 0 1", "COL 0 0 255",
        "STA 0 0 0 0 0 0", "STA 0 0 0 0 0 0 0", "END", "END"});
  const DzPosAtt eye = {{0, 20, 0}, {0, -0x4000, 0}};
  const DzPosAtt pose = {{3, 5, 0}, {0, 0, 0}};
  struct {
    const char* name;
    int state;
    DzColor at96;
  } cases[] = {{"shown", 0, kBlack}, {"hidden", 1, kWhite}};
  for (const auto& c : cases) {
    Look(eye);
    ASSERT_EQ(ArDynSetState(&model, -1, c.state), 1);
    EXPECT_EQ(ArDynDrawShadow(&model, &pose), 0) << c.name;
    EXPECT_TRUE(Painted(96, 60, c.at96)) << c.name;
    EXPECT_TRUE(Painted(80, 60, kWhite)) << c.name << ": nothing under the eye";
    EXPECT_TRUE(Painted(110, 60, kWhite)) << c.name << ": the square at its own height would be here";
  }
}

TEST_F(DynDraw, FullTransformStackDrawsNothingAndSaysSo) {
  Load(kThreeKinds);
  const DzPosAtt identity = {{0, 0, 0}, {0, 0, 0}};
  int pushed = 0;
  while (DzPushTransform(&identity) == 0) pushed++;
  const DzPosAtt pose = {{0, 0, 10}, {0, 0, 0}};
  EXPECT_EQ(ArDynDraw(&model, &pose), 1);
  EXPECT_EQ(DzFirstNode(), nullptr);
  EXPECT_EQ(DzGetTransformDepth(), pushed);
  for (int i = 0; i < pushed; i++) DzPopTransform();
}

}  // namespace
