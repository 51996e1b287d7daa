// Render state: parameter warnings, the transform stack, eye and light, projection
// extents and the three work areas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/headless.h"
#include "render/render.h"

namespace {

// The 64-byte main area is sized so that sixteen 4-byte allocations fill it exactly, which the
// allocation tests count on.
alignas(8) unsigned char gMain[64];
// Each extra area holds two 4-byte blocks or one 8-byte block, so whether the next request fits
// decides which area serves it.
alignas(8) unsigned char gSecond[8];
alignas(8) unsigned char gThird[8];

// SetUp removes both extra areas before re-initialising, so each test starts with the main area
// alone and with the default modes restored by DzInitRenderState.
class RenderState : public ::testing::Test {
 protected:
  void SetUp() override {
    DzSetSecondWorkArea(nullptr, 0);
    DzSetThirdWorkArea(nullptr, 0);
    DzInitRenderState(gMain, sizeof gMain);
  }
};

// Angles are in units where 0x4000 is a quarter turn; a heading of 0x4000 turns to the left, as
// the tests below show.
DzPosAtt Pose(float x, float y, float z, int heading = 0, int pitch = 0, int bank = 0) {
  return {{x, y, z}, {heading, pitch, bank}};
}

// Compares componentwise within 0.01; SCOPED_TRACE names the failing check, since all three
// expectations share one message.
void ExpectNear(const char* what, DzVector want, DzVector got) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.z, want.z, 0.01f);
}

// Accepted calls return 1 and print nothing; refused ones return 0 and print the function name and
// the rejected value on stderr. Floats are printed with six decimals, and -0 and NaN are refused
// like other values that are not positive.
TEST_F(RenderState, IllegalParametersWarnAndKeepTheOldValue) {
  struct Case {
    const char* name;
    std::function<int()> call;
    int wantResult;
    const char* wantMessage;
  };
  // Each row runs after the previous ones: mode 1, shading 1 and distance 50 are set by
  // the accepted rows and must survive the rejected ones.
  const Case cases[] = {
      {"orthographic projection", [] { return DzSetProjectionMode(DZ_PROJ_ORTHO); }, 1, ""},
      {"projection mode 2", [] { return DzSetProjectionMode(2); }, 0,
       "DzSetProjectionMode\n  Warning : Illegal Parameter 2\n"},
      {"projection mode -1", [] { return DzSetProjectionMode(-1); }, 0,
       "DzSetProjectionMode\n  Warning : Illegal Parameter -1\n"},
      {"lit shading", [] { return DzSetShadMode(DZ_SHADE_LIT); }, 1, ""},
      {"shading 7", [] { return DzSetShadMode(7); }, 0, "DzSetShadMode\n  Warning : Illegal Parameter 7\n"},
      {"ortho 50", [] { return DzSetOrthoDist(50.0f); }, 1, ""},
      {"ortho 0", [] { return DzSetOrthoDist(0.0f); }, 0, "DzSetOrthoDist\n  Warning : Illegal Parameter 0.000000\n"},
      {"ortho -0", [] { return DzSetOrthoDist(-0.0f); }, 0,
       "DzSetOrthoDist\n  Warning : Illegal Parameter -0.000000\n"},
      {"ortho -2.5", [] { return DzSetOrthoDist(-2.5f); }, 0,
       "DzSetOrthoDist\n  Warning : Illegal Parameter -2.500000\n"},
      {"ortho NaN", [] { return DzSetOrthoDist(std::nanf("")); }, 0,
       "DzSetOrthoDist\n  Warning : Illegal Parameter nan\n"},
  };
  // The rows run in order against one state, so a refused row is checked against the value the
  // accepted row before it set.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    int result = c.call();
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.wantResult) << c.name;
    EXPECT_EQ(message, c.wantMessage) << c.name;
  }
  EXPECT_EQ(DzGetProjectionMode(), DZ_PROJ_ORTHO);
  EXPECT_EQ(DzGetShadMode(), DZ_SHADE_LIT);
  EXPECT_EQ(DzGetOrthoDist(), 50.0f);

  // Re-initialising restores the defaults: perspective projection, flat shading and orthographic
  // distance 128.
  DzInitRenderState(gMain, sizeof gMain);
  EXPECT_EQ(DzGetProjectionMode(), DZ_PROJ_PERSPECTIVE);
  EXPECT_EQ(DzGetShadMode(), DZ_SHADE_FLAT);
  EXPECT_EQ(DzGetOrthoDist(), 128.0f);
}

