// The built-in show, as a viewer sees it: every animation loads, plays to its end and
// shows its aircraft, its smoke and the ground grid; the program plays the thirteen in
// order, comes back to the first frame after the last, and does so the same way every run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "cache/cache.h"
#include "draw2d/draw2d.h"
#include "render/render.h"
#include "shell/shell.h"
#include "support/support.h"

namespace {

const char* const kShow[] = {"zero_a1.mpa", "zero_a2.mpa", "zero_a3.mpa", "zero_a4.mpa", "zero_a5.mpa",
                             "zero_a6.mpa", "zero_a7.mpa", "zero_a8.mpa", "zero_a9.mpa", "zero_aa.mpa",
                             "zero_ab.mpa", "zero_ac.mpa", "zero_ad.mpa"};

std::string ShowPath(const char* name) { return std::string(CONTRAIL_SHOW_DATA) + "/" + name; }

// The colours of every picture of the field and of the fields it nests: pictures are drawn
// in their own colours, unlit.
void PictureColours(const DzField& field, std::vector<DzColor>* out) {
  for (int pass = 0; pass < 2; ++pass) {
    const int count = pass ? field.standingPictureCount : field.groundPictureCount;
    const DzFieldPicture* list = pass ? field.standingPictures : field.groundPictures;
    for (int i = 0; i < count; ++i)
      for (int e = 0; e < list[i].picture.count; ++e) out->push_back(list[i].picture.elements[e].colour);
  }
  for (int i = 0; i < field.nestedCount; ++i) PictureColours(field.nested[i].field, out);
}

// Frames the play loop draws for an animation: one per 50 ms step (the headless clock
// makes every frame exactly 0.05 s) while the time is below the end of the play range.
long FramesOf(ArAnimation* animation) {
  float first, last;
  ArGetPlayRange(animation, &first, &last);
  long n = 0;
  for (float t = first; last > t; t += 0.05f) ++n;
  return n;
}

// True when the pixel could be the colour lit by the flush: every channel s + k x colour
// for one scale k and one highlight s (clamped at 255), within the 5-bit quantisation.
bool LitFrom(Rgb pixel, DzColor colour) {
  const int p[3] = {pixel.r, pixel.g, pixel.b}, c[3] = {colour.red, colour.green, colour.blue};
  for (int step = 20; step <= 200; ++step) {
    double k = step / 100.0, s = 0;
    for (int i = 0; i < 3; ++i) s += p[i] - k * c[i];
    s = std::max(0.0, s / 3);
    bool fits = true;
    for (int i = 0; i < 3 && fits; ++i) fits = std::abs(std::min(255.0, s + k * c[i]) - p[i]) <= 12;
    if (fits) return true;
  }
  return false;
}

bool Grey(DzColor c) {
  return std::abs(c.red - c.green) < 24 && std::abs(c.green - c.blue) < 24 && std::abs(c.red - c.blue) < 24;
}

// Whether any of the 5:5:5 pixel values seen could be the colour lit.
bool AnyLitFrom(const std::vector<bool>& seen, DzColor colour) {
  for (unsigned value = 0; value < seen.size(); ++value) {
    if (!seen[value]) continue;
    Rgb rgb = {int(((value >> 10) & 31) * 255 / 31), int(((value >> 5) & 31) * 255 / 31), int((value & 31) * 255 / 31)};
    if (LitFrom(rgb, colour)) return true;
  }
  return false;
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// Runs check(animation, field) on every animation of the show in turn on an 800 x 600
// display, each loaded, prepared and started as the play loop does (5000 smoke points,
// 100 strands) and released afterwards.
template <typename Check>
void ForEachShowAnimation(Check check) {
  BindHeadless(800, 600, 16);
  DzStartup();
  for (const char* name : kShow) {
    SCOPED_TRACE(name);
    static ArAnimation animation;
    static DzField field;
    ASSERT_EQ(ArLoadMPAFile(&animation, &field, ShowPath(name).c_str()), 1) << ArLoadDiagnostic();
    ASSERT_EQ(ArPrepareAnimation(&animation), 1);
    ASSERT_EQ(ArStartAnimation(&animation, 5000, 100), 1);
    check(&animation, &field);
    ArStopAnimation(&animation);
    ArFreeFrameTables(&animation);
    ArUnloadAnimation(&animation);
    ArShareFreeField(&field);
  }
}

// Plays the animation's range frame by frame: every frame's time is applied (smoke is
// emitted per frame), every every-th frame is drawn and then handed to drawn(t).
template <typename Drawn>
void PlayFrames(ArAnimation* animation, DzField* field, int every, Drawn drawn) {
  float first, last;
  ArGetPlayRange(animation, &first, &last);
  long frame = 0;
  for (float t = first; last > t; t += 0.05f, ++frame) {
    ArSetAnimationTime(animation, t);
    if (frame % every != 0) continue;
    ArDrawFrame(animation, ArHasField(animation) ? field : nullptr);
    drawn(t);
  }
}

TEST(Show, EveryAnimationShowsItsAircraftSmokeAndGrid) {
  ForEachShowAnimation([](ArAnimation* animation, DzField* field) {
    const DzFrameBuffer* fb = DzFrameBufferPtr();
    float first, last;
    ArGetPlayRange(animation, &first, &last);
    EXPECT_GE(last - first, 20.0f) << "shorter than 20 s";
    EXPECT_LE(last - first, 60.0f) << "longer than 60 s";

    // Every fifth frame's distinct pixel values.
    std::vector<bool> seen(1 << 15);
    PlayFrames(animation, field, 5, [&](float) {
      for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) seen[PixelValue(fb, x, y) & 0x7FFF] = true;
    });
    EXPECT_TRUE(seen[ColorValue(fb, {0, 0, 255})]) << "no ground grid";
    ASSERT_EQ(ArHasField(animation), 1) << "no scenery";
    EXPECT_TRUE(seen[ColorValue(fb, field->sky) & 0x7FFF]) << "no sky";
    EXPECT_TRUE(seen[ColorValue(fb, field->ground) & 0x7FFF]) << "no ground";
    std::vector<DzColor> scenery;
    PictureColours(*field, &scenery);
    int picturesShown = 0;
    for (DzColor c : scenery) picturesShown += seen[ColorValue(fb, c) & 0x7FFF] ? 1 : 0;
    EXPECT_GT(picturesShown, 0) << "none of the airfield's pictures seen";

    for (int i = 0; i < animation->objectCount; ++i) {
      const ArObject& object = animation->objects[i];
      // An articulated shape is seen by its body, the SURF part at its root.
      const DzSurfModel* surf = object.shapeKind == AR_SHAPE_SURF ? &object.surf
                                : object.shapeKind == AR_SHAPE_DYNAMODEL && object.dyn.root->kind == AR_DYN_SURF
                                    ? &object.dyn.root->surf
                                    : nullptr;
      if (surf) {
        bool shown = false;
        for (int f = 0; f < surf->faceCount && !shown; ++f) {
          DzColor c = surf->faces[f].colour;
          if (!Grey(c) && AnyLitFrom(seen, c)) shown = true;
        }
        EXPECT_TRUE(shown) << "object " << i << " (" << object.shapeName << ") never seen";
      }
      for (int s = 0; s < AR_SMOKE_SLOTS; ++s) {
        if (!object.smoke[s].defined) continue;
        EXPECT_TRUE(AnyLitFrom(seen, object.smoke[s].color))
            << "object " << i << " smoke " << s + 1 << " never seen";
      }
    }
  });
}

// Everything an animation queues fits in the work area: no primitive of any frame is
// dropped. Every frame is drawn (every fifth under the sanitizers, where trails that grow
// over many frames still show an overflow on the frames around it).
TEST(Show, NoFrameRunsOutOfWorkArea) {
  const int every = Sanitized() ? 5 : 1;
  ForEachShowAnimation([&](ArAnimation* animation, DzField* field) {
    int worst = 0, overflowing = 0;
    float worstTime = 0;
    PlayFrames(animation, field, every, [&](float t) {
      const int dropped = DzDroppedPrimitives();
      if (dropped > 0) ++overflowing;
      if (dropped > worst) worst = dropped, worstTime = t;
    });
    EXPECT_EQ(0, overflowing) << "frames with dropped primitives; the worst drops " << worst << " at "
                              << worstTime << " s";
  });
}

// The airfield from a camera 8 m above the grass west of the runway, looking across it
// at the hangars and the tower: written to the output folder to be looked at, and checked
// for the runway's asphalt and markings, the lit hangars and tower, and the trees.
TEST(Show, AirfieldFromALowCamera) {
  DzFrameBuffer* fb = BindHeadless(800, 600, 16);
  DzStartup();
  DzField field;
  ASSERT_EQ(ArShareLoadField(&field, ShowPath("zero_a7.fld").c_str()), 1);
  DzProjection projection;
  DzGetDefaultProjection(&projection);
  DzSetProjection(&projection);
  DzClearScreen();
  const DzPosAtt eye = {{-40, 8, -330}, {-9000, -500, 0}};
  const DzVector light = {1000, 7000, -6000};
  DzSetEye(&eye);
  DzSetLightPosition(&light);
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  DzDrawBackdrop(field.ground, field.sky);
  DzDrawGroundGrid();
  DzDrawFieldGround(&field, &origin);
  DzDrawFieldScenery(&field, &origin);
  DzFlushRenderList();
  SaveFramePng(fb, "airfield_low");

  std::vector<bool> seen(1 << 15);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) seen[PixelValue(fb, x, y) & 0x7FFF] = true;
  const DzField& airfield = field.nested[0].field;
  const DzPictElement* runway = airfield.groundPictures[0].picture.elements;
  EXPECT_TRUE(seen[ColorValue(fb, runway[0].colour) & 0x7FFF]) << "asphalt";
  EXPECT_TRUE(seen[ColorValue(fb, runway[1].colour) & 0x7FFF]) << "markings";
  for (int m = 0; m < airfield.modelCount; ++m) {
    bool shown = false;
    const DzSurfModel& model = airfield.models[m].model;
    for (int f = 0; f < model.faceCount && !shown; ++f) shown = AnyLitFrom(seen, model.faces[f].colour);
    EXPECT_TRUE(shown) << airfield.models[m].tag;
  }
  bool trees = false;
  for (int i = 0; i < airfield.standingPictureCount && !trees; ++i) {
    const DzPicture& tree = airfield.standingPictures[i].picture;
    for (int e = 0; e < tree.count; ++e) trees = trees || seen[ColorValue(fb, tree.elements[e].colour) & 0x7FFF];
  }
  EXPECT_TRUE(trees) << "trees";
  ArShareFreeField(&field);
}

