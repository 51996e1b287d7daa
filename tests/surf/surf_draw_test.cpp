// SURF drawing into a headless 160 x 120 frame buffer (16 bits, so colours survive as
// 5:5:5): box culling, back faces, the per-model face sort, the near-plane path, shading
// switches, per-face queuing, the capture walk and ground shadows.
//
// The eye sits at the origin looking along +z unless a test moves it. The default
// projection of a 160-wide area has its centre at (80, 60) and magnification
// 0.70710677 * 160 = 113.137, so a point (x, y, z) lands on
// (80 + trunc(x / z * 113.137), 60 - trunc(y / z * 113.137)).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/pipeline_fixture.h"
#include "surf/surf.h"
#include "surf/surf_internal.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
const DzColor kBackground = {0, 0, 160};
const DzColor kGrey32 = {32, 32, 32};  // "C 4228": 4 in every field
// The grey lit head-on with the light at the eye: diffuse 1 and highlight 1 give
// m = trunc(1.3 * 256) = 332 and s = trunc(0.8 * 256) = 204, so 204 + 332 * 32 / 256.
const DzColor kGreyLitHeadOn = {245, 245, 245};
// Lit edge-on (diffuse 0, no highlight): trunc(0.3 * 256) * 32 / 256 = 76 * 32 / 256.
const DzColor kGreyLitEdgeOn = {9, 9, 9};
const DzColor kBlack = {0, 0, 0};
const DzColor kWhite = {255, 255, 255};

std::string Str(DzColor c) {
  char text[48];
  snprintf(text, sizeof text, "g%d r%d b%d", c.green, c.red, c.blue);
  return text;
}

struct Model {
  DzSurfModel model = {};
  int loaded = 0;
  explicit Model(std::vector<const char*> lines) {
    lines.push_back(nullptr);
    loaded = DzLoadSurfLines(&model, lines.data());
  }
  ~Model() {
    if (loaded) DzFreeSurf(&model);
  }
};

class SurfDraw : public PipelineTest {
 protected:
  void SetUp() override {
    Start(kWidth, kHeight);
    Look({{0, 0, 0}, {0, 0, 0}});
  }

  // A new frame from this eye, the light at the eye, the screen in the background colour.
  void Look(DzPosAtt eye) {
    DzSetEye(&eye);
    DzSetLightPosition(&eye.position);
    DzDrawBox2({0, 0}, {kWidth - 1, kHeight - 1}, kBackground);
  }

  void DrawAt(const DzSurfModel& model, DzVector position) {
    DzPosAtt pose = {position, {0, 0, 0}};
    ASSERT_EQ(DzQueueSurf(&model, &pose), 0);
    DzFlushRenderList();
  }

  testing::AssertionResult PixelIs(const char* name, int x, int y, DzColor want) {
    if (PixelValue(fb_, x, y) == ColorValue(fb_, want)) return testing::AssertionSuccess();
    Rgb got = PixelRgb(fb_, x, y);
    return testing::AssertionFailure() << name << ": pixel (" << x << ", " << y << ") want " << Str(want)
                                       << ", got r" << got.r << " g" << got.g << " b" << got.b;
  }
};

// --- the whole model as one node ---------------------------------------------------------------------

// A square facing the eye: normal (0, 0, -1), 2 units wide.
const std::vector<const char*> kSquare = {
    "SURF", "V -1 -1 0|V 1 -1 0|V 1 1 0|V -1 1 0", "F", "C 31744", "N 0 0 0 0 0 -1", "V 0 1 2 3", "E", "E"};

