// What the 3D calls, the flush and the state setters hand to the consumers above render,
// through recording tables: the scene capture before the visibility test, the image
// renderer after it (depth-tested when queued, not when drawn at once), the hard copy
// when a shape reaches the frame buffer; and nothing once a table is removed, the table
// being the consumer's switch.
#include <functional>
#include <string>
#include <vector>

#include "pipeline_fixture.h"
#include "render/upcalls.h"

namespace {

// Shared log appended by every recording entry; each case clears it before drawing.
std::vector<std::string> gCalls;

// Returns 1 so that it can serve as the return value of every int-returning entry.
int Record(const std::string& call) {
  gCalls.push_back(call);
  return 1;
}
// Any flag other than the two known ones becomes " depth ?", so an unexpected value shows in the
// log instead of matching.
std::string Depth(int depthTest) {
  return depthTest == DZ_DEPTH_TEST_ON ? " depth on" : depthTest == DZ_DEPTH_TEST_OFF ? " depth off" : " depth ?";
}

// --- recording tables ------------------------------------------------------------------------------
// A 2D table with a line entry alone.
DzMirror2 LineMirror(int (*line)(DzPoint2, DzPoint2, DzColor)) {
  // Value-initialised so that all other entries stay null and only the 2D line call is recorded.
  DzMirror2 mirror = {};
  mirror.line = line;
  return mirror;
}

const DzMirror2 kImage2 = LineMirror([](DzPoint2, DzPoint2, DzColor) { return Record("image 2d line"); });
// Aggregate initialisation: the lambdas must follow the field order of DzImageHooks. Each one logs
// its own label, and the depth flag is added where an entry receives it.
const DzImageHooks kImage = {
    &kImage2,
    [](int depthTest, int, const DzVector*, DzColor) { return Record("image polygon" + Depth(depthTest)); },
    [](int, const DzVector*, const DzVector*, DzColor) { return Record("image polygon facing"); },
    [](int, const DzVector*, const DzVector*, DzColor) { return Record("image polygon smooth"); },
    [](int, const DzVector*, const DzVector*, const DzVector*, DzColor) { return Record("image smooth facing"); },
    [](int depthTest, const DzVector*, const DzVector*, DzColor) { return Record("image line" + Depth(depthTest)); },
    [](int depthTest, const DzVector*, DzColor) { return Record("image dot" + Depth(depthTest)); },
    [](int depthTest, const DzVector*, float, DzColor) { return Record("image sphere" + Depth(depthTest)); },
    [](int on) { return Record("image lighting " + std::to_string(on)); },
    [](const DzProjection*) { Record("image projection"); },
    [] { Record("image light moved"); },
    [] { Record("image frame started"); },
};
const DzMirror2 kEps2 = LineMirror([](DzPoint2, DzPoint2, DzColor) { return Record("eps 2d line"); });
const DzEpsHooks kEps = {
    &kEps2,
    [](const DzProjection*) { return Record("eps projection"); },
    [](const DzVector*, const DzVector*, DzColor) { return Record("eps line"); },
    [](const DzVector*, DzColor) { return Record("eps dot"); },
    [](int, const DzVector*, DzColor) { return Record("eps polygon"); },
    [](const DzVector*, float, DzColor) { return Record("eps disc"); },
    [](const DzVector*, int kind, DzColor) { return Record("eps marker " + std::to_string(kind)); },
    [](const DzVector*, const char* const*, int, int, DzColor) { return Record("eps text block"); },
};
// The capture table has no point or sphere entries, so those shapes never appear with a "capture"
// label.
const DzCaptureHooks kCapture = {
    [](const DzVector*, const DzVector*, DzColor) { return Record("capture line"); },
    [](int, const DzVector*, DzColor) { return Record("capture polygon"); },
    [](int, const DzVector*, const DzVector*, DzColor) { return Record("capture polygon facing"); },
    [](int, const DzVector*, const DzVector*, DzColor) { return Record("capture polygon smooth"); },
    [](int, const DzVector*, const DzVector*, const DzVector*, DzColor) { return Record("capture smooth facing"); },
};

// Installs all three tables for every test; TearDown removes them and restores flat shading, so a
// failing case cannot leave hooks or lit shading behind for later tests.
class Upcalls : public PipelineTest {
 protected:
  void SetUp() override {
    Start(160, 120);
    DzSetImageHooks(&kImage);
    DzSetEpsHooks(&kEps);
    DzSetCaptureHooks(&kCapture);
  }
  void TearDown() override {
    DzSetImageHooks(nullptr);
    DzSetEpsHooks(nullptr);
    DzSetCaptureHooks(nullptr);
    DzSetShadMode(DZ_SHADE_FLAT);
  }
};

const DzColor kWhite = {255, 255, 255};
// At depth 10 the view reaches 7.07 to either side: (20, 0, 10) is wholly right of it.
const DzVector kCentre = {0, 0, 10}, kRight = {20, 0, 10};
// A 2 x 2 square at depth 10 on the view axis, well inside the 7.07 half-width; the right square
// lies wholly outside it.
const DzVector kSquare[4] = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
const DzVector kRightSquare[4] = {{20, -1, 10}, {22, -1, 10}, {22, 1, 10}, {20, 1, 10}};
// The eye is at the origin looking along +z, so a normal with negative z faces it.
const DzVector kTowardsEye = {0, 0, -1}, kAway = {0, 0, 1};
const DzVector kNormals[4] = {kTowardsEye, kTowardsEye, kTowardsEye, kTowardsEye};

TEST_F(Upcalls, EachCallHandsItsShapeToTheConsumersInOrder) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<std::string> calls;
  };
  // Capture entries appear even for shapes out of view, while image entries appear only for
  // visible ones. Queued markers and text produce nothing until the flush. Marker kinds are logged
  // as their integer values.
  const Case cases[] = {
      {"queued point", [] { DzPoint3(&kCentre, kWhite); }, {"image dot depth on"}},
      {"queued point out of view", [] { DzPoint3(&kRight, kWhite); }, {}},
      {"queued line", [] { DzLine3(&kSquare[0], &kSquare[1], kWhite); }, {"capture line", "image line depth on"}},
      {"queued line out of view", [] { DzLine3(&kRightSquare[0], &kRightSquare[1], kWhite); }, {"capture line"}},
      {"queued sphere", [] { DzSphere3(&kCentre, 1, kWhite); }, {"image sphere depth on"}},
      {"queued marker and text", [] {
         DzMarker3(&kCentre, kWhite, DZ_MARKER_CROSS);
         DzText3(&kCentre, "TEXT", kWhite, DZ_ALIGN_CENTRE, DZ_ALIGN_CENTRE);
       },
       {}},
      {"queued flat polygon", [] { DzPolygon3(4, kSquare, kWhite); }, {"capture polygon", "image polygon depth on"}},
      {"queued polygon out of view", [] { DzPolygon3(4, kRightSquare, kWhite); }, {"capture polygon"}},
      {"queued shaded polygon", [] {
         // Lit shading sends an ordinary polygon to the image "facing" entry; the case restores
         // flat shading itself, so later cases are unaffected.
         DzSetShadMode(DZ_SHADE_LIT);
         DzPolygon3(4, kSquare, kWhite);
         DzSetShadMode(DZ_SHADE_FLAT);
       },
       {"capture polygon", "image polygon facing"}},
      {"one-sided polygon facing the eye", [] { DzPolygon3Facing(4, kSquare, nullptr, &kTowardsEye, kWhite); },
       {"capture polygon facing", "image polygon facing"}},
      // while capturing, faces looking away are kept
      {"one-sided polygon facing away", [] { DzPolygon3Facing(4, kSquare, nullptr, &kAway, kWhite); },
       {"capture polygon facing", "image polygon facing"}},
      {"smooth polygon", [] { DzPolygon3Smooth(4, kSquare, kNormals, kWhite); },
       {"capture polygon smooth", "image polygon smooth"}},
      {"smooth polygon out of view", [] { DzPolygon3Smooth(4, kRightSquare, kNormals, kWhite); },
       {"capture polygon smooth"}},
      {"point drawn at once", [] { DzPoint3Now(&kCentre, kWhite); }, {"image dot depth off", "eps dot"}},
      {"point drawn at once, out of view", [] { DzPoint3Now(&kRight, kWhite); }, {}},
      {"line drawn at once", [] { DzLine3Now(&kSquare[0], &kSquare[1], kWhite); },
       {"capture line", "image line depth off", "eps line"}},
      {"polygon drawn at once", [] { DzPolygon3Now(4, kSquare, kWhite); },
       {"capture polygon", "image polygon depth off", "eps polygon"}},
      {"polygon drawn at once, out of view", [] { DzPolygon3Now(4, kRightSquare, kWhite); }, {"capture polygon"}},
      {"marker drawn at once", [] { DzMarker3Now(&kCentre, kWhite, DZ_MARKER_DISC); }, {"eps marker 1"}},
      {"marker drawn at once, out of view", [] { DzMarker3Now(&kRight, kWhite, DZ_MARKER_DISC); }, {}},
      {"text drawn at once", [] { DzText3Now(&kCentre, "TEXT", kWhite, DZ_ALIGN_CENTRE, DZ_ALIGN_CENTRE); },
       {"eps text block"}},
      // the flush hands the hard copy every node it draws
      {"flush", [] {
         // All six shapes sit at depth 10, and the expected hard-copy order is the order in which
         // they were queued.
         DzPoint3(&kCentre, kWhite);
         DzLine3(&kSquare[0], &kSquare[1], kWhite);
         DzSphere3(&kCentre, 1, kWhite);
         DzPolygon3(4, kSquare, kWhite);
         DzMarker3(&kCentre, kWhite, DZ_MARKER_BOX);
         DzText3(&kCentre, "TEXT", kWhite, DZ_ALIGN_CENTRE, DZ_ALIGN_CENTRE);
         // Clears the log so that only the flush's own calls are compared, not those made while
         // queueing.
         gCalls.clear();
         DzFlushRenderList();
       },
       {"eps dot", "eps line", "eps disc", "eps polygon", "eps marker 0", "eps text block"}},
      {"state", [] {
         const DzProjection projection = DefaultProjection(160, 120);
         DzSetProjection(&projection);
         // Setting the eye logs "image frame started" only; no eps entry is recorded for it.
         SetEye({{0, 0, 0}, {0, 0, 0}});
         DzSetLightPosition(&kCentre);
       },
       {"image projection", "eps projection", "image frame started", "image light moved"}},
      {"2D family", [] { DzLine2({1, 1}, {5, 5}, kWhite); }, {"image 2d line", "eps 2d line"}},
      {"nothing installed", [] {
         // Removing the tables here is final for this test, so this case must stay last: any case
         // after it would run with no consumers installed.
         DzSetImageHooks(nullptr);
         DzSetEpsHooks(nullptr);
         DzSetCaptureHooks(nullptr);
         DzLine3(&kSquare[0], &kSquare[1], kWhite);
         DzLine3Now(&kSquare[0], &kSquare[1], kWhite);
         DzLine2({1, 1}, {5, 5}, kWhite);
         DzFlushRenderList();
       },
       {}},
  };
  for (const Case& c : cases) {
    // Setting the eye starts a new frame and empties the render list, so nodes queued by one case
    // are never flushed in a later one. Clearing afterwards drops the "image frame started" entry
    // that this call itself records.
    SetEye({{0, 0, 0}, {0, 0, 0}});
    gCalls.clear();
    c.draw();
    // The whole ordered list is compared, so both missing calls and extra ones fail the case.
    EXPECT_EQ(gCalls, c.calls) << c.name;
  }
}

}  // namespace
