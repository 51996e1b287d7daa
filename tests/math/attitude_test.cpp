// Attitudes and frames: the axis conventions (heading +0x4000 looks along -x, pitch up,
// bank turns up onto -x), direction to attitude, the vectors-to-attitude round trip, turns,
// slerp, and frame composition and its inverse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "math/math.h"
#include "math_test_util.h"

namespace {

DzFrame MakeFrame(DzVector position, DzAttitude attitude) {
  DzPosAtt pose = {position, attitude};
  DzFrame frame;
  DzFrameFromPose(&frame, &pose);
  return frame;
}

TEST(MathAttitude, FrameFromPoseRefreshesSinesAndCosines) {
  DzFrame f = MakeFrame({1, 2, 3}, {0x4000, 0x8000, -0x4000});
  EXPECT_TRUE(VectorNear(f.position, {1, 2, 3}, 0.0f));
  EXPECT_TRUE(AttitudeNear(f.attitude, {0x4000, 0x8000, -0x4000}, 0));
  EXPECT_FLOAT_EQ(f.sinHeading, 1.0f);
  EXPECT_NEAR(f.cosHeading, 0.0f, 1e-7f);
  EXPECT_NEAR(f.sinPitch, 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(f.cosPitch, -1.0f);
  EXPECT_FLOAT_EQ(f.sinBank, -1.0f);
  EXPECT_NEAR(f.cosBank, 0.0f, 1e-7f);

  DzFrameIdentity(&f);
  EXPECT_TRUE(VectorNear(f.position, {0, 0, 0}, 0.0f));
  EXPECT_TRUE(AttitudeNear(f.attitude, {0, 0, 0}, 0));
  EXPECT_EQ(f.sinHeading, 0.0f);
  EXPECT_EQ(f.cosPitch, 1.0f);
  EXPECT_EQ(f.cosBank, 1.0f);
}

TEST(MathAttitude, BodyToWorldAppliesBankThenPitchThenHeading) {
  struct {
    const char* name;
    DzAttitude attitude;
    DzVector body, world;
  } cases[] = {
      {"heading quarter: forward to -x", {0x4000, 0, 0}, {0, 0, 1}, {-1, 0, 0}},
      {"heading quarter: right to +z", {0x4000, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      {"pitch quarter: forward to +y", {0, 0x4000, 0}, {0, 0, 1}, {0, 1, 0}},
      {"bank quarter: up to -x", {0, 0, 0x4000}, {0, 1, 0}, {-1, 0, 0}},
      // Applied heading first, these two would come out as (0, -1, 0) and (-1, 0, 0).
      {"order: forward", {0x4000, 0x4000, 0x4000}, {0, 0, 1}, {0, 1, 0}},
      {"order: right", {0x4000, 0x4000, 0x4000}, {1, 0, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    DzFrame f = MakeFrame({5, 5, 5}, c.attitude);  // the position plays no part
    DzVector world, body;
    DzBodyToWorld(&world, &f, &c.body);
    EXPECT_TRUE(VectorNear(world, c.world, 1e-6f)) << c.name;
    DzWorldToBody(&body, &f, &world);
    EXPECT_TRUE(VectorNear(body, c.body, 1e-6f)) << c.name << " (back to body)";
  }
}

TEST(MathAttitude, WorldToBodyInvertsBodyToWorld) {
  DzFrame f = MakeFrame({0, 0, 0}, {0x1234, 0x0987, -0x2345});
  DzVector v = {1, -2, 3};
  DzBodyToWorld(&v, &f, &v);  // in place
  DzWorldToBody(&v, &f, &v);
  EXPECT_TRUE(VectorNear(v, {1, -2, 3}, 1e-4f));
}

TEST(MathAttitude, AttitudeToVectors) {
  struct {
    const char* name;
    DzAttitude attitude;
    DzVector forward, up;
  } cases[] = {
      {"level", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {"heading quarter", {0x4000, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
      {"pitch quarter", {0, 0x4000, 0}, {0, 1, 0}, {0, 0, -1}},
      {"bank quarter", {0, 0, 0x4000}, {0, 0, 1}, {-1, 0, 0}},
      // 45 degrees left, 22.5 up: sin/cos 0.707107 and 0.382683/0.923880.
      {"heading and pitch", {0x2000, 0x1000, 0}, {-0.653282f, 0.382683f, 0.653282f},
       {0.270598f, 0.923880f, -0.270598f}},
  };
  for (const auto& c : cases) {
    DzVector forward, up;
    DzAttitudeToVectors(&forward, &up, &c.attitude);
    EXPECT_TRUE(VectorNear(forward, c.forward, 2e-6f)) << c.name << " forward";
    EXPECT_TRUE(VectorNear(up, c.up, 2e-6f)) << c.name << " up";
  }
}

TEST(MathAttitude, DirectionToAttitude) {
  struct {
    const char* name;
    DzVector direction;
    DzAttitude want;
    int tolerance;
  } cases[] = {
      {"straight down", {0, -5, 0}, {0, -16384, 0}, 0},
      {"straight up", {0, 3, 0}, {0, 16384, 0}, 0},
      {"negative zero counts as up", {0, -0.0f, 0}, {0, 16384, 0}, 0},
      {"nearly vertical", {0.00008f, -2, -0.00009f}, {0, -16384, 0}, 0},
      {"ahead", {0, 0, 7}, {0, 0, 0}, 0},
      {"left", {-2, 0, 0}, {0x4000, 0, 0}, 0},
      {"behind", {0, 0, -1}, {-0x8000, 0, 0}, 0},
      // Right and up at 3-4-5: pitch is 0x4000 - atan(0.75) = 16384 - 6711.
      {"right and up", {3, 4, 0}, {-0x4000, 9673, 0}, 0},
      // Back-right diagonal, climbing atan(1 / sqrt 2) = 35.26 degrees = 6419.7 units.
      {"diagonal", {1, 1, -1}, {-24576, 6420, 0}, 2},
  };
  for (const auto& c : cases) {
    DzAttitude out;
    DzDirectionToAttitude(&out, &c.direction);
    EXPECT_TRUE(AttitudeNear(out, c.want, c.tolerance)) << c.name << ": given " << c.direction;
    EXPECT_EQ(out.bank, 0) << c.name;
  }
}

// Forward and up of an attitude rebuild the attitude. Pitches stay well inside +-90 degrees
// here: the next test covers the vertical, where heading and bank trade against each other.
TEST(MathAttitude, VectorsToAttitudeRoundTrip) {
  int worst = 0;
  DzAttitude worstAt = {0, 0, 0}, worstGot = {0, 0, 0};
  for (int heading = -0x8000; heading <= 0x8000; heading += 0x0B00) {
    for (int pitch = -16000; pitch <= 16000; pitch += 1600) {
      for (int bank = -0x8000; bank <= 0x8000; bank += 0x0D00) {
        DzAttitude att = {heading, pitch, bank}, got;
        DzVector forward, up;
        DzAttitudeToVectors(&forward, &up, &att);
        DzVectorsToAttitude(&got, &forward, &up);
        int err = std::max({std::abs(AngleDiff(got.heading, heading)),
                            std::abs(AngleDiff(got.pitch, pitch)),
                            std::abs(AngleDiff(got.bank, bank))});
        if (err > worst) {
          worst = err;
          worstAt = att;
          worstGot = got;
        }
      }
    }
  }
  EXPECT_LE(worst, 3) << "given " << worstAt << ", got " << worstGot;
}

TEST(MathAttitude, VectorsToAttitudeNearTheVertical) {
  const int pitches[] = {16382, -16382, 16383, -16383, 16384, -16384};
  const int headings[] = {0, 0x1234, -0x5678, 0x7000};
  for (int pitch : pitches) {
    for (int heading : headings) {
      DzAttitude att = {heading, pitch, 0x0800}, got;
      DzVector forward, up, forward2, up2;
      DzAttitudeToVectors(&forward, &up, &att);
      DzVectorsToAttitude(&got, &forward, &up);
      // The rotation survives everywhere; heading and bank may trade against each other.
      DzAttitudeToVectors(&forward2, &up2, &got);
      EXPECT_TRUE(VectorNear(forward2, forward, 1e-3f)) << "forward of " << att << " -> " << got;
      EXPECT_TRUE(VectorNear(up2, up, 1e-3f)) << "up of " << att << " -> " << got;
      // Up to +-16382 the horizontal part of forward is still above the threshold, so the
      // angles themselves come back.
      if (std::abs(pitch) <= 16382) {
        EXPECT_TRUE(AttitudeNear(got, att, 3)) << "given " << att;
      }
    }
  }
}

TEST(MathAttitude, TurnAttitude) {
  struct {
    const char* name;
    DzAttitude in;
    int pitchOffset, headingOffset;
    DzAttitude want;
    int tolerance;
  } cases[] = {
      {"zero offsets keep the rotation", {0x1000, 0x0800, 0x0300}, 0, 0, {0x1000, 0x0800, 0x0300}, 3},
      // Pitched over the top to 135 degrees: the same rotation in the form with pitch
      // within +-90 degrees faces backwards, upside down, climbing 45 degrees.
      {"zero offsets normalise pitch", {0, 0x6000, 0}, 0, 0, {0x8000, 0x2000, 0x8000}, 0},
      {"heading offset when level", {0x1000, 0, 0}, 0, 0x0800, {0x1800, 0, 0}, 2},
      {"pitch offset when level", {0x4000, 0, 0}, 0x1000, 0, {0x4000, 0x1000, 0}, 2},
      // Banked 90 degrees left, pulling up 45 turns the nose 45 to the left, still banked.
      {"pitch offset when banked", {0, 0, 0x4000}, 0x2000, 0, {0x2000, 0, 0x4000}, 2},
  };
  for (const auto& c : cases) {
    DzAttitude out;
    DzTurnAttitude(&out, &c.in, c.pitchOffset, c.headingOffset);
    EXPECT_TRUE(AttitudeNear(out, c.want, c.tolerance))
        << c.name << ": given " << c.in << " pitch " << c.pitchOffset << " heading "
        << c.headingOffset;
  }
}

TEST(MathAttitude, SlerpAttitude) {
  DzAttitude a = {0, 0, 0}, b = {0x4000, 0, 0}, out;
  DzSlerpAttitude(&out, &a, &b, 0.5f);
  EXPECT_TRUE(AttitudeNear(out, {0x2000, 0, 0}, 2));

  DzAttitude c = {0x1000, 0x0800, -0x0400}, d = {-0x2000, 0x1800, 0x1000};
  DzSlerpAttitude(&out, &c, &d, 0.0f);
  EXPECT_TRUE(AttitudeNear(out, c, 3)) << "t = 0";
  DzSlerpAttitude(&out, &c, &d, 1.0f);
  EXPECT_TRUE(AttitudeNear(out, d, 3)) << "t = 1";
}

TEST(MathAttitude, FrameComposePlacesTheChildInTheParent) {
  DzFrame parent = MakeFrame({0, 0, 10}, {0x4000, 0, 0});
  DzFrame child = MakeFrame({0, 0, 10}, {0, 0x1000, 0});
  DzFrame out;
  DzFrameCompose(&out, &child, &parent);
  // Ten ahead of a parent looking along -x.
  EXPECT_TRUE(VectorNear(out.position, {-10, 0, 10}, 1e-5f));
  EXPECT_TRUE(AttitudeNear(out.attitude, {0x4000, 0x1000, 0}, 2));
  EXPECT_FLOAT_EQ(out.sinHeading, 1.0f) << "cached sines refreshed";
  EXPECT_NEAR(out.sinPitch, 0.382683f, 1e-3f);

  // Into the parent itself; a pitch in a banked parent becomes a heading change.
  DzFrame banked = MakeFrame({1, 2, 3}, {0, 0, 0x4000});
  DzFrame pitched = MakeFrame({0, 5, 0}, {0, 0x1000, 0});
  DzFrameCompose(&banked, &pitched, &banked);
  EXPECT_TRUE(VectorNear(banked.position, {-4, 2, 3}, 1e-5f));
  EXPECT_TRUE(AttitudeNear(banked.attitude, {0x1000, 0, 0x4000}, 2));
  EXPECT_NEAR(banked.sinBank, 1.0f, 1e-6f);
}

TEST(MathAttitude, FrameRelativeSeesTheModelFromTheEye) {
  // The eye looks along -x; a model at +x is behind it, facing the eye's right.
  DzFrame eye = MakeFrame({0, 0, 0}, {0x4000, 0, 0});
  DzFrame model = MakeFrame({10, 0, 0}, {0, 0, 0});
  DzFrame out;
  DzFrameRelative(&out, &model, &eye);
  EXPECT_TRUE(VectorNear(out.position, {0, 0, -10}, 1e-5f));
  EXPECT_TRUE(AttitudeNear(out.attitude, {-0x4000, 0, 0}, 0));
  EXPECT_FLOAT_EQ(out.sinHeading, -1.0f);
}

TEST(MathAttitude, FrameRelativeUndoesFrameCompose) {
  struct {
    const char* name;
    DzPosAtt child, parent;
  } cases[] = {
      {"level parent", {{1, 2, 3}, {0x0400, -0x0800, 0x1000}}, {{-5, 0, 7}, {0, 0, 0}}},
      {"turned parent", {{0, 0, 10}, {0x2000, 0x0C00, 0}}, {{3, -4, 5}, {0x3000, 0x0600, -0x2000}}},
      {"steep parent", {{-2, 6, 1}, {-0x1800, 0x0200, 0x5000}}, {{0, 100, 0}, {-0x6000, 0x3000, 0x1234}}},
  };
  for (const auto& c : cases) {
    DzFrame child, parent, placed, back;
    DzFrameFromPose(&child, &c.child);
    DzFrameFromPose(&parent, &c.parent);
    DzFrameCompose(&placed, &child, &parent);
    DzFrameRelative(&back, &placed, &parent);
    EXPECT_TRUE(VectorNear(back.position, c.child.position, 2e-4f)) << c.name;
    EXPECT_TRUE(AttitudeNear(back.attitude, c.child.attitude, 4)) << c.name;
  }
}

}  // namespace