TEST_F(SurfDraw, QueueAddsOneNodeOnlyForAVisibleBox) {
  Model square(kSquare);
  ASSERT_EQ(square.loaded, 1);
  struct Case {
    const char* name;
    DzPosAtt pose;
    bool queued;
    int crossesNear;
  } cases[] = {
      {"in front", {{0, 0, 10}, {0, 0, 0}}, true, 0},
      // Turned 45 degrees, the square reaches from depth 2.29 to 3.71.
      {"straddling the near plane", {{0, 0, 3}, {0x2000, 0, 0}}, true, 1},
      {"behind the eye", {{0, 0, -10}, {0, 0, 0}}, false, 0},
      {"wholly left of the view", {{-100, 0, 10}, {0, 0, 0}}, false, 0},
  };
  for (const Case& c : cases) {
    DzPosAtt eye = {{0, 0, 0}, {0, 0, 0}};
    DzSetEye(&eye);
    EXPECT_EQ(DzQueueSurf(&square.model, &c.pose), 0) << c.name;
    const DzNode* node = DzFirstNode();
    ASSERT_EQ(node != nullptr, c.queued) << c.name;
    if (!node) continue;
    EXPECT_EQ(node->type, DZ_NODE_SURF) << c.name;
    EXPECT_EQ(node->next, nullptr) << c.name;
    EXPECT_FLOAT_EQ(node->depth, c.pose.position.z) << c.name;
    const DzSurfPayload* payload = DzNodePayload<DzSurfPayload>(node);
    EXPECT_EQ(payload->model, &square.model) << c.name;
    EXPECT_EQ(payload->crossesNear, c.crossesNear) << c.name;
  }
}

// The square's corners run so that their turn (v1 - v0) x (v2 - v1) points along +z,
// away from the eye: a given normal that agrees is culled; without an N line the
// computed normal is turned towards the eye, so the face is lit head-on.
TEST_F(SurfDraw, BackFacesAreCulledOnlyWhenTheirNormalIsGiven) {
  struct Case {
    const char* name;
    const char* normal;  // "" for no N line
    int shading;
    DzColor want;
  } cases[] = {
      {"given normal towards the eye", "N 0 0 0 0 0 -1", DZ_SHADE_FLAT, kGrey32},
      {"given normal away from the eye", "N 0 0 0 0 0 1", DZ_SHADE_FLAT, kBackground},
      {"no N line is drawn", "", DZ_SHADE_FLAT, kGrey32},
      {"no N line, lit from the turned normal", "", DZ_SHADE_LIT, kGreyLitHeadOn},
  };
  for (const Case& c : cases) {
    std::vector<const char*> lines = {"SURF", "V -1 -1 0|V 1 -1 0|V 1 1 0|V -1 1 0", "F", "C 4228"};
    if (*c.normal) lines.push_back(c.normal);
    for (const char* line : {"V 0 1 2 3", "E", "E"}) lines.push_back(line);
    Model model(lines);
    ASSERT_EQ(model.loaded, 1) << c.name;
    DzSetShadMode(c.shading);
    Look({{0, 0, 0}, {0, 0, 0}});
    DrawAt(model.model, {0, 0, 10});
    EXPECT_TRUE(PixelIs(c.name, 80, 60, c.want));
  }
}

// Red spans x -2..0.5 with its reference point at eye depth 10, green x -0.5..2 with its
// point at depth 20; both lie in the plane at depth 10. Depth 20 is filled first, so red
// covers the overlap whichever comes first in the file.
TEST_F(SurfDraw, FacesAreFilledFarthestReferencePointFirst) {
  const char* red[] = {"F", "C 992", "N 0 0 0 0 0 -1", "V 0 1 2 3", "E"};
  const char* green[] = {"F", "C 31744", "N 0 0 10 0 0 -1", "V 4 5 6 7", "E"};
  for (bool redFirst : {true, false}) {
    std::vector<const char*> lines = {"SURF", "V -2 -1 0|V 0.5 -1 0|V 0.5 1 0|V -2 1 0",
                                      "V -0.5 -1 0|V 2 -1 0|V 2 1 0|V -0.5 1 0"};
    lines.insert(lines.end(), redFirst ? std::begin(red) : std::begin(green), redFirst ? std::end(red) : std::end(green));
    lines.insert(lines.end(), redFirst ? std::begin(green) : std::begin(red), redFirst ? std::end(green) : std::end(red));
    lines.push_back("E");
    Model model(lines);
    ASSERT_EQ(model.loaded, 1);
    Look({{0, 0, 0}, {0, 0, 0}});
    DrawAt(model.model, {0, 0, 10});
    const char* name = redFirst ? "red first in the file" : "green first in the file";
    EXPECT_TRUE(PixelIs(name, 80, 60, {0, 255, 0}));  // overlap
    EXPECT_TRUE(PixelIs(name, 65, 60, {0, 255, 0}));  // red alone
    EXPECT_TRUE(PixelIs(name, 95, 60, {255, 0, 0}));  // green alone
  }
}

