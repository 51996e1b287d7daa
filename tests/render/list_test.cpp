// The render list and the queued primitives: drawing order by depth and by queuing
// order at equal depth, one-sided culling, the eye-facing normal of shaded two-sided
// polygons, copied text, and a work area that runs out in the middle of a frame.
#include <cstring>
#include <vector>

#include "pipeline_fixture.h"
#include "render/upcalls.h"

namespace {

class ListTest : public PipelineTest {
 protected:
  void SetUp() override { Start(160, 120); }
};

// A short horizontal line at depth z, told apart by its colour's red channel.
void QueueLineAt(float z, int tag) {
  const DzVector a = {-1, 0, z}, b = {1, 0, z};
  ASSERT_EQ(0, DzLine3(&a, &b, {0, tag, 0}));
}

std::vector<int> DrawingOrderTags() {
  std::vector<int> tags;
  const DzNode* previous = nullptr;
  for (const DzNode* node = DzFirstNode(); node; node = node->next) {
    EXPECT_EQ(previous, node->prev) << "prev link of node " << node->colour.red;
    tags.push_back(node->colour.red);
    previous = node;
  }
  return tags;
}

TEST_F(ListTest, DrawsFarthestFirst) {
  QueueLineAt(10, 10);
  QueueLineAt(30, 30);
  QueueLineAt(20, 20);
  EXPECT_EQ((std::vector<int>{30, 20, 10}), DrawingOrderTags());
}

TEST_F(ListTest, EqualDepthsKeepTheirQueuingOrder) {
  // tags 1, 2, 3 share depth 20; the others sit before and after them in the tree
  QueueLineAt(20, 1);
  QueueLineAt(30, 30);
  QueueLineAt(20, 2);
  QueueLineAt(10, 10);
  QueueLineAt(20, 3);
  QueueLineAt(25, 25);
  EXPECT_EQ((std::vector<int>{30, 25, 1, 2, 3, 10}), DrawingOrderTags());
}

TEST_F(ListTest, NodesCarryTheirEyeSpaceData) {
  // The eye one unit up: the model points arrive one unit lower in eye space.
  SetEye({{0, 1, 0}, {0, 0, 0}});
  const DzVector a = {0, 0, 1}, b = {0, 0, 11};
  ASSERT_EQ(0, DzLine3(&a, &b, {1, 2, 3}));
  const DzNode* node = DzFirstNode();
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(DZ_NODE_LINE, node->type);
  EXPECT_FLOAT_EQ(6.0f, node->depth);
  const DzLinePayload* line = DzNodePayload<DzLinePayload>(node);
  EXPECT_EQ(1, line->crossesNear);
  EXPECT_FLOAT_EQ(-1.0f, line->points[0].y);
  EXPECT_FLOAT_EQ(11.0f, line->points[1].z);
}

// A capture that keeps nothing: while it is installed the capture is on.
int KeepNoPolygon(int, const DzVector*, DzColor) { return 1; }
int KeepNoFacingPolygon(int, const DzVector*, const DzVector*, DzColor) { return 1; }
const DzCaptureHooks kCaptureKeepingNothing = {nullptr, KeepNoPolygon, KeepNoFacingPolygon, nullptr, nullptr};

struct FacingCase {
  const char* name;
  int projectionMode;
  int capture;
  DzVector centre;
  DzVector normal;
  bool queued;
};

TEST_F(ListTest, OneSidedPolygonsFacingAwayAreDropped) {
  const FacingCase cases[] = {
      {"facing the eye", DZ_PROJ_PERSPECTIVE, 0, {0, 0, 10}, {0, 0, -1}, true},
      {"facing away", DZ_PROJ_PERSPECTIVE, 0, {0, 0, 10}, {0, 0, 1}, false},
      // normal . centre = -5 + 1 < 0: seen from the eye it faces us
      {"off axis, facing the eye in perspective", DZ_PROJ_PERSPECTIVE, 0, {5, 0, 10}, {-1, 0, 0.1f}, true},
      // in orthographic mode only the normal's z counts
      {"off axis, facing away in orthographic mode", DZ_PROJ_ORTHO, 0, {5, 0, 10}, {-1, 0, 0.1f}, false},
      {"facing away, kept in capture mode", DZ_PROJ_PERSPECTIVE, 1, {0, 0, 10}, {0, 0, 1}, true},
  };
  for (const FacingCase& c : cases) {
    SetEye({{0, 0, 0}, {0, 0, 0}});
    DzSetProjectionMode(c.projectionMode);
    DzSetCaptureHooks(c.capture ? &kCaptureKeepingNothing : nullptr);
    const DzVector& m = c.centre;
    const DzVector square[4] = {
        {m.x - 1, m.y - 1, m.z}, {m.x + 1, m.y - 1, m.z}, {m.x + 1, m.y + 1, m.z}, {m.x - 1, m.y + 1, m.z}};
    const size_t usedBefore = DzWorkUsed();
    const int result = DzPolygon3Facing(4, square, &c.centre, &c.normal, {10, 20, 30});
    const DzNode* node = DzFirstNode();
    EXPECT_EQ(0, result) << c.name;
    EXPECT_EQ(c.queued, node != nullptr) << c.name << ": wanted queued " << c.queued;
    if (!c.queued) {
      EXPECT_EQ(usedBefore, DzWorkUsed()) << c.name << ": memory kept for a dropped polygon";
    }
    if (node) {
      const DzPolygonPayload* polygon = DzNodePayload<DzPolygonPayload>(node);
      EXPECT_EQ(1, polygon->shaded) << c.name;
      EXPECT_EQ(4, polygon->count) << c.name;
      EXPECT_FLOAT_EQ(c.centre.z, node->depth) << c.name;
    }
  }
  DzSetCaptureHooks(nullptr);
  DzSetProjectionMode(DZ_PROJ_PERSPECTIVE);
}

struct WindingCase {
  const char* name;
  int shading;
  DzVector points[3];
  int shaded;
  DzVector normal;
};

TEST_F(ListTest, ShadedTwoSidedPolygonsGetANormalFacingTheEye) {
  const WindingCase cases[] = {
      // (1, 0, 0) x (-1, 1, 0) = (0, 0, 1) points away from the eye: negated
      {"counter-clockwise, flipped", DZ_SHADE_LIT, {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}}, 1, {0, 0, -1}},
      {"clockwise, kept", DZ_SHADE_LIT, {{0, 0, 10}, {0, 1, 10}, {1, 0, 10}}, 1, {0, 0, -1}},
      {"flat shading stores no normal", DZ_SHADE_FLAT, {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}}, 0, {0, 0, 0}},
      // two coincident corners: no usable corner, so the zero normal (ambient only)
      {"degenerate", DZ_SHADE_LIT, {{0, 0, 10}, {0, 0, 10}, {0, 0, 10}}, 1, {0, 0, 0}},
  };
  for (const WindingCase& c : cases) {
    SetEye({{0, 0, 0}, {0, 0, 0}});
    DzSetShadMode(c.shading);
    ASSERT_EQ(0, DzPolygon3(3, c.points, {1, 2, 3})) << c.name;
    const DzNode* node = DzFirstNode();
    ASSERT_NE(nullptr, node) << c.name;
    const DzPolygonPayload* polygon = DzNodePayload<DzPolygonPayload>(node);
    EXPECT_EQ(c.shaded, polygon->shaded) << c.name;
    EXPECT_TRUE(polygon->normal.x == c.normal.x && polygon->normal.y == c.normal.y &&
                polygon->normal.z == c.normal.z)
        << c.name << ": wanted " << c.normal << " got " << polygon->normal;
  }
  DzSetShadMode(DZ_SHADE_FLAT);
}

