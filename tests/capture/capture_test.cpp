// The scene capture: shared vertices (the 0.0001 threshold, tags kept apart), both
// windings of a two-sided polygon, one-sided faces turned to their normal and kept when
// they look away, eye space back to the world with the offset, lines and points, and the
// 3D calls handing their geometry over before their visibility test.
#include <algorithm>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "render/pipeline_fixture.h"

namespace {

const DzColor kGreen = {255, 0, 0};

std::vector<const DzCaptureFace*> Faces() {
  std::vector<const DzCaptureFace*> faces;
  for (const DzCaptureFace* f = DzGetCapture()->faces; f; f = f->next) faces.push_back(f);
  return faces;
}

std::vector<int> Indices(const DzCaptureFace* face) { return {face->vertices, face->vertices + face->vertexCount}; }

std::vector<DzVector> Vertices() {
  std::vector<DzVector> out;
  for (const DzCaptureEntry* e = DzGetCapture()->vertices; e; e = e->next) out.push_back({e->x, e->y, e->z});
  return out;
}

// A face's corners in its order.
std::vector<DzVector> Outline(const DzCaptureFace* face) {
  const std::vector<DzVector> all = Vertices();
  std::vector<DzVector> out;
  for (int i : Indices(face)) out.push_back(all[size_t(i)]);
  return out;
}

class CaptureTest : public PipelineTest {
 protected:
  void SetUp() override {
    Start(640, 480);
    ASSERT_EQ(DzBeginCaptureVrml("unused.wrl"), 1);
  }
  void TearDown() override {
    DzStopCapture();
    DzFreeCapture();
  }
};

TEST_F(CaptureTest, TwoSidedPolygonsShareVerticesAndKeepBothWindings) {
  const DzVector quad[4] = {{0, 0, 10}, {1, 0, 10}, {1, 1, 10}, {0, 1, 10}};
  EXPECT_EQ(DzCapturePolygon(4, quad, kGreen), 1);
  std::vector<const DzCaptureFace*> faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(Indices(faces[0]), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Indices(faces[1]), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(faces[0]->kind, DZ_CAPTURE_POLYGON);
  EXPECT_EQ(faces[0]->normalCount, 0);
  EXPECT_EQ(faces[0]->colour.green, 255);

  // The same triangle twice: three vertices, four faces in all (beside the quad's).
  DzFreeCapture();
  const DzVector triangle[3] = {{0, 0, 5}, {2, 0, 5}, {0, 3, 5}};
  DzCapturePolygon(3, triangle, kGreen);
  DzCapturePolygon(3, triangle, kGreen);
  EXPECT_EQ(DzGetCapture()->vertexCount, 3);
  EXPECT_EQ(DzGetCapture()->faceCount, 4);
}

TEST_F(CaptureTest, VerticesWithinTheThresholdAndOfOneTagAreShared) {
  struct Case {
    const char* name;
    DzVector second;
    int tag;
    int wanted;  // index of the second vertex
  };
  const Case cases[] = {
      {"0.00005 apart in x", {1.00005f, 2, 3}, DZ_CAPTURE_FLAT, 0},
      {"0.0002 apart in x", {1.0002f, 2, 3}, DZ_CAPTURE_FLAT, 1},
      {"0.0002 apart in z", {1, 2, 3.0002f}, DZ_CAPTURE_FLAT, 1},
      {"same place, smooth tag", {1, 2, 3}, DZ_CAPTURE_SMOOTH, 1},
  };
  for (const Case& c : cases) {
    DzFreeCapture();
    const DzVector first = {1, 2, 3};
    EXPECT_EQ(DzCaptureVertex(&first, DZ_CAPTURE_FLAT), 0) << c.name;
    EXPECT_EQ(DzCaptureVertex(&c.second, c.tag), c.wanted) << c.name;
  }
  // Normals are shared the same way, in their own list.
  const DzVector up = {0, 1, 0};
  EXPECT_EQ(DzCaptureNormal(&up), 0);
  EXPECT_EQ(DzCaptureNormal(&up), 0);
  EXPECT_EQ(DzGetCapture()->normalCount, 1);
}

TEST_F(CaptureTest, EyeSpaceGoesBackToTheWorldPlusTheOffset) {
  // The eye at x 10 looking along -x: 5 ahead of it is the world's (5, 0, 0).
  SetEye({{10, 0, 0}, {0x4000, 0, 0}});
  const DzVector offset = {1, 2, 3};
  DzSetCaptureOffset(&offset);
  const DzVector world[2] = {{5, 0, 0}, {5, 4, 0}};
  // A line drawn as the program draws it: model space (the identity model frame) to eye.
  EXPECT_EQ(DzLine3(&world[0], &world[1], kGreen), 0);
  std::vector<const DzCaptureFace*> faces = Faces();
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->kind, DZ_CAPTURE_LINE);
  EXPECT_EQ(Indices(faces[0]), (std::vector<int>{0, 1}));
  const std::vector<DzVector> v = Vertices();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0].x, 6, 1e-3);
  EXPECT_NEAR(v[0].y, 2, 1e-3);
  EXPECT_NEAR(v[0].z, 3, 1e-3);
  EXPECT_NEAR(v[1].y, 6, 1e-3);
}