// Three faces without N lines share the model origin as reference point, so they tie and
// are filled third, second, first. They have one colour (grouping would reorder several)
// and differ only in tilt, so shading tells them apart. At depth 10 along the centre row
// the first (tilted 60 degrees) covers about x 75..86, the second (30 degrees) 71..90,
// the third (flat, 3 wide) 64..96.
TEST_F(SurfDraw, FacesWithoutReferencePointsAreFilledInReverseOrder) {
  const char* vertices = "V 0.5 -1 -0.866|V -0.5 -1 0.866|V -0.5 1 0.866|V 0.5 1 -0.866";
  const char* more = "V 0.866 -1 -0.5|V -0.866 -1 0.5|V -0.866 1 0.5|V 0.866 1 -0.5";
  const char* flat = "V 1.5 -1 0|V -1.5 -1 0|V -1.5 1 0|V 1.5 1 0";
  const char* faces[] = {"V 0 1 2 3", "V 4 5 6 7", "V 8 9 10 11"};
  DzSetShadMode(DZ_SHADE_LIT);
  DzColor alone[3];
  for (int f = 0; f < 3; f++) {
    Model model({"SURF", vertices, more, flat, "F", "C 4228", faces[f], "E", "E"});
    ASSERT_EQ(model.loaded, 1);
    Look({{0, 0, 0}, {0, 0, 0}});
    DrawAt(model.model, {0, 0, 10});
    Rgb rgb = PixelRgb(fb_, 80, 60);
    alone[f] = DzColor{rgb.g, rgb.r, rgb.b};
  }
  ASSERT_NE(ColorValue(fb_, alone[0]), ColorValue(fb_, alone[1]));
  ASSERT_NE(ColorValue(fb_, alone[1]), ColorValue(fb_, alone[2]));
  ASSERT_NE(ColorValue(fb_, alone[0]), ColorValue(fb_, alone[2]));

  Model all({"SURF", vertices, more, flat, "F", "C 4228", faces[0], "E", "F", "C 4228", faces[1], "E", "F", "C 4228",
             faces[2], "E", "E"});
  ASSERT_EQ(all.loaded, 1);
  Look({{0, 0, 0}, {0, 0, 0}});
  DrawAt(all.model, {0, 0, 10});
  EXPECT_TRUE(PixelIs("all three: the first on top", 80, 60, alone[0]));
  EXPECT_TRUE(PixelIs("second and third: the second on top", 73, 60, alone[1]));
  EXPECT_TRUE(PixelIs("the third alone", 67, 60, alone[2]));
}