TEST_F(ListTest, TextIsCopiedIntoTheFrame) {
  char first[] = "ALPHA";
  char second[] = "BE";
  const char* lines[] = {first, second, nullptr};
  const DzVector at = {0, 0, 10};
  ASSERT_EQ(0, DzText3(&at, lines, {1, 2, 3}, DZ_ALIGN_LEFT, DZ_ALIGN_TOP));
  strcpy(first, "XXXXX");
  const DzNode* node = DzFirstNode();
  ASSERT_NE(nullptr, node);
  const DzTextPayload* text = DzNodePayload<DzTextPayload>(node);
  ASSERT_EQ(2, text->lineCount);
  EXPECT_STREQ("ALPHA", text->lines[0]);
  EXPECT_STREQ("BE", text->lines[1]);
  EXPECT_EQ(nullptr, text->lines[2]);
  EXPECT_EQ(DZ_ALIGN_LEFT, text->alignH);
  EXPECT_EQ(DZ_ALIGN_TOP, text->alignV);
}

// A small work area fills up after a dozen squares. Every later primitive is refused,
// and the flush still draws everything queued before, including a ground polygon that
// needs near-plane and screen clipping (scratch memory) at drawing time.
TEST_F(ListTest, ExhaustedWorkAreaKeepsWhatWasQueued) {
  Start(160, 120, DZ_FLUSH_RESERVE + 1600);
  const DzColor groundColour = {200, 0, 0};
  const DzVector ground[4] = {{-50, -1, 1}, {50, -1, 1}, {50, -1, 50}, {-50, -1, 50}};
  ASSERT_EQ(0, DzPolygon3(4, ground, groundColour));
  struct Square {
    DzColor colour;
    float x, y;
  };
  std::vector<Square> queued;
  int result = 0;
  for (int i = 0; i < 32 && result == 0; ++i) {
    // a grid of 1 x 1 squares at depth 10 above the horizon, 8 to a row
    const float x = -4.0f + float(i % 8), y = 0.5f + float(i / 8);
    const DzVector square[4] = {{x, y, 10}, {x + 1, y, 10}, {x + 1, y + 1, 10}, {x, y + 1, 10}};
    const DzColor colour = {0, 8 * (i + 1), 255 - 8 * i};
    result = DzPolygon3(4, square, colour);
    if (result == 0) queued.push_back({colour, x + 0.5f, y + 0.5f});
  }
  ASSERT_EQ(1, result) << "the work area never ran out";
  ASSERT_GE(queued.size(), 4u);
  ASSERT_LT(queued.size(), 32u);

  const DzVector a = {0, 0, 10}, b = {1, 0, 10};
  const DzVector triangle[3] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
  const DzVector normal = {0, 0, -1};
  const DzVector normals[3] = {normal, normal, normal};
  const DzColor white = {255, 255, 255};
  EXPECT_EQ(1, DzPoint3(&a, white)) << "point";
  EXPECT_EQ(1, DzLine3(&a, &b, white)) << "line";
  EXPECT_EQ(1, DzSphere3(&a, 1, white)) << "sphere";
  EXPECT_EQ(1, DzMarker3(&a, white, DZ_MARKER_BOX)) << "marker";
  EXPECT_EQ(1, DzText3(&a, "TEXT", white, DZ_ALIGN_CENTRE, DZ_ALIGN_CENTRE)) << "text";
  EXPECT_EQ(1, DzPolygon3(3, triangle, white)) << "polygon";
  EXPECT_EQ(1, DzPolygon3Facing(3, triangle, nullptr, &normal, white)) << "facing polygon";
  EXPECT_EQ(1, DzPolygon3Smooth(3, triangle, normals, white)) << "smooth polygon";

  DzFlushRenderList();
  // ground: (0, -1, 10) projects to row 60 + trunc(0.1 x 113.137) = 71
  EXPECT_TRUE(Painted(80, 71, groundColour)) << "ground polygon";
  EXPECT_TRUE(Painted(2, 100, groundColour)) << "ground polygon near the eye";
  for (size_t i = 0; i < queued.size(); ++i) {
    DzPoint2 centre;
    const DzVector middle = {queued[i].x, queued[i].y, 10};
    DzProjectPoint(&centre, &middle);
    EXPECT_TRUE(Painted(centre.x, centre.y, queued[i].colour)) << "square " << i << " at " << centre;
  }
}