TEST(Show, ProgramPlaysTheThirteenInOrderAndComesBackToTheStart) {
  if (Sanitized()) GTEST_SKIP() << "a whole cycle of the show is too slow under the sanitizers";
  // Frames of one whole cycle, from the animations themselves.
  long cycle = 0;
  for (const char* name : kShow) {
    static ArAnimation animation;
    static DzField field;
    ASSERT_EQ(ArLoadMPAFile(&animation, &field, ShowPath(name).c_str()), 1) << name;
    ASSERT_EQ(ArPrepareAnimation(&animation), 1) << name;
    cycle += FramesOf(&animation);
    ArFreeFrameTables(&animation);
    ArUnloadAnimation(&animation);
  }
  ASSERT_GT(cycle, 13 * 20 * 20);

  std::string out = std::string(CONTRAIL_OUT_DIR) + "/show_cycle";
  std::string a = std::string(CONTRAIL_OUT_DIR) + "/show_run_a", b = std::string(CONTRAIL_OUT_DIR) + "/show_run_b";
  ASSERT_EQ(system(("rm -rf '" + out + "' '" + a + "' '" + b + "' && mkdir -p '" + out + "' '" + a + "' '" + b + "'").c_str()), 0);
  // Frames 1 and cycle + 1 are written: the first frame of the second round.
  std::string err;
  ASSERT_EQ(RunContrail({"--headless", "--data", CONTRAIL_SHOW_DATA, "--frames", std::to_string(cycle + 1),
                         "--every", std::to_string(cycle), "--dump", out}, &err), 0) << err;
  std::string firstFrame = ReadFile(out + "/frame_00001.png");
  ASSERT_FALSE(firstFrame.empty());
  EXPECT_TRUE(firstFrame == ReadFile(out + "/frame_00002.png"))
      << "the frame after the last animation is not the first frame";

  // Two runs write the same frames, here every 500th over the first four animations.
  for (const std::string& dir : {a, b})
    ASSERT_EQ(RunContrail({"--headless", "--data", CONTRAIL_SHOW_DATA, "--frames", "3000", "--every", "500",
                           "--dump", dir}), 0);
  for (int k = 1; k <= 6; ++k) {
    char frame[32];
    snprintf(frame, sizeof frame, "/frame_%05d.png", k);
    std::string first = ReadFile(a + frame);
    EXPECT_FALSE(first.empty()) << frame;
    EXPECT_TRUE(first == ReadFile(b + frame)) << frame << " differs between runs";
  }
}

}  // namespace