// Three faces of one grey: a floor triangle without an N line running from depth 1 to 12
// below the eye, a wall with a given normal at depth 6 above, and an unshaded square at
// depth 6 to the right. Placed at the eye the box crosses the near plane; 10 further on
// it does not.
//   near: the floor is clipped at 2.5 (rows up to 60 + 1/2.5 * 113 = 105, none below) and
//         unlit; the wall (x -1..1, y 1..2) is filled from projected points and lit.
//   far:  the floor (rows 65..70) is lit edge-on from its computed normal (0, 1, 0).
// Both reference points sit on the axis, so the lit values are the head-on and edge-on
// worked cases.
TEST_F(SurfDraw, NearPlanePathAndShadingSwitches) {
  Model model({"SURF", "V 0 -1 1|V -3 -1 12|V 3 -1 12", "V -1 1 6|V 1 1 6|V 1 2 6|V -1 2 6",
               "V 2 -0.5 6|V 3 -0.5 6|V 3 0.5 6|V 2 0.5 6", "F|C 4228|V 0 1 2|E",
               "F|C 4228|N 0 0 6 0 0 -1|V 3 4 5 6|E", "F|C 4228|B|N 0 0 6 0 0 -1|V 7 8 9 10|E", "E"});
  ASSERT_EQ(model.loaded, 1);
  struct Pixel {
    int x, y;
    DzColor want;
  };
  struct Case {
    const char* name;
    float z;
    int shading;
    std::vector<Pixel> pixels;
  } cases[] = {
      {"near, shaded", 0, DZ_SHADE_LIT,
       {{80, 100, kGrey32}, {80, 110, kBackground}, {80, 32, kGreyLitHeadOn}, {126, 60, kGrey32}}},
      {"near, flat", 0, DZ_SHADE_FLAT, {{80, 100, kGrey32}, {80, 110, kBackground}, {80, 32, kGrey32}, {126, 60, kGrey32}}},
      {"far, shaded", 10, DZ_SHADE_LIT, {{80, 67, kGreyLitEdgeOn}, {80, 50, kGreyLitHeadOn}, {97, 60, kGrey32}}},
      {"far, flat", 10, DZ_SHADE_FLAT, {{80, 67, kGrey32}, {80, 50, kGrey32}, {97, 60, kGrey32}}},
  };
  for (const Case& c : cases) {
    DzSetShadMode(c.shading);
    Look({{0, 0, 0}, {0, 0, 0}});
    DrawAt(model.model, {0, 0, c.z});
    for (const Pixel& p : c.pixels) EXPECT_TRUE(PixelIs(c.name, p.x, p.y, p.want));
  }
}

// --- face by face --------------------------------------------------------------------------------------

TEST_F(SurfDraw, QueueFacesMakesOnePolygonNodePerVisibleFace) {
  // Faces: towards the eye (given), away (given: culled), away (computed: turned), and
  // an unshaded one towards the eye with its reference point further back.
  Model model({"SURF", "V -1 -1 0|V 1 -1 0|V 1 1 0|V -1 1 0", "F|C 31|N 0 0 0 0 0 -1|V 0 1 2 3|E",
               "F|C 992|N 0 0 0 0 0 1|V 0 1 2 3|E", "F|C 31744|V 0 1 2 3|E", "F|C 32767|B|N 0 0 5 0 0 -1|V 0 1 2 3|E",
               "E"});
  ASSERT_EQ(model.loaded, 1);
  DzPosAtt pose = {{0, 0, 10}, {0, 0, 0}};
  ASSERT_EQ(DzQueueSurfFaces(&model.model, &pose), 0);
  std::vector<const DzNode*> nodes;
  for (const DzNode* n = DzFirstNode(); n; n = n->next) nodes.push_back(n);
  ASSERT_EQ(nodes.size(), 3u);
  // Farthest first: the unshaded face (depth 15), then the two at depth 10 in queuing order.
  EXPECT_FLOAT_EQ(nodes[0]->depth, 15);
  EXPECT_EQ(nodes[0]->colour.blue, 255);
  EXPECT_EQ(DzNodePayload<DzPolygonPayload>(nodes[0])->shaded, 0);
  EXPECT_EQ(nodes[1]->colour.blue, 255);
  EXPECT_EQ(nodes[1]->colour.green, 0);
  EXPECT_EQ(nodes[2]->colour.green, 255);
  const DzPolygonPayload* turned = DzNodePayload<DzPolygonPayload>(nodes[2]);
  EXPECT_EQ(turned->shaded, 1);
  EXPECT_NEAR(turned->normal.z, -1, 1e-3) << "the computed normal (0, 0, 1) faces away and is turned";
  ASSERT_EQ(turned->count, 4);
  EXPECT_FLOAT_EQ(turned->vertices[2].x, 1);
  EXPECT_FLOAT_EQ(turned->vertices[2].z, 10);
  EXPECT_EQ(turned->crossesNear, 0);
}