// Each primitive refused for want of work area counts once, whatever its kind, and the
// next frame starts from zero.
TEST_F(ListTest, DroppedPrimitivesAreCountedUntilTheNextFrame) {
  Start(160, 120, DZ_FLUSH_RESERVE + 1600);
  const DzColor white = {255, 255, 255};
  const DzVector square[4] = {{0, 0, 10}, {1, 0, 10}, {1, 1, 10}, {0, 1, 10}};
  int queued = 0;
  while (queued < 64 && DzPolygon3(4, square, white) == 0) ++queued;
  ASSERT_LT(queued, 64) << "the work area never ran out";
  EXPECT_EQ(1, DzDroppedPrimitives());

  const DzVector a = {0, 0, 10}, b = {1, 0, 10};
  const DzVector normal = {0, 0, -1};
  const DzVector normals[4] = {normal, normal, normal, normal};
  EXPECT_EQ(1, DzLine3(&a, &b, white));
  EXPECT_EQ(1, DzText3(&a, "TEXT", white, DZ_ALIGN_CENTRE, DZ_ALIGN_CENTRE));
  EXPECT_EQ(1, DzPolygon3Smooth(4, square, normals, white));
  EXPECT_EQ(4, DzDroppedPrimitives());

  SetEye({{0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(0, DzDroppedPrimitives());
  EXPECT_EQ(0, DzLine3(&a, &b, white));
  EXPECT_EQ(0, DzDroppedPrimitives());
}

}  // namespace