// Each push of (1, 0, 0) with zero attitude moves the model origin one unit along x, so sixteen
// pushes give x = 16. The seventeenth returns 1 and leaves both the depth and the model frame
// unchanged.
TEST_F(RenderState, TransformStackHoldsSixteenFrames) {
  DzPosAtt step = Pose(1, 0, 0);
  for (int k = 0; k < 16; ++k) ASSERT_EQ(DzPushTransform(&step), 0) << "push " << k + 1;
  EXPECT_EQ(DzPushTransform(&step), 1) << "seventeenth push";
  EXPECT_EQ(DzGetTransformDepth(), 16);
  EXPECT_NEAR(DzGetModelFrame()->position.x, 16.0f, 0.001f) << "the refused push moved the model";
  for (int k = 0; k < 16; ++k) ASSERT_EQ(DzPopTransform(), 0) << "pop " << k + 1;
  EXPECT_EQ(DzPopTransform(), 1) << "pop at depth 0";
  EXPECT_EQ(DzGetTransformDepth(), 0);
  EXPECT_EQ(DzGetModelFrame()->position.x, 0.0f);
}

// A turn of a quarter to the left followed by 10 forward lands 10 to the left of the first
// position; the model-to-eye frame follows every change of the model and of the eye.
TEST_F(RenderState, NestedPushesComposeInTheParentFrame) {
  // With the eye unrotated at z = -5, every model-to-eye position is the model position shifted by
  // +5 in z.
  DzPosAtt eye = Pose(0, 0, -5);
  DzSetEye(&eye);
  // Turning a quarter left makes "forward" point along -x, so the nested 10 forward lands at (0 -
  // 10, 0, 10) = (-10, 0, 10), and at (-10, 0, 15) from the eye.
  DzPosAtt turned = Pose(0, 0, 10, 0x4000);
  DzPosAtt ahead = Pose(0, 0, 10);
  ASSERT_EQ(DzPushTransform(&turned), 0);
  ASSERT_EQ(DzPushTransform(&ahead), 0);
  ExpectNear("model origin after two pushes", {-10, 0, 10}, DzGetModelFrame()->position);
  ExpectNear("seen from the eye", {-10, 0, 15}, DzGetModelToEye()->position);
  EXPECT_EQ(DzGetModelFrame()->attitude.heading & 0xFFFF, 0x4000);

  ASSERT_EQ(DzPopTransform(), 0);
  ExpectNear("after one pop", {0, 0, 10}, DzGetModelFrame()->position);
  ExpectNear("after one pop, from the eye", {0, 0, 15}, DzGetModelToEye()->position);

  // The set transform is absolute, not composed with the remaining pushed frame: (3, 4, 5) gives
  // (3, 4, 10) from the eye, not (3, 4, 20).
  DzPosAtt placed = Pose(3, 4, 5);
  DzSetModelTransform(&placed);
  ExpectNear("set model transform", {3, 4, 10}, DzGetModelToEye()->position);
  DzResetModelTransform();
  ExpectNear("reset model transform", {0, 0, 5}, DzGetModelToEye()->position);

  // With the new eye at the origin, the placed model would appear at (3, 4, 5); (0, 0, 0) shows
  // that setting the eye reset the model to the origin.
  DzSetModelTransform(&placed);
  DzPosAtt moved = Pose(0, 0, 0);
  DzSetEye(&moved);
  ExpectNear("a new eye resets the model", {0, 0, 0}, DzGetModelToEye()->position);
}

// Eye turned a quarter to the left (heading 0x4000 looks along -x): a point behind the
// world origin (z = -5000) lies to the eye's left, a point on +x lies behind it.
TEST_F(RenderState, LightFollowsTheEye) {
  // The light is kept in world space and re-expressed in eye space on every eye or light change:
  // the default world light (0, 10000, -5000) lies at (-5000, 10000, 0) for the turned eye.
  ExpectNear("default light", {0, 10000, -5000}, *DzGetEyeLight());
  DzPosAtt eye = Pose(0, 0, 0, 0x4000);
  DzSetEye(&eye);
  ExpectNear("light after a turned eye", {-5000, 10000, 0}, *DzGetEyeLight());
  DzVector light = {100, 0, 0};
  DzSetLightPosition(&light);
  ExpectNear("moved light", {0, 0, -100}, *DzGetEyeLight());
  ExpectNear("world light kept", {100, 0, 0}, *DzGetLightPosition());
  DzPosAtt shifted = Pose(100, 0, 0);
  DzSetEye(&shifted);
  ExpectNear("eye moved onto the light", {0, 0, 0}, *DzGetEyeLight());
}

// Each extent is a pixel distance divided by the magnification, i.e. the half-width of the view at
// unit depth: left 40 / 20 = 2, right (100 - 40) / 20 = 3, top 10 / 10 = 1, bottom (50 - 10) / 10
// = 4.
TEST_F(RenderState, ProjectionExtentsAreHalfWidthsOfTheView) {
  // An off-centre axis, so that each extent comes out different.
  DzProjection p = {100, 50, 40, 10, 20.0f, 10.0f, 2.5f, 10000.0f};
  DzSetProjection(&p);
  const DzRenderExtents* e = DzGetExtents();
  EXPECT_FLOAT_EQ(e->left, 2.0f);
  EXPECT_FLOAT_EQ(e->right, 3.0f);
  EXPECT_FLOAT_EQ(e->top, 1.0f);
  EXPECT_FLOAT_EQ(e->bottom, 4.0f);
  EXPECT_EQ(DzGetProjection()->centerX, 40);
  EXPECT_EQ(DzGetProjection()->farZ, 10000.0f);
}

