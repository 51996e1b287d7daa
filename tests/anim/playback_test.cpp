// Path evaluation and playback on small animations: activity windows, shared boundary
// ticks, every kind of turn and eased move checked against worked values, zoom, state
// blends, the light, cameras, and the failures of preparation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "platform/headless.h"

namespace {

struct Animation {
  ArAnimation a = {};
  DzField field = {};
  int loaded = 0, prepared = 0;
  explicit Animation(std::vector<std::string> body) {
    std::vector<std::string> text = {"MOTIONPATH"};
    text.insert(text.end(), body.begin(), body.end());
    text.push_back("END");
    std::vector<const char*> lines;
    for (const std::string& s : text) lines.push_back(s.c_str());
    lines.push_back(nullptr);
    loaded = ArLoadMPALines(&a, &field, lines.data());
    if (loaded) prepared = ArPrepareAnimation(&a);
    if (prepared) ArStartAnimation(&a, 5000, 100);
  }
  ~Animation() {
    ArStopAnimation(&a);
    ArFreeFrameTables(&a);
    ArUnloadAnimation(&a);
  }
  DzPosAtt Tick(int object, int tick) {
    DzPosAtt pose;
    EXPECT_EQ(ArGetTickPose(&pose, &a, object, tick), 1);
    return pose;
  }
};

TEST(Playback, WithoutPathsThePlayRangeIsEmptyAndPlayEndsAtOnce) {
  PfHeadlessOpen(PfHeadlessConfig{});
  Animation an({"CAM 0", "OBJ", "VIR", "EOO"});
  ASSERT_TRUE(an.prepared);
  float first = -1, last = -1;
  ArGetPlayRange(&an.a, &first, &last);
  EXPECT_EQ(first, 0.0f);
  EXPECT_EQ(last, 0.0f);
  EXPECT_EQ(ArPlayAnimation(&an.a, nullptr), 1);
  EXPECT_EQ(PfHeadlessFrameCount(), 0);
}

TEST(Playback, ObjectsMoveOnlyInsideTheirTimeWindow) {
  Animation an({"OBJ", "VIR", "TIM 2 4", "PTH", "TIM 3", "FWD 100", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  ArObject& o = an.a.objects[0];
  EXPECT_EQ(o.segments[0].startTick, 66);
  ArSetAnimationTime(&an.a, 1.5f);
  EXPECT_FLOAT_EQ(o.currentPose.position.z, 0.0f) << "before the window the initial pose stays";
  ArSetAnimationTime(&an.a, 3.0f);
  // 100 units a second from tick 66: at 3 s (tick 100) 34 ticks of 3 units.
  EXPECT_NEAR(o.currentPose.position.z, 102.0f, 0.01f);
  ArSetAnimationTime(&an.a, 3.9f);
  float frozen = o.currentPose.position.z;
  ArSetAnimationTime(&an.a, 5.0f);
  EXPECT_EQ(o.currentPose.position.z, frozen) << "after the window the last pose stays";
}

TEST(Playback, BoundaryTicksBelongToTheEarlierSegmentUnlessFacing) {
  Animation an({"OBJ", "VIR", "INP 0 0 1000", "PTH", "TIM 1", "FWD 0", "EON", "EOO",  // 0: a target
                "OBJ", "VIR", "INA 16384 0 0", "PTH", "TIM 0.3", "FWD 100", "EON",
                "PTH", "TIM 0.3", "FWD 100", "HPB 100 0 0", "EON", "PTH", "TIM 0.3", "FWD 0", "FCS 0", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  const ArObject& o = an.a.objects[1];
  ASSERT_EQ(o.segments[0].endTick, 10);
  ASSERT_EQ(o.segments[1].startTick, 10);
  // Tick 10 is the first segment's last: heading still 16384 (the HPB segment starts there).
  EXPECT_EQ(an.Tick(1, 10).attitude.heading, 16384);
  EXPECT_EQ(an.Tick(1, 11).attitude.heading, 16384 + 10);
  EXPECT_EQ(an.Tick(1, 19).attitude.heading, 16384 + 90);
  // The facing segment recomputes its first tick, 20: now facing the target.
  DzPosAtt at20 = an.Tick(1, 20);
  DzVector toTarget = {-at20.position.x, -at20.position.y, 1000 - at20.position.z};
  DzAttitude facing;
  DzDirectionToAttitude(&facing, &toTarget);
  EXPECT_EQ(at20.attitude.heading, facing.heading);
}

TEST(Playback, HeadingChangesByWholeStepsOfTheSegment) {
  Animation an({"OBJ", "VIR", "PTH", "TIM 1", "FWD 0", "HPB 16384 0 0", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  for (int k : {0, 1, 2, 16, 32, 33}) EXPECT_EQ(an.Tick(0, k).attitude.heading, k * 16384 / 33) << "tick " << k;
}

TEST(Playback, PitchYawRollTurnsAboutTheBodyAxesEveryTick) {
  // The second segment evaluates 33 ticks (its first is the first segment's); the object's
  // first segment evaluates its start tick as well. Rebuilding the attitude from the table
  // functions every tick makes each step 495 to 497, so the totals drift by a few units;
  // a step more or less would be 496 off.
  Animation an({"OBJ", "VIR", "PTH", "TIM 1", "FWD 0", "EON", "PTH", "TIM 1", "FWD 0", "PYR 16384 0 0", "EON", "EOO",
                "OBJ", "VIR", "PTH", "TIM 1", "FWD 0", "PYR 16384 0 0", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  EXPECT_NEAR(an.Tick(0, 66).attitude.pitch, 33 * 496, 40);
  EXPECT_NEAR(an.Tick(0, 34).attitude.pitch, 496, 2);
  EXPECT_NEAR(an.Tick(0, 33).attitude.pitch, 0, 2);
  EXPECT_NEAR(an.Tick(1, 0).attitude.pitch, 496, 2);
  EXPECT_NEAR(an.Tick(1, 10).attitude.pitch, 11 * 496, 40);
  // Roll only: the bank grows by the whole step, heading and pitch stay.
  Animation roll({"OBJ", "VIR", "PTH", "TIM 1", "FWD 0", "PYR 0 0 3300", "EON", "EOO"});
  ASSERT_TRUE(roll.prepared);
  DzPosAtt end = roll.Tick(0, 33);
  EXPECT_NEAR(end.attitude.bank, 34 * 100, 50);
  EXPECT_NEAR(end.attitude.pitch, 0, 1);
}

TEST(Playback, EasedMoveCoversAQuarterOfTheCosineCurve) {
  Animation an({"OBJ", "VIR", "PTH", "TIM 1.2", "MTS 0 0 1000", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  ASSERT_EQ(an.a.objects[0].segments[0].duration, 40);
  // At a quarter, (1 - cos 45 degrees) / 2 of the way.
  EXPECT_NEAR(an.Tick(0, 10).position.z, 1000 * (1 - std::sqrt(0.5)) / 2, 0.5);
  EXPECT_NEAR(an.Tick(0, 20).position.z, 500, 0.5);
  EXPECT_NEAR(an.Tick(0, 40).position.z, 1000, 0.01);
}

TEST(Playback, FollowingModesKeepTheirPlaceOnTheLeader) {
  Animation an({"OBJ", "VIR", "PTH", "TIM 1", "FWD 300", "HPB 8192 0 0", "EON", "EOO",
                "OBJ", "VIR", "INP 20 0 -30", "PTH", "TIM 1", "KRP 0", "KRA 0", "EON", "EOO",
                "OBJ", "VIR", "INP 5 5 5", "PTH", "TIM 1", "PRL 0", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  for (int tick : {0, 17, 33}) {
    DzPosAtt leader = an.Tick(0, tick), wing = an.Tick(1, tick), parallel = an.Tick(2, tick);
    // The wingman's offset, seen in the leader's body axes, stays (20, 0, -30).
    DzFrame frame;
    DzFrameFromPose(&frame, &leader);
    DzVector offset = {wing.position.x - leader.position.x, wing.position.y - leader.position.y,
                       wing.position.z - leader.position.z};
    DzVector local;
    DzWorldToBody(&local, &frame, &offset);
    EXPECT_NEAR(local.x, 20, 0.05) << "tick " << tick;
    EXPECT_NEAR(local.z, -30, 0.05) << "tick " << tick;
    EXPECT_NEAR(wing.attitude.heading, leader.attitude.heading, 2) << "tick " << tick;
    EXPECT_NEAR(parallel.position.z - 5, leader.position.z, 0.01) << "tick " << tick;
  }
}

TEST(Playback, ZoomGrowsByAConstantFactorPerSecond) {
  Animation an({"CAM 0", "MAG 0 1 1", "MAG 2 4 4", "FXC 0 0 0 0", "MAG 0 0 0", "MAG 2 4 4", "OBJ", "VIR", "EOO"});
  ASSERT_TRUE(an.prepared);
  float zx, zy;
  an.a.currentTime = 1.0f;
  ASSERT_EQ(ArGetZoom(&zx, &zy, &an.a, 0), 1);
  EXPECT_NEAR(zx, 2.0f, 1e-4);
  EXPECT_NEAR(zy, 2.0f, 1e-4);
  ASSERT_EQ(ArGetZoom(&zx, &zy, &an.a, 1), 1);
  EXPECT_EQ(zx, 0.0f) << "a zero zoom holds until the next key";
  an.a.currentTime = 5.0f;
  ArGetZoom(&zx, &zy, &an.a, 1);
  EXPECT_EQ(zx, 4.0f);
  EXPECT_EQ(ArGetZoom(&zx, &zy, &an.a, 2), 0) << "no third camera";
}

TEST(Playback, StateBlends) {
  ArObject o = {};
  struct Case {
    const char* name;
    int initial;
    std::vector<ArStateKey> keys;
    float t;
    int a, b;
    float blend;
  } cases[] = {
      {"no key", 4, {}, 3, 4, 4, 0},
      {"before the first of two", 0, {{1, 2}, {3, 5}}, 0.5f, 0, 0, 0},
      {"between two", 0, {{1, 2}, {3, 5}}, 2, 2, 5, 0.5f},
      {"after the last", 0, {{1, 2}, {3, 5}}, 4, 5, 5, 0},
      {"towards a single key", 1, {{2, 3}}, 1, 1, 3, 0.5f},
      {"at a single key", 1, {{2, 3}}, 2, 3, 3, 0},
      {"two keys at one time", 0, {{1, 2}, {1, 6}}, 1, 6, 6, 0},
  };
  for (const Case& c : cases) {
    o.initialState = c.initial;
    o.stateKeyCount = int(c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) o.stateKeys[i] = c.keys[i];
    ArUpdateState(&o, c.t);
    EXPECT_EQ(o.stateA, c.a) << c.name;
    EXPECT_EQ(o.stateB, c.b) << c.name;
    EXPECT_FLOAT_EQ(o.stateBlend, c.blend) << c.name;
    EXPECT_FALSE(std::isnan(o.stateBlend)) << c.name;
  }
}

TEST(Playback, LightFollowsItsObjectTickByTick) {
  Animation an({"LIG 0", "OBJ", "VIR", "PTH", "TIM 1", "FWD 100", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  ArSetAnimationTime(&an.a, 0.045f);  // tick 1.5: the light stands at tick 1
  EXPECT_NEAR(an.a.lightPosition.z, 3.0f, 1e-4);
  EXPECT_NEAR(an.a.objects[0].currentPose.position.z, 4.5f, 1e-3) << "the object itself is interpolated";
}

TEST(Playback, CamerasWatchAndRide) {
  Animation an({"FXC 0 0 0 0", "CAM 0", "FXC 9 0 0 0", "OBJ", "VIR", "INP 0 100 0", "INA 123 456 0", "EOO"});
  ASSERT_TRUE(an.prepared);
  ArSetAnimationTime(&an.a, 0.0f);
  DzPosAtt eye;
  ASSERT_EQ(ArGetCameraPose(&eye, &an.a, 0), 1);
  EXPECT_EQ(eye.attitude.heading, 0) << "straight up: heading 0";
  EXPECT_EQ(eye.attitude.pitch, 16384);
  ASSERT_EQ(ArGetCameraPose(&eye, &an.a, 1), 1);
  EXPECT_FLOAT_EQ(eye.position.y, 100.0f);
  EXPECT_NEAR(eye.attitude.heading, 123, 2);
  EXPECT_EQ(ArGetCameraPose(&eye, &an.a, 2), 0) << "a camera on a missing object";
  EXPECT_EQ(ArGetCameraPose(&eye, &an.a, 3), 0) << "no fourth camera";
}

TEST(Playback, PreparationFailsOnBrokenReferences) {
  struct Case {
    const char* name;
    std::vector<std::string> body;
    int prepared;
  } cases[] = {
      {"circular following", {"OBJ", "VIR", "PTH", "KRP 1", "EON", "EOO", "OBJ", "VIR", "PTH", "KRA 0", "EON", "EOO"}, 0},
      {"facing itself", {"OBJ", "VIR", "PTH", "FCS 0", "EON", "EOO"}, 0},
      {"missing object", {"OBJ", "VIR", "PTH", "MTR 5 1 2 3", "EON", "EOO"}, 0},
      {"object without a path", {"OBJ", "VIR", "EOO", "OBJ", "VIR", "PTH", "KRP 0", "EON", "EOO"}, 0},
      {"inactive object", {"OBJ", "VIR", "DED", "PTH", "EON", "EOO", "OBJ", "VIR", "PTH", "PRL 0", "EON", "EOO"}, 0},
      {"a following chain", {"OBJ", "VIR", "PTH", "EON", "EOO", "OBJ", "VIR", "PTH", "KRP 0", "EON", "EOO",
                             "OBJ", "VIR", "PTH", "KRP 1", "FCS 0", "EON", "EOO"}, 1},
  };
  for (const Case& c : cases) {
    Animation an(c.body);
    ASSERT_TRUE(an.loaded) << c.name;
    EXPECT_EQ(an.prepared, c.prepared) << c.name;
    if (!an.prepared) {
      for (int i = 0; i < an.a.objectCount; ++i) EXPECT_EQ(an.a.objects[i].frames, nullptr) << c.name;
    }
  }
}

TEST(Playback, HugeNumbersWrapOrFailWithoutOverflow) {
  // Angles saturate at the int range when read and then wrap as binary angles do; a bank
  // of 5461 plus a saturated change must not overflow (found by the fuzzer).
  Animation an({"OBJ", "VIR", "PTH", "TIM 0.3", "HPB 0 0 5461", "EON",
                "PTH", "TIM 0.3", "HPB 27671 0 55555555555555550", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  const int wanted = int(uint32_t(5461u + 2147483647u));
  EXPECT_EQ(an.Tick(0, 20).attitude.bank, wanted);
  // A start tick near the end of the int range cannot be stepped through: no preparation.
  Animation late({"OBJ", "VIR", "TIM 1e30 2e30", "PTH", "EON", "EOO"});
  ASSERT_TRUE(late.loaded);
  EXPECT_EQ(late.prepared, 0);
}

TEST(Playback, DegenerateTimesGiveFinitePoses) {
  Animation an({"OBJ", "VIR", "TIM -1 5", "PTH", "TIM 0", "MTL 0 0 100", "HPB 100 0 0", "EON",
                "PTH", "TIM 0.3", "MTS 10 0 0", "EON", "EOO"});
  ASSERT_TRUE(an.prepared);
  const ArObject& o = an.a.objects[0];
  for (int tick = o.startTick; tick <= o.segments[1].endTick; ++tick) {
    DzPosAtt pose = an.Tick(0, tick);
    EXPECT_TRUE(std::isfinite(pose.position.x) && std::isfinite(pose.position.z)) << "tick " << tick;
  }
  // The zero-length move jumps to its end; the eased one then moves across (heading 100).
  EXPECT_NEAR(an.Tick(0, o.segments[1].endTick).position.z, 100, 0.2);
  EXPECT_NEAR(an.Tick(0, o.segments[1].endTick).position.x, 10, 0.01);
}

// --- memory budget and stopping ----------------------------------------------------------------
// Four objects of one 503,000-second segment each would take 400 MB of frame tables each at
// the default clock: preparation refuses them with its reason before allocating anything.
TEST(Preparation, FrameTablesBeyondTheBudgetFailWithTheReason) {
  std::vector<std::string> body;
  for (int i = 0; i < 4; ++i) body.insert(body.end(), {"OBJ", "VIR", "PTH", "TIM 503000", "FWD 1", "EON", "EOO"});
  Animation an(body);
  ASSERT_EQ(an.loaded, 1);
  EXPECT_EQ(an.prepared, 0);
  EXPECT_NE(std::string(ArPrepareDiagnostic()).find("64 MB"), std::string::npos) << ArPrepareDiagnostic();
  // Just within the budget: 64 MB of tables in all, spread over two objects.
  const int ticks = int(AR_PREPARE_BUDGET / sizeof(DzPosAtt) / 2) - 2;
  const std::string tim = "TIM " + std::to_string(ticks * 0.03);
  Animation fits({"OBJ", "VIR", "PTH", tim, "FWD 1", "EON", "EOO", "OBJ", "VIR", "PTH", tim, "FWD 1", "EON", "EOO"});
  EXPECT_EQ(fits.prepared, 1) << ArPrepareDiagnostic();
}

// A stop requested while a long path is evaluated ends the preparation within one look at
// the request: the probe makes each look take a millisecond, so the whole path would take
// several seconds.
TEST(Preparation, StopRequestEndsAPreparationSoon) {
  static std::atomic<int> looks{0};
  ArSetStopProbe([] {
    if (++looks == 20) ArSetStopRequest(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ArSetStopRequest(0);
  Animation an({"OBJ", "VIR", "PTH", "TIM 50000", "FWD 1", "EON", "EOO"});
  ArSetStopProbe(nullptr);
  ArSetStopRequest(0);
  ASSERT_EQ(an.loaded, 1);
  EXPECT_EQ(an.prepared, 0);
  EXPECT_EQ(looks.load(), 20) << "preparation went on after the stop request";
}

}  // namespace
