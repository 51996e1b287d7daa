// Smoke trails: strands from emission intervals, the strand and point limits, and what a
// trail queues for drawing (age limits, widths, level of detail), read back from the
// render list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "render/render.h"

namespace {

ArSmokeSlot Slot(int flags) {
  ArSmokeSlot slot = {};
  slot.defined = 1;
  slot.styleFlags = flags;
  slot.minAge = 0;
  slot.maxAge = 100;
  slot.initialWidth = 2;
  slot.maxWidth = 10;
  slot.widthGrowth = 4;
  slot.color = slot.endColor = {255, 255, 255};
  slot.fadeTime = 1;
  slot.steps[0] = 1, slot.steps[1] = 2, slot.steps[2] = 3;
  slot.boxes[0] = {100, 100, 100};
  slot.boxes[1] = {500, 500, 500};
  return slot;
}

// An object flying along +z at 100 units a second with one smoke slot.
struct Smoker {
  ArAnimation animation = {};
  ArObject object = {};
  explicit Smoker(const ArSmokeSlot& slot, int capacity = 5000, int drop = 100) {
    object.active = 1;
    object.smoke[0] = slot;
    object.smokeSetUp[0] = ArSmokeSetup(&object.smokeStyles[0], &object.smokeTrails[0], &slot, capacity, drop);
    animation.objectCount = 1;
    animation.objects = &object;
  }
  ~Smoker() { ArSmokeFree(&object.smokeTrails[0]); }
  void At(float t, float z) {
    object.currentPose.position = {0, 0, z};
    animation.currentTime = t;
    ArUpdateSmoke(&object, &animation, t);
  }
  ArSmokeTrail& Trail() { return object.smokeTrails[0]; }
};

// A render state with the eye at the origin looking along +z.
struct Scene {
  std::vector<unsigned char> area = std::vector<unsigned char>(1 << 22);
  Scene() {
    DzInitRenderState(area.data(), area.size());
    DzProjection p = {800, 600, 400, 300, 565.68542f, 565.68542f, 2.5f, 10000};
    DzSetProjection(&p);
    DzPosAtt eye = {};
    DzSetEye(&eye);
  }
  int Count(int type) {
    int n = 0;
    for (DzNode* node = DzFirstNode(); node; node = node->next) n += node->type == type;
    return n;
  }
};

TEST(Smoke, IntervalsMakeStrands) {
  ArSmokeSlot slot = Slot(2);
  slot.intervalCount = 2;
  slot.intervals[0][0] = 2, slot.intervals[0][1] = 4;
  slot.intervals[1][0] = 6, slot.intervals[1][1] = 8;
  Smoker s(slot);
  for (int frame = 0; frame <= 200; ++frame) s.At(frame * 0.05f, 100 + frame * 5.0f);
  ArSmokeTrail& trail = s.Trail();
  ASSERT_EQ(trail.strandCount, 2);
  EXPECT_NEAR(trail.points[trail.strands[0][0]].time, 2.0f, 1e-4);
  EXPECT_NEAR(trail.points[trail.strands[0][1]].time, 4.0f, 1e-4);
  EXPECT_NEAR(trail.points[trail.strands[1][0]].time, 6.0f, 1e-4);
  EXPECT_EQ(trail.strands[1][0], trail.strands[0][1] + 1) << "no point between the strands";
  EXPECT_EQ(trail.pointCount, 82);
}

TEST(Smoke, StrandAndPointLimits) {
  Smoker s(Slot(2), 5000, 100);
  ArSmokeTrail& trail = s.Trail();
  DzPosAtt pose = {};
  for (int k = 0; k < 9; ++k) {
    ArSmokeStartStrand(&trail);
    ArSmokeAddPoint(&trail, &pose, float(k));
    ArSmokeEndStrand(&trail);
  }
  EXPECT_EQ(trail.strandCount, 8) << "the ninth strand discards the first";
  EXPECT_EQ(trail.points[trail.strands[0][0]].time, 1.0f);

  ArSmokeClear(&trail);
  ArSmokeStartStrand(&trail);
  for (int k = 0; k < 5000; ++k) ArSmokeAddPoint(&trail, &pose, float(k));
  EXPECT_EQ(trail.pointCount, 5000);
  ArSmokeAddPoint(&trail, &pose, 5000.0f);
  EXPECT_EQ(trail.pointCount, 4901) << "the 100 oldest go first";
  EXPECT_EQ(trail.points[0].time, 100.0f);
  EXPECT_EQ(trail.points[4900].time, 5000.0f);
  EXPECT_EQ(trail.strands[0][1], 4900);

  ArSmokeTrail orphan = {};
  EXPECT_EQ(ArSmokeAddPoint(&orphan, &pose, 0), 0) << "no strand, no point";
}

TEST(Smoke, AgeLimitsCutTheTrailInTime) {
  ArSmokeSlot slot = Slot(2);  // centre line: one line per segment
  slot.minAge = 1;
  slot.maxAge = 3;
  slot.intervalCount = 1;
  slot.intervals[0][0] = 0, slot.intervals[0][1] = 100;
  Smoker s(slot);
  for (int frame = 0; frame <= 100; ++frame) s.At(frame * 0.05f, 50 + frame * 0.5f);  // 5 s, 101 points
  Scene scene;
  DzPosAtt eye = {};
  ArDrawSmoke(&s.animation, &eye);
  // Segments whose newer point is at least 1 s old and whose older point at most 3 s old:
  // newer ages 1.0 .. 2.95 s in steps of 0.05 s.
  EXPECT_EQ(scene.Count(2), 40);
}

TEST(Smoke, WidthGrowsWithAgeUpToTheMaximum) {
  ArSmokeSlot slot = Slot(1);  // ribbon
  slot.intervalCount = 1;
  slot.intervals[0][0] = 0, slot.intervals[0][1] = 3;
  Smoker s(slot);
  s.At(0, 30);
  s.At(2, 30.5f);
  s.At(3, 31);
  Scene scene;
  DzPosAtt eye = {};
  ArDrawSmoke(&s.animation, &eye);
  // Points 3 s, 1 s and 0 s old: 10 (2 + 4 x 3, capped), 6 and 2 wide. A segment's first
  // triangle spans the newer point's width; the second spans half of each point's.
  std::vector<float> widths;
  for (DzNode* node = DzFirstNode(); node; node = node->next) {
    if (node->type != 6) continue;
    const DzPolygonPayload* p = DzNodePayload<DzPolygonPayload>(node);
    widths.push_back(std::fabs(p->vertices[0].x - p->vertices[1].x));
  }
  ASSERT_EQ(widths.size(), 4u);
  std::sort(widths.begin(), widths.end());
  float wanted[4] = {2, 1 + 3, 6, 3 + 5};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(widths[k], wanted[k], 1e-4) << k;
}

TEST(Smoke, DistantPointsUseEveryThirdPoint) {
  ArSmokeSlot slot = Slot(2);
  slot.intervalCount = 1;
  slot.intervals[0][0] = 0, slot.intervals[0][1] = 100;
  struct Case {
    const char* name;
    float z;
    int lines;
  } cases[] = {{"near the eye: every point", 50, 30}, {"middle box: every second", 300, 15},
               {"beyond 500: every third", 800, 10}};
  for (const Case& c : cases) {
    Smoker s(slot);
    for (int frame = 0; frame <= 30; ++frame) s.At(frame * 0.05f, c.z + frame * 0.01f);
    Scene scene;
    DzPosAtt eye = {};
    ArDrawSmoke(&s.animation, &eye);
    EXPECT_EQ(scene.Count(2), c.lines) << c.name;
  }
}

}  // namespace