TEST_F(CaptureTest, InvisibleAndBackFacingGeometryIsCapturedPointsAreNot) {
  // Behind the eye: nothing is queued, all is captured.
  const DzVector behind[3] = {{0, 0, -10}, {1, 0, -10}, {0, 1, -10}};
  EXPECT_EQ(DzPolygon3(3, behind, kGreen), 0);
  EXPECT_EQ(DzFirstNode(), nullptr);
  EXPECT_EQ(DzGetCapture()->faceCount, 2);
  const DzVector p = {0, 0, 10};
  DzPoint3(&p, kGreen);
  EXPECT_EQ(DzCapturePoint(&p, kGreen), 1);
  EXPECT_EQ(DzGetCapture()->faceCount, 2);

  // One-sided, its normal pointing away from the eye (+z): kept while capturing, as one
  // face with its normal, wound counter-clockwise about it.
  DzFreeCapture();
  const DzVector face[3] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
  const DzVector away = {0, 0, 1};
  EXPECT_EQ(DzPolygon3Facing(3, face, nullptr, &away, kGreen), 0);
  std::vector<const DzCaptureFace*> faces = Faces();
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->normalCount, 1);
  const std::vector<DzVector> given = Outline(faces[0]);
  // The same outline about the opposite normal runs the other way round.
  DzFreeCapture();
  const DzVector towards = {0, 0, -1};
  DzCapturePolygonFacing(3, face, &towards, kGreen);
  ASSERT_EQ(Faces().size(), 1u);
  std::vector<DzVector> reversed = Outline(Faces()[0]);
  std::reverse(reversed.begin(), reversed.end());
  // Compared as x + 10 y, which tells the three corners apart.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(given[i].x + 10 * given[i].y, reversed[i].x + 10 * reversed[i].y) << i;
}

TEST_F(CaptureTest, SmoothFacesKeepANormalPerVertexReversedWithTheVertices) {
  const DzVector points[3] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
  const DzVector normals[3] = {{0, 0, -1}, {0, 0.6f, -0.8f}, {0.6f, 0, -0.8f}};
  EXPECT_EQ(DzCapturePolygonSmooth(3, points, normals, kGreen), 1);
  std::vector<const DzCaptureFace*> faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(std::vector<int>(faces[0]->normals, faces[0]->normals + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::vector<int>(faces[1]->normals, faces[1]->normals + 3), (std::vector<int>{2, 1, 0}));
  for (const DzCaptureEntry* e = DzGetCapture()->vertices; e; e = e->next) EXPECT_EQ(e->tag, DZ_CAPTURE_SMOOTH);
}

TEST(Capture, NamesLongerThanTheBufferAreRefused) {
  const std::string longName(256, 'a');
  EXPECT_EQ(DzBeginCaptureSurf(longName.c_str()), 0);
  EXPECT_EQ(DzCaptureIsOn(), 0);
  EXPECT_EQ(DzBeginCaptureSurf(std::string(255, 'a').c_str()), 1);
  EXPECT_EQ(DzGetCapture()->format, DZ_CAPTURE_SURF);
  DzStopCapture();
}

}  // namespace

namespace {

// Orthographic drawing puts every immediate shape at the ortho distance; the capture keeps
// where the shape is.
TEST_F(CaptureTest, ImmediateShapesKeepTheirDepthInOrthographicMode) {
  ASSERT_EQ(DzSetProjectionMode(DZ_PROJ_ORTHO), 1);
  ASSERT_EQ(DzSetOrthoDist(10), 1);
  const DzVector a = {0, 0, 50}, b = {1, 0, 50};
  DzLine3Now(&a, &b, kGreen);
  const DzVector triangle[3] = {{0, 0, 70}, {1, 0, 70}, {0, 1, 70}};
  DzPolygon3Now(3, triangle, kGreen);
  DzSetProjectionMode(DZ_PROJ_PERSPECTIVE);
  const std::vector<DzVector> v = Vertices();
  ASSERT_EQ(v.size(), 5u);
  EXPECT_NEAR(v[0].z, 50, 1e-3);
  EXPECT_NEAR(v[1].z, 50, 1e-3);
  EXPECT_NEAR(v[2].z, 70, 1e-3);
  EXPECT_EQ(DzGetCapture()->faceCount, 1 + 2);
}

}  // namespace