// Sizes round up to multiples of 4, so 1 byte takes 4 and sixteen calls fill 64. A new eye starts
// a frame that empties the area.
TEST_F(RenderState, MainAreaHandsOutFourByteStepsUntilFull) {
  for (int k = 0; k < 16; ++k) ASSERT_EQ(DzWorkAlloc(1), gMain + 4 * k) << "call " << k + 1;
  EXPECT_EQ(DzWorkAlloc(1), nullptr) << "seventeenth call";
  EXPECT_EQ(DzWorkAlloc(SIZE_MAX), nullptr) << "a size that wraps when rounded";
  EXPECT_EQ(DzWorkUsed(), 64u);
  DzPosAtt eye = Pose(0, 0, 0);
  DzSetEye(&eye);
  EXPECT_EQ(DzWorkUsed(), 0u);
  EXPECT_EQ(DzWorkAlloc(64), gMain) << "the whole area after a new eye";
}

// 6 rounds to 8. The mark records the use before the allocation (8), and 10 rounds to 12, giving
// 20; releasing the mark returns to 8.
TEST_F(RenderState, MarksReleaseTheMainArea) {
  ASSERT_EQ(DzWorkAlloc(6), gMain);
  DzWorkMark mark = 99;
  ASSERT_EQ(DzWorkMarkAlloc(&mark, 10), gMain + 8);
  EXPECT_EQ(mark, 8u);
  EXPECT_EQ(DzWorkUsed(), 20u);
  DzWorkRelease(mark);
  EXPECT_EQ(DzWorkUsed(), 8u);

  mark = 99;
  EXPECT_EQ(DzWorkMarkAlloc(&mark, 57), nullptr) << "57 rounds to 60, 4 more than is left";
  EXPECT_EQ(mark, 8u) << "the mark is stored even when the area is full";
  EXPECT_EQ(DzWorkUsed(), 8u);
  EXPECT_EQ(DzWorkMarkAlloc(&mark, 56), gMain + 8);
}

// Requests try the third area, then the second, then the main one. The first 8-byte request does
// not fit in the 4 bytes left in the third area and goes to the second; the next 4-byte request
// then fits in the third again.
TEST_F(RenderState, ExtraAreasServeBeforeTheMainOne) {
  DzSetSecondWorkArea(gSecond, sizeof gSecond);
  DzSetThirdWorkArea(gThird, sizeof gThird);
  EXPECT_EQ(DzWorkAlloc(4), gThird);
  EXPECT_EQ(DzWorkAlloc(8), gSecond) << "too big for the rest of the third area";
  EXPECT_EQ(DzWorkAlloc(4), gThird + 4);
  EXPECT_EQ(DzWorkAlloc(4), gMain);
  DzWorkMark mark;
  EXPECT_EQ(DzWorkMarkAlloc(&mark, 4), gMain + 4) << "marks use the main area only";

  DzPosAtt eye = Pose(0, 0, 0);
  DzSetEye(&eye);
  EXPECT_EQ(DzWorkAlloc(8), gThird) << "a new eye empties every area";
  EXPECT_EQ(DzWorkAlloc(8), gSecond);
  EXPECT_EQ(DzWorkAlloc(8), gMain);
}

// The main area (64 bytes) gives a block only with the reserve still free after it; the
// extra areas serve first whatever is left in the main one.
TEST_F(RenderState, AllocationLeavingAReserveKeepsItInTheMainArea) {
  // 20 plus the reserve rounded to 44 is exactly 64. The next request needs 20 + 4 + 44 = 68,
  // while 4 with reserve 40 needs 20 + 4 + 40 = 64. With the extras installed, the third and
  // second areas take one 8-byte block each, and the third request falls to the main area, where
  // 24 + 8 + 64 exceeds 64.
  EXPECT_EQ(DzWorkAllocLeaving(20, 41), gMain) << "20 + 41 (rounded to 44) fills the area exactly";
  EXPECT_EQ(DzWorkAllocLeaving(1, 41), nullptr) << "4 more would eat into the reserve";
  EXPECT_EQ(DzWorkUsed(), 20u) << "a refusal takes nothing";
  EXPECT_EQ(DzWorkAllocLeaving(4, 40), gMain + 20);
  EXPECT_EQ(DzWorkAllocLeaving(SIZE_MAX, 0), nullptr) << "a size that wraps when rounded";
  EXPECT_EQ(DzWorkAllocLeaving(4, SIZE_MAX), nullptr) << "a reserve that wraps when rounded";

  DzSetSecondWorkArea(gSecond, sizeof gSecond);
  DzSetThirdWorkArea(gThird, sizeof gThird);
  EXPECT_EQ(DzWorkAllocLeaving(8, 64), gThird) << "the reserve binds the main area only";
  EXPECT_EQ(DzWorkAllocLeaving(8, 64), gSecond);
  EXPECT_EQ(DzWorkAllocLeaving(8, 64), nullptr);
}

}  // namespace
