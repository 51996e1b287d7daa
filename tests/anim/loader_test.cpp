// The animation-file loader on small inline texts: header, keyword prefixes, cameras and
// zoom keys, objects and their blocks, paths, smoke statements, and how failures end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_internal.h"

namespace {

// Loads the lines (a header is not added) into a fresh record; returns the result.
int Load(ArAnimation* animation, std::vector<std::string> text) {
  std::vector<const char*> lines;
  for (const std::string& s : text) lines.push_back(s.c_str());
  lines.push_back(nullptr);
  DzField field = {};
  *animation = {};
  return ArLoadMPALines(animation, &field, lines.data());
}

struct Loaded {
  ArAnimation animation = {};
  int result = 0;
  explicit Loaded(std::vector<std::string> text) { result = Load(&animation, std::move(text)); }
  ~Loaded() { ArUnloadAnimation(&animation); }
};

TEST(MpaLoader, HeaderIsCaseInsensitiveAndKeywordsArePrefixes) {
  struct Case {
    const char* name;
    std::vector<std::string> text;
    int result;
  } cases[] = {
      {"lower-case header with more words", {"motionpath v2", "END"}, 1},
      {"header too short", {"MOTIONPAT", "END"}, 0},
      {"not an animation", {"SURF", "END"}, 0},
      {"REMARK is a comment", {"MOTIONPATH", "REMARK anything at all", "END"}, 1},
      {"keywords are upper case", {"MOTIONPATH", "end"}, 0},
      {"unknown top-level word", {"MOTIONPATH", "XYZ 1", "END"}, 0},
      {"no END", {"MOTIONPATH", "OBJ", "VIR", "EOO"}, 0},
      {"empty text", {}, 0},
      {"blank lines and extra words", {"MOTIONPATH", "", "   ", "CLK 0.05 extra words", "END"}, 1},
  };
  for (const Case& c : cases) {
    Loaded l(c.text);
    EXPECT_EQ(l.result, c.result) << c.name;
  }
  Loaded objects({"MOTIONPATH", "OBJECTS", "VIR", "EOO", "END"});
  ASSERT_EQ(objects.result, 1);
  EXPECT_EQ(objects.animation.objectCount, 1) << "OBJECTS opens an object block";
}

TEST(MpaLoader, CamerasAndZoomKeys) {
  Loaded l({"MOTIONPATH", "MAG 0 2 2",  // no camera yet: skipped
            "FXC 0 1 2 3", "MAG 2 4 4", "MAG 0 1 1", "MAG 2 5 5", "CAM 0", "END"});
  ASSERT_EQ(l.result, 1);
  ASSERT_EQ(l.animation.cameraCount, 2);
  const ArCamera& fixed = l.animation.cameras[0];
  EXPECT_EQ(fixed.kind, AR_CAMERA_FIXED);
  EXPECT_FLOAT_EQ(fixed.point.z, 3.0f);
  ASSERT_EQ(fixed.zoomKeyCount, 3);
  EXPECT_FLOAT_EQ(fixed.zoomKeys[0].time, 0.0f);
  // Equal times keep both keys, the later one first.
  EXPECT_FLOAT_EQ(fixed.zoomKeys[1].zoomX, 5.0f);
  EXPECT_FLOAT_EQ(fixed.zoomKeys[2].zoomX, 4.0f);
  EXPECT_EQ(l.animation.cameras[1].kind, AR_CAMERA_RIDING);

  std::vector<std::string> text = {"MOTIONPATH", "CAM 0"};
  for (int i = 0; i < 17; ++i) text.push_back("MAG " + std::to_string(i) + " 1 1");
  for (int i = 0; i < 8; ++i) text.push_back("CAM 0");  // the ninth camera is skipped
  text.push_back("END");
  Loaded many(text);
  ASSERT_EQ(many.result, 1);
  EXPECT_EQ(many.animation.cameraCount, 8);
  EXPECT_EQ(many.animation.cameras[0].zoomKeyCount, 16);
}

TEST(MpaLoader, ObjectStatements) {
  Loaded l({"MOTIONPATH", "OBJ", "VIR", "TIM 2 4", "INP 1 2 3", "INA 100 200 300", "INS 7",
            "STA 3 30", "STA 1 10", "STA 2 20", "STA 1 11", "STA 5 5", "STA 6 6", "STA 7 7", "STA 8 8", "STA 9 9",
            "SO1 4 5 6", "SC1 3 0.5 4 2 10 4 255 128 0", "SB1 2 150 4 600 6", "SI1 5 2", "DED", "EOO", "END"});
  ASSERT_EQ(l.result, 1);
  ASSERT_EQ(l.animation.objectCount, 1);
  const ArObject& o = l.animation.objects[0];
  EXPECT_EQ(o.startTick, 66);
  EXPECT_EQ(o.endTick, 133);
  EXPECT_FLOAT_EQ(o.initialPose.position.y, 2.0f);
  EXPECT_EQ(o.initialPose.attitude.bank, 300);
  EXPECT_EQ(o.initialState, 7);
  EXPECT_EQ(o.active, 0);
  // Kept sorted, an equal time before the existing key, the ninth ignored.
  ASSERT_EQ(o.stateKeyCount, 8);
  int wanted[8] = {11, 10, 20, 30, 5, 6, 7, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(o.stateKeys[i].state, wanted[i]) << "key " << i;
  const ArSmokeSlot& slot = o.smoke[0];
  EXPECT_EQ(slot.defined, 1);
  EXPECT_EQ(slot.styleFlags, 3);
  EXPECT_EQ(slot.color.red, 255);
  EXPECT_EQ(slot.color.green, 128);
  EXPECT_EQ(slot.color.blue, 0);
  EXPECT_FLOAT_EQ(slot.offset.x, 0.0f) << "SC1 resets an earlier SO1";
  EXPECT_EQ(slot.steps[1], 4);
  EXPECT_FLOAT_EQ(slot.boxes[1].z, 600.0f);
  ASSERT_EQ(slot.intervalCount, 1);
  EXPECT_FLOAT_EQ(slot.intervals[0][0], 2.0f);
  EXPECT_FLOAT_EQ(slot.intervals[0][1], 5.0f);
}

TEST(MpaLoader, SmokeColoursAreHeldToTheirRange) {
  Loaded l({"MOTIONPATH", "OBJ", "VIR", "SC1 1 0 1 1 1 0 300 -5 99999999999", "EOO", "END"});
  ASSERT_EQ(l.result, 1);
  const DzColor c = l.animation.objects[0].smoke[0].color;
  EXPECT_EQ(c.red, 255);
  EXPECT_EQ(c.green, 0);
  EXPECT_EQ(c.blue, 255);
}

TEST(MpaLoader, FailingObjectBlocksLeaveNoObject) {
  struct Case {
    const char* name;
    std::vector<std::string> text;
    int result, objects;
  } cases[] = {
      // The failing block's remaining lines are read at the top level and fail the load.
      {"zero-length interval", {"MOTIONPATH", "OBJ", "VIR", "SI1 3 3", "EOO", "END"}, 0, 0},
      {"unknown block word", {"MOTIONPATH", "OBJ", "XYZ", "EOO", "END"}, 0, 0},
      {"missing shape file", {"MOTIONPATH", "OBJ", "SHP nowhere.srf", "EOO", "END"}, 0, 0},
      {"ninth interval", {"MOTIONPATH", "OBJ", "SI1 0 1", "SI1 1 2", "SI1 2 3", "SI1 3 4", "SI1 4 5", "SI1 5 6",
                          "SI1 6 7", "SI1 7 8", "SI1 8 9", "EOO", "END"}, 0, 0},
      {"statement short of arguments", {"MOTIONPATH", "OBJ", "INP 1 2", "EOO", "END"}, 0, 0},
      // Numbers that are not finite fail their statement like any bad argument.
      {"position not a number", {"MOTIONPATH", "OBJ", "VIR", "INP nan inf -inf", "EOO", "END"}, 0, 0},
      {"speed not a number", {"MOTIONPATH", "OBJ", "VIR", "PTH", "TIM 1", "FWD nan", "EON", "EOO", "END"}, 0, 0},
      {"infinite by overflow", {"MOTIONPATH", "OBJ", "VIR", "INP 0 1e999 0", "EOO", "END"}, 0, 0},
      // A failed block whose last line was the failing one leaves the file loadable.
      {"failure on the block's last line", {"MOTIONPATH", "OBJ", "VIR", "SI1 3 3", "OBJ", "VIR", "EOO", "END"}, 1, 1},
      {"path block ends at end of file", {"MOTIONPATH", "OBJ", "PTH", "TIM 1"}, 0, 0},
  };
  for (const Case& c : cases) {
    Loaded l(c.text);
    EXPECT_EQ(l.result, c.result) << c.name;
    EXPECT_EQ(l.animation.objectCount, c.objects) << c.name;
  }
}

TEST(MpaLoader, PathBlocksAndTheClock) {
  Loaded l({"MOTIONPATH", "OBJ", "VIR", "PTH", "EON",  // defaults
            "PTH", "TIM 2", "ACC 10 20", "PYR 1 2 3", "FCS 0", "EON",
            "PTH", "MTR 3 1 2 3", "KRA 1", "EON", "EOO",
            "CLK 0.05",
            "OBJ", "VIR", "TIM 1 2", "PTH", "EON", "PTH", "TIM 1", "EON", "EOO", "END"});
  ASSERT_EQ(l.result, 1);
  ASSERT_EQ(l.animation.objectCount, 2);
  const ArObject& a = l.animation.objects[0];
  ASSERT_EQ(a.segmentCount, 3);
  EXPECT_EQ(a.segments[0].duration, 33);
  EXPECT_EQ(a.segments[0].moveMode, AR_FWD);
  EXPECT_FLOAT_EQ(a.segments[0].move.f[0], 100.0f);
  EXPECT_EQ(a.segments[0].turnMode, AR_HPB);
  EXPECT_EQ(a.segments[1].duration, 66);
  EXPECT_EQ(a.segments[1].moveMode, AR_ACC);
  EXPECT_EQ(a.segments[1].turnMode, AR_FCS);  // the last turn statement wins
  EXPECT_EQ(a.segments[2].moveMode, AR_MTR);
  EXPECT_EQ(a.segments[2].move.i[0], 3);
  EXPECT_FLOAT_EQ(a.segments[2].move.f[3], 3.0f);
  // Converted with the clock in effect when read: 0.03 above, 0.05 below.
  const ArObject& b = l.animation.objects[1];
  EXPECT_EQ(b.startTick, 20);
  EXPECT_EQ(b.endTick, 40);
  EXPECT_EQ(b.segments[0].duration, 20);
  EXPECT_EQ(b.segments[1].duration, 20);
  EXPECT_FLOAT_EQ(l.animation.clock, 0.05f);
}

TEST(MpaLoader, ObjectAndSegmentLimits) {
  std::vector<std::string> text = {"MOTIONPATH", "OBJ", "VIR"};
  for (int i = 0; i < 129; ++i) text.insert(text.end(), {"PTH", "EON"});
  text.insert(text.end(), {"EOO", "END"});
  Loaded segments(text);
  EXPECT_EQ(segments.result, 0) << "a 129th path block fails its object, whose rest then fails the file";

  text = {"MOTIONPATH"};
  for (int i = 0; i < 64; ++i) text.insert(text.end(), {"OBJ", "VIR", "EOO"});
  text.push_back("END");
  Loaded full(text);
  ASSERT_EQ(full.result, 1);
  EXPECT_EQ(full.animation.objectCount, 64);
  text.insert(text.end() - 1, {"OBJ", "VIR", "EOO"});
  Loaded over(text);
  EXPECT_EQ(over.result, 0);
}

TEST(MpaLoader, LightNameAndBadClock) {
  Loaded l({"MOTIONPATH", "NAM \"two words\"", "FXL 1 2 3", "LIG 4", "CLK 0", "CLK -1", "END"});
  ASSERT_EQ(l.result, 1);
  EXPECT_STREQ(l.animation.name, "two words");
  EXPECT_EQ(l.animation.lightMode, AR_LIGHT_OBJECT);
  EXPECT_EQ(l.animation.lightObject, 4);
  EXPECT_FLOAT_EQ(l.animation.clock, 0.03f) << "a clock that is not positive is refused";
}

TEST(MpaLoader, PackagedShapeSharesOneModel) {
  Loaded l({"MOTIONPATH", "PCK box.srf 8", "SURF", "V 0 0 0", "V 1 0 0", "V 0 1 0", "F", "V 0 1 2", "E", "E",
            "OBJ", "SHP box.srf", "EOO", "OBJ", "SHP box.srf", "EOO", "END"});
  ASSERT_EQ(l.result, 1);
  ASSERT_EQ(l.animation.objectCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l.animation.objects[i].shapeKind, AR_SHAPE_SURF);
    EXPECT_EQ(l.animation.objects[i].surf.faceCount, 1);
    EXPECT_STREQ(l.animation.objects[i].shapeName, "box.srf");
  }
  EXPECT_EQ(l.animation.objects[0].surf.faces, l.animation.objects[1].surf.faces);
}

// A package whose lines were not taken would leave them to be read as statements: a PCK
// that fails (here a count beyond what the rest of the text can hold) fails the load.
TEST(MpaLoader, AFailingPackageFailsTheLoad) {
  Loaded fits({"MOTIONPATH", "PCK box.srf 2", "SURF", "E", "END"});
  EXPECT_EQ(fits.result, 1);
  Loaded cut({"MOTIONPATH", "PCK box.srf 16777215", "END"});
  EXPECT_EQ(cut.result, 0);
  Loaded negative({"MOTIONPATH", "PCK box.srf -1", "END"});
  EXPECT_EQ(negative.result, 0);
}

// A stop requested while a long file loads ends the load at once: the probe sets the
// request at its 20th look, where the path block ends; the file ends at the next look, not
// after the 100,000 lines.
TEST(MpaLoader, StopRequestEndsTheLoadAtTheNextLine) {
  static int looks = 0;
  looks = 0;
  ArSetStopProbe([] {
    if (++looks == 20) ArSetStopRequest(1);
  });
  std::vector<std::string> text = {"MOTIONPATH", "OBJ", "VIR", "PTH"};
  text.insert(text.end(), 100000, "REM a long path block");
  text.insert(text.end(), {"EON", "EOO", "END"});
  Loaded l(text);
  ArSetStopProbe(nullptr);
  ArSetStopRequest(0);
  EXPECT_EQ(l.result, 0);
  EXPECT_LE(looks, 21) << "the load went on after the stop request";
  EXPECT_EQ(l.animation.objectCount, 0);
}

}  // namespace