// The capture walk leaves eye-space positions and vertex normals in the work array.
// Heading 0x4000 turns the model's +x onto world +z.
TEST_F(SurfDraw, CaptureWalkFillsTheWorkArrayInEyeSpace) {
  Model model({"SURF", "V 1 0 0|V 1 1 0|V 1 0 1", "F|N 1 0 0 1 0 0|V 0 1 2|E", "E"});
  ASSERT_EQ(model.loaded, 1);
  DzPosAtt pose = {{0, 0, 10}, {0x4000, 0, 0}};
  ASSERT_EQ(DzCaptureSurf(&model.model, &pose), 0);
  const DzSurfVertex& v = model.model.work[0];
  EXPECT_NEAR(v.position.x, 0, 1e-3);
  EXPECT_NEAR(v.position.z, 11, 1e-3);
  EXPECT_NEAR(v.normal.x, 0, 1e-3);
  EXPECT_NEAR(v.normal.z, 1, 1e-3);
}

// --- shadows --------------------------------------------------------------------------------------------

// The eye hangs 20 above the origin looking straight down, screen up along world +z. A
// 2 x 2 horizontal square 5 above the ground at x = 3 casts its shadow on x 2..4, that is
// columns 80 + 2/20 * 113 = 91 to 80 + 4/20 * 113 = 102. Left at its own height (depth
// 15) it would cover columns 95..110 instead.
TEST_F(SurfDraw, ShadowsOfUpwardFacesLieOnTheGround) {
  const DzPosAtt eye = {{0, 20, 0}, {0, -0x4000, 0}};
  struct Case {
    const char* name;
    const char* normal;
    DzColor at93, at105;
  } cases[] = {
      {"upward face", "N 0 0 0 0 1 0", kBlack, kWhite},
      {"downward face", "N 0 0 0 0 -1 0", kWhite, kWhite},
      {"no normal", "C 31", kBlack, kWhite},
  };
  for (const Case& c : cases) {
    Model model({"SURF", "V -1 0 -1|V 1 0 -1|V 1 0 1|V -1 0 1", "F", c.normal, "V 0 1 2 3", "E", "E"});
    ASSERT_EQ(model.loaded, 1) << c.name;
    Look(eye);
    DzDrawBox2({0, 0}, {kWidth - 1, kHeight - 1}, kWhite);
    DzPosAtt pose = {{3, 5, 0}, {0, 0, 0}};
    EXPECT_EQ(DzDrawSurfShadow(&model.model, &pose), 0) << c.name;
    EXPECT_EQ(DzGetTransformDepth(), 0) << c.name;
    EXPECT_TRUE(PixelIs(c.name, 93, 60, c.at93));
    EXPECT_TRUE(PixelIs(c.name, 100, 63, c.at93));
    EXPECT_TRUE(PixelIs(c.name, 105, 60, c.at105));
  }
}

TEST_F(SurfDraw, ShadowWithAFullTransformStackDrawsNothing) {
  Model model({"SURF", "V -1 0 -1|V 1 0 -1|V 1 0 1|V -1 0 1", "F|N 0 0 0 0 1 0|V 0 1 2 3|E", "E"});
  ASSERT_EQ(model.loaded, 1);
  Look({{0, 20, 0}, {0, -0x4000, 0}});
  DzDrawBox2({0, 0}, {kWidth - 1, kHeight - 1}, kWhite);
  const DzPosAtt identity = {{0, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 16; i++) ASSERT_EQ(DzPushTransform(&identity), 0);
  DzPosAtt pose = {{3, 5, 0}, {0, 0, 0}};
  EXPECT_EQ(DzDrawSurfShadow(&model.model, &pose), 1);
  EXPECT_EQ(DzGetTransformDepth(), 16) << "a failed push must not be popped";
  EXPECT_TRUE(PixelIs("stack full", 96, 60, kWhite));
  for (int i = 0; i < 16; i++) DzPopTransform();
}

}  // namespace
