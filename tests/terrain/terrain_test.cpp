// TERRMESH: the header, grid statements and the filling order of grid-point lines, the
// triangle split by diagonal, normals, centres, skirt quads and bounding box computed at
// load, the texts that must fail, the two queries (including the worked height example
// and the strict edge), and the terrain queued into the render list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/pipeline_fixture.h"
#include "terrain/terrain.h"

namespace {

struct Loaded {
  int result;
  DzTerrain terrain;
  explicit Loaded(std::vector<const char*> lines) {
    lines.push_back(nullptr);
    terrain = DzTerrain{};
    terrain.nx = -7;
    result = DzLoadTerrainLines(&terrain, lines.data());
  }
  ~Loaded() {
    if (result == 1) DzFreeTerrain(&terrain);
  }
};

bool Near(const DzVector& a, const DzVector& b, float tolerance = 0.002f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::string Str(const DzVector& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

#define EXPECT_VEC(got, want) EXPECT_TRUE(Near(got, want)) << "got " << Str(got) << ", want " << Str(want)

// The ramp fixture: heights 0 1 2 / 3 4 5 on a 2 x 1 grid of 10 x 20 cells; cell (0, 0)
// split along P00-P11 with both triangles on, cell (1, 0) along P10-P01 with only the
// first on; red bottom and blue right skirts.
TEST(TerrainLoad, RampFixtureFillsPointsTrianglesSkirtsAndBox) {
  DzTerrain t = {};
  ASSERT_EQ(DzLoadTerrainFile(&t, CONTRAIL_TEST_DATA "/terrain/ramp.ter"), 1);
  EXPECT_EQ(t.nx, 2);
  EXPECT_EQ(t.nz, 1);
  EXPECT_FLOAT_EQ(t.sx, 10);
  EXPECT_FLOAT_EQ(t.sz, 20);
  // Grid-point lines fill (0,0) (1,0) (2,0) (0,1) (1,1) (2,1) in that order.
  for (int p = 0; p < 6; p++) EXPECT_FLOAT_EQ(t.points[p].height, float(p)) << p;

  const DzTerrainPoint& a = t.points[0];
  EXPECT_EQ(a.diagonal, 0);
  EXPECT_EQ(a.firstOn, 1);
  EXPECT_EQ(a.secondOn, 1);
  EXPECT_EQ(a.firstColour.green, 255);
  EXPECT_EQ(a.secondColour.green, 128);
  EXPECT_VEC(a.first[0], (DzVector{0, 0, 0}));
  EXPECT_VEC(a.first[1], (DzVector{10, 4, 20}));
  EXPECT_VEC(a.first[2], (DzVector{0, 3, 20}));
  EXPECT_VEC(a.second[1], (DzVector{10, 1, 0}));
  // (p2 - p1) x (p1 - p0) = (-10, -1, 0) x (10, 4, 20) = (-20, 200, -30), normalised.
  const float length = std::sqrt(20.f * 20 + 200.f * 200 + 30.f * 30);
  EXPECT_VEC(a.firstNormal, (DzVector{-20 / length, 200 / length, -30 / length}));
  EXPECT_VEC(a.firstCentre, (DzVector{10.f / 3, 7.f / 3, 40.f / 3}));

  const DzTerrainPoint& b = t.points[1];
  EXPECT_EQ(b.diagonal, 1);
  EXPECT_EQ(b.firstOn, 1);
  EXPECT_EQ(b.secondOn, 0);  // OFF
  EXPECT_VEC(b.first[0], (DzVector{20, 2, 0}));
  EXPECT_VEC(b.first[1], (DzVector{20, 5, 20}));
  EXPECT_VEC(b.first[2], (DzVector{10, 4, 20}));
  EXPECT_VEC(b.second[2], (DzVector{10, 4, 20}));

  EXPECT_EQ(t.skirts[DZ_SKIRT_BOTTOM], 1);
  EXPECT_EQ(t.skirts[DZ_SKIRT_RIGHT], 1);
  EXPECT_EQ(t.skirts[DZ_SKIRT_LEFT], 0);
  EXPECT_EQ(t.skirtQuads[DZ_SKIRT_LEFT], nullptr);
  EXPECT_EQ(t.skirtColours[DZ_SKIRT_BOTTOM].red, 255);
  EXPECT_EQ(t.skirtColours[DZ_SKIRT_RIGHT].blue, 255);
  const DzVector* bottom = t.skirtQuads[DZ_SKIRT_BOTTOM];
  EXPECT_VEC(bottom[4], (DzVector{10, 0, 0}));  // second quad: j = 1
  EXPECT_VEC(bottom[5], (DzVector{20, 0, 0}));
  EXPECT_VEC(bottom[6], (DzVector{20, 2, 0}));
  EXPECT_VEC(bottom[7], (DzVector{10, 1, 0}));
  const DzVector* right = t.skirtQuads[DZ_SKIRT_RIGHT];
  EXPECT_VEC(right[0], (DzVector{20, 0, 0}));
  EXPECT_VEC(right[1], (DzVector{20, 0, 20}));
  EXPECT_VEC(right[2], (DzVector{20, 5, 20}));
  EXPECT_VEC(right[3], (DzVector{20, 2, 0}));

  EXPECT_VEC(t.corners[0], (DzVector{0, 0, 0}));
  EXPECT_VEC(t.corners[7], (DzVector{20, 5, 20}));
  EXPECT_VEC(t.corners[5], (DzVector{20, 0, 20}));
  DzFreeTerrain(&t);
  EXPECT_EQ(t.points, nullptr);
}

TEST(TerrainLoad, EdgeCasesOfTheFormat) {
  // Lower-case header; a BLO line of 3 to 10 words sets the height and diagonal only;
  // "on" in lower case does not switch a triangle on.
  Loaded loaded({"terrmesh", "NBL 1 1", "BLO 7 l ON 1 2 3 ON 4 5 6", "BLO 1 L ON 1 2 3 ON 4 5", "BLO 2 x",
                 "BLO 3 R on 1 2 3 on 4 5 6", "END"});
  ASSERT_EQ(loaded.result, 1);
  const DzTerrainPoint* p = loaded.terrain.points;
  EXPECT_EQ(p[0].diagonal, 1);
  EXPECT_EQ(p[0].firstOn, 1);
  EXPECT_EQ(p[0].firstColour.red, 1);
  EXPECT_EQ(p[0].firstColour.green, 2);
  EXPECT_EQ(p[0].secondColour.blue, 6);
  EXPECT_FLOAT_EQ(p[1].height, 1);
  EXPECT_EQ(p[1].diagonal, 1);
  EXPECT_EQ(p[1].firstOn, 0);  // ten words
  EXPECT_EQ(p[1].firstColour.red, 0);
  EXPECT_EQ(p[2].diagonal, 0);
  EXPECT_EQ(p[3].firstOn, 0);
  EXPECT_EQ(p[3].secondOn, 0);

  // All heights 5: the box runs from y = 0 (the skirts' floor) to 5.
  Loaded level({"TERRMESH", "NBL 1 1", "BLO 5", "BLO 5", "BLO 5", "BLO 5", "END"});
  ASSERT_EQ(level.result, 1);
  EXPECT_FLOAT_EQ(level.terrain.corners[0].y, 0);
  EXPECT_FLOAT_EQ(level.terrain.corners[7].y, 5);

  // NBL 10 4 with TMS 10 25: 100 wide and 100 deep; points not listed are height 0.
  Loaded sized({"TERRMESH", "NBL 10 4", "TMS 10 25", "END"});
  ASSERT_EQ(sized.result, 1);
  EXPECT_VEC(sized.terrain.corners[7], (DzVector{100, 0, 100}));
  EXPECT_VEC(sized.terrain.corners[0], (DzVector{0, 0, 0}));

  // Without NBL there is no grid: nothing to draw, no point is over it.
  Loaded bare({"TERRMESH", "TMS 10 0", "END"});
  ASSERT_EQ(bare.result, 1);
  EXPECT_EQ(bare.terrain.points, nullptr);
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  float height = -1;
  EXPECT_EQ(DzTerrainHeightAt(&height, 1, 1, &bare.terrain, &origin), 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(DzDrawTerrain(&bare.terrain, &origin), 0);

  // A hill below the floor: the box reaches down to the lowest height.
  Loaded pit({"TERRMESH", "NBL 1 1", "BLO -4", "BLO 3", "END"});
  ASSERT_EQ(pit.result, 1);
  EXPECT_FLOAT_EQ(pit.terrain.corners[0].y, -4);
  EXPECT_FLOAT_EQ(pit.terrain.corners[2].y, 3);
}

TEST(TerrainLoad, FailuresLeaveTheRecordAlone) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"no text", {}},
      {"header not TERRMESH", {"TERRAIN", "END"}},
      {"no END", {"TERRMESH", "NBL 1 1", "BLO 1"}},
      {"unknown keyword", {"TERRMESH", "GRID 1 1", "END"}},
      {"NBL with one word", {"TERRMESH", "NBL 1", "END"}},
      {"NBL negative", {"TERRMESH", "NBL -1 2", "END"}},
      {"NBL twice", {"TERRMESH", "NBL 1 1", "NBL 1 1", "END"}},
      {"NBL too large to hold", {"TERRMESH", "NBL 100000 100000", "END"}},
      {"TMS with one word", {"TERRMESH", "TMS 5", "END"}},
      {"skirt with two words", {"TERRMESH", "LEF 1 2", "END"}},
      {"BLO without height", {"TERRMESH", "NBL 1 1", "BLO", "END"}},
      {"BLO before NBL", {"TERRMESH", "BLO 1", "NBL 1 1", "END"}},
      {"more BLO than points", {"TERRMESH", "NBL 0 0", "BLO 1", "BLO 2", "END"}},
      {"height not a number", {"TERRMESH", "NBL 0 0", "BLO nan", "END"}},
  };
  for (const Case& c : cases) {
    Loaded loaded(c.lines);
    EXPECT_EQ(loaded.result, 0) << c.name;
    EXPECT_EQ(loaded.terrain.nx, -7) << c.name;
    EXPECT_EQ(loaded.terrain.points, nullptr) << c.name;
  }
  DzTerrain t = {};
  EXPECT_EQ(DzLoadTerrainFile(&t, CONTRAIL_TEST_DATA "/terrain/no_such.ter"), 0);
}

// One 10 x 10 cell with heights 0, 0, 0, 10 at P00, P10, P01, P11.
const std::vector<const char*> kCorner = {"TERRMESH", "NBL 1 1", "TMS 10 10", "BLO 0 R ON 1 1 1 ON 2 2 2",
                                          "BLO 0", "BLO 0", "BLO 10", "END"};
const std::vector<const char*> kCornerL = {"TERRMESH", "NBL 1 1", "TMS 10 10", "BLO 0 L", "BLO 0", "BLO 0",
                                           "BLO 10", "END"};

TEST(TerrainQuery, HeightFollowsTheTriangleUnderThePoint) {
  Loaded corner(kCorner), cornerL(kCornerL);
  ASSERT_EQ(corner.result, 1);
  ASSERT_EQ(cornerL.result, 1);
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  const DzPosAtt moved = {{100, 7, 50}, {0, 0, 0}};
  struct Case {
    const char* name;
    const DzTerrain* terrain;
    const DzPosAtt* pose;
    float x, z;
    int result;
    float height;
  };
  const Case cases[] = {
      // Diagonal 0, u = 0.9 > v = 0.1: the plane of P00, P10, P11 gives 1, not 9.
      {"u 0.9 v 0.1, diagonal 0", &corner.terrain, &origin, 9, 1, 1, 1},
      {"u 0.1 v 0.9, diagonal 0", &corner.terrain, &origin, 1, 9, 1, 1},
      {"u 0.9 v 0.8, diagonal 0", &corner.terrain, &origin, 9, 8, 1, 8},
      // Diagonal 1: the second triangle P00 P10 P01 is flat below u + v = 1; above it
      // the plane of P10, P11, P01 rises to 10 at P11.
      {"u 0.3 v 0.3, diagonal 1", &cornerL.terrain, &origin, 3, 3, 1, 0},
      {"u 0.9 v 0.8, diagonal 1", &cornerL.terrain, &origin, 9, 8, 1, 7},
      {"placed at (100, 7, 50)", &corner.terrain, &moved, 109, 51, 1, 1},
      {"on the edge lx = 0", &corner.terrain, &origin, 0, 5, 0, 0},
      {"on the far edge lz = 10", &corner.terrain, &origin, 5, 10, 0, 0},
      {"outside", &corner.terrain, &moved, 5, 5, 0, 0},
  };
  for (const Case& c : cases) {
    float height = -99;
    EXPECT_EQ(DzTerrainHeightAt(&height, c.x, c.z, c.terrain, c.pose), c.result) << c.name;
    EXPECT_NEAR(height, c.height, 1e-4) << c.name;
  }
}

TEST(TerrainQuery, OrientationLiftsTheHeadingOntoTheSlope) {
  // A slope rising along z: y = z over a 10 x 10 cell.
  Loaded slope({"TERRMESH", "NBL 1 1", "TMS 10 10", "BLO 0", "BLO 0", "BLO 10", "BLO 10", "END"});
  ASSERT_EQ(slope.result, 1);
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  DzVector forward, up;
  // First triangle P00 P11 P01: (p2 - p1) x (p1 - p0) = (-10, 0, 0) x (10, 10, 10).
  ASSERT_EQ(DzTerrainOrientAt(&forward, &up, 2, 5, 0, &slope.terrain, &origin), 1);
  EXPECT_VEC(forward, (DzVector{0, 1, 1}));
  EXPECT_VEC(up, (DzVector{0, 100, -100}));
  // Heading 90 degrees looks along -x, across the slope: no rise.
  ASSERT_EQ(DzTerrainOrientAt(&forward, &up, 2, 5, 16384, &slope.terrain, &origin), 1);
  EXPECT_VEC(forward, (DzVector{-1, 0, 0}));
  // The terrain turned by 90 degrees: world -x is its own +z, up the slope; the result
  // comes back into world axes.
  const DzPosAtt turned = {{0, 0, 0}, {16384, 0, 0}};
  ASSERT_EQ(DzTerrainOrientAt(&forward, &up, -5, 2, 16384, &slope.terrain, &turned), 1);
  EXPECT_VEC(forward, (DzVector{-1, 1, 0}));
  EXPECT_VEC(up, (DzVector{100, 100, 0}));
  // Off the terrain: the level heading and straight up.
  EXPECT_EQ(DzTerrainOrientAt(&forward, &up, 50, 50, 16384, &slope.terrain, &origin), 0);
  EXPECT_VEC(forward, (DzVector{-1, 0, 0}));
  EXPECT_VEC(up, (DzVector{0, 1, 0}));
}

// --- drawing --------------------------------------------------------------------------------------------------
class TerrainDraw : public PipelineTest {
 protected:
  void SetUp() override { Start(160, 120); }
  static int Nodes() {
    int n = 0;
    for (DzNode* node = DzFirstNode(); node; node = node->next) n++;
    return n;
  }
};

// A level 100 x 100 cell at height 10 with both triangles on and all four skirts, placed so
// that its near edge (the bottom skirt, facing -z) is ahead of the eye.
const std::vector<const char*> kPad = {"TERRMESH", "NBL 1 1", "BOT 255 0 0", "RIG 0 0 255", "LEF 0 0 255",
                                       "TOP 0 0 255", "BLO 10 R ON 0 255 0 ON 0 255 0", "BLO 10", "BLO 10",
                                       "BLO 10", "END"};

TEST_F(TerrainDraw, OneSidedTrianglesAndSkirtsAreQueued) {
  Loaded pad(kPad);
  ASSERT_EQ(pad.result, 1);
  // Seen from above (the pad's top at y = -10 below the eye): two triangles, the bottom
  // skirt facing the eye, and neither side skirt (x = -50 and x = 50, facing outwards,
  // away from an eye at x = 0) nor the far skirt.
  const DzPosAtt below = {{-50, -20, 100}, {0, 0, 0}};
  EXPECT_EQ(DzDrawTerrain(&pad.terrain, &below), 0);
  EXPECT_EQ(Nodes(), 3);
  EXPECT_EQ(DzGetTransformDepth(), 0);
  DzFlushRenderList();
  // The skirt's edge at z = 100 runs from y = -20 to -10: rows 60 + trunc(0.2 * 113.137)
  // = 82 up to 60 + 11 = 71; the top recedes from row 71 to row 60 + 5 = 65 at z = 200.
  // Shading is off: the colours are the file's.
  EXPECT_TRUE(Painted(80, 76, {0, 255, 0})) << "red skirt";
  EXPECT_TRUE(Painted(80, 68, {255, 0, 0})) << "green top";
  EXPECT_TRUE(Black(80, 90));
  EXPECT_TRUE(Black(80, 60));

  // Seen from below (the pad's top above the eye): the triangles face away; only the
  // bottom skirt remains.
  SetEye({{0, 0, 0}, {0, 0, 0}});
  const DzPosAtt above = {{-50, 5, 100}, {0, 0, 0}};
  EXPECT_EQ(DzDrawTerrain(&pad.terrain, &above), 0);
  EXPECT_EQ(Nodes(), 1);
  EXPECT_EQ(DzFirstNode()->colour.red, 255);

  // Behind the eye: culled by the box, nothing queued.
  SetEye({{0, 0, 0}, {0, 0, 0}});
  const DzPosAtt behind = {{-50, -20, -500}, {0, 0, 0}};
  EXPECT_EQ(DzDrawTerrain(&pad.terrain, &behind), 0);
  EXPECT_EQ(Nodes(), 0);
}

}  // namespace
