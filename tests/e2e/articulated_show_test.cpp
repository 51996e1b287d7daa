// The show's moving parts, played as the screen saver plays them: the take-off's gear is out
// on the runway and stowed after the climb-out, and the helicopter's rotors and the
// trainer's propeller turn from one frame to the next. Poses are read back from the
// models after each drawn frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "shell/shell.h"
#include "support/support.h"

namespace {

std::string ShowPath(const char* name) { return std::string(CONTRAIL_SHOW_DATA) + "/" + name; }

// One animation of the show, loaded, prepared and started; frames drawn on request.
struct Played {
  ArAnimation animation = {};
  DzField field = {};
  explicit Played(const char* name) {
    BindHeadless(800, 600, 16);
    DzStartup();
    EXPECT_EQ(ArLoadMPAFile(&animation, &field, ShowPath(name).c_str()), 1) << name;
    EXPECT_EQ(ArPrepareAnimation(&animation), 1) << name;
    EXPECT_EQ(ArStartAnimation(&animation, 5000, 100), 1) << name;
  }
  ~Played() {
    ArStopAnimation(&animation);
    ArFreeFrameTables(&animation);
    ArUnloadAnimation(&animation);
  }
  // Every 50 ms step up to t is applied, as the play loop does; the frame at t is drawn.
  void DrawAt(float t) {
    for (float s = 0; s < t; s += 0.05f) ArSetAnimationTime(&animation, s);
    ArSetAnimationTime(&animation, t);
    ArDrawFrame(&animation, nullptr);
  }
  ArDynModel& Model(int object) { return animation.objects[object].dyn; }
};

// Parts with two states, shown in one and hidden in the other: the gear.
std::vector<int> GearOf(const ArDynModel& model) {
  std::vector<int> gear;
  for (int i = 1; i < model.nodeCount; i++) {
    const ArDynNode* n = model.nodes[i];
    if (n->kind == AR_DYN_SURF && n->stateCount == 2 && n->states[0].visible != n->states[1].visible)
      gear.push_back(i);
  }
  return gear;
}

// Parts that hang on a hidden hub: the spinning ones.
std::vector<int> SpinnersOf(const ArDynModel& model) {
  std::vector<int> parts;
  for (int i = 1; i < model.nodeCount; i++) {
    const ArDynNode* n = model.nodes[i];
    if (n->kind == AR_DYN_SURF && n->parent && n->parent->kind == AR_DYN_LINE) parts.push_back(i);
  }
  return parts;
}

TEST(ArticulatedShow, TakeOffGearIsOutOnTheRunwayAndStowedAfterTheClimbOut) {
  Played p("zero_a1.mpa");
  ASSERT_EQ(ArObjectShapeKind(&p.animation, 0), AR_SHAPE_DYNAMODEL);
  ArDynModel& jet = p.Model(0);
  std::vector<int> gear = GearOf(jet);
  ASSERT_EQ(gear.size(), 3u) << "nose and two main legs";
  struct {
    const char* name;
    float time;
    int visible;
  } cases[] = {{"on the runway", 0.5f, 1}, {"after the climb-out", 20.0f, 0}};
  for (const auto& c : cases) {
    p.DrawAt(c.time);
    DzPosAtt body;
    ASSERT_EQ(ArDynGetWorld(&jet, 0, &body), 1);
    for (int g : gear) {
      int visible = -1;
      ASSERT_EQ(ArDynGetVisible(&jet, g, &visible), 1);
      EXPECT_EQ(visible, c.visible) << c.name << ": node " << g;
      DzPosAtt leg;
      ASSERT_EQ(ArDynGetWorld(&jet, g, &leg), 1);
      if (c.visible) {
        EXPECT_LT(leg.position.y, body.position.y - 0.3f) << c.name << ": hangs under the fuselage";
      }
    }
  }
}

// Two frames apart in the middle of each animation, every spinning part has turned by a
// visible amount relative to the aircraft (more than 5 degrees).
TEST(ArticulatedShow, RotorsAndPropellerTurnBetweenFrames) {
  struct {
    const char* file;
    int object;
    size_t spinners;
  } cases[] = {{"zero_a9.mpa", 0, 2}, {"zero_a3.mpa", 0, 1}};
  for (const auto& c : cases) {
    Played p(c.file);
    ArDynModel& model = p.Model(c.object);
    std::vector<int> parts = SpinnersOf(model);
    ASSERT_EQ(parts.size(), c.spinners) << c.file;
    std::vector<DzAttitude> before;
    p.DrawAt(10.0f);
    for (int part : parts) {
      DzPosAtt world;
      ArDynGetWorld(&model, part, &world);
      before.push_back(world.attitude);
    }
    p.DrawAt(10.05f);
    for (size_t k = 0; k < parts.size(); k++) {
      DzPosAtt world;
      ArDynGetWorld(&model, parts[k], &world);
      const DzAttitude& a = before[k];
      int turned = std::abs(int16_t(world.attitude.heading - a.heading)) +
                   std::abs(int16_t(world.attitude.pitch - a.pitch)) + std::abs(int16_t(world.attitude.bank - a.bank));
      EXPECT_GT(turned, 0x10000 * 5 / 360) << c.file << ": part " << parts[k];
    }
  }
}

}  // namespace
