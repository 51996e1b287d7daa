// The writers of a capture: the exact VRML and SURF text of a small capture, an empty
// capture, the wrong format and an unwritable file, and the round trip of a model captured
// from a frame, written as SURF and loaded again by the SURF loader.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "capture/capture.h"
#include "export/export.h"
#include "render/pipeline_fixture.h"
#include "surf/surf.h"

namespace {

const DzColor kGreen = {255, 0, 0};

class ExportTest : public PipelineTest {
 protected:
  void SetUp() override { Start(640, 480); }
  void TearDown() override {
    DzStopCapture();
    DzFreeCapture();
  }
  std::string Path(const char* extension) {
    const std::string path = std::string(CONTRAIL_OUT_DIR) + "/export_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + extension;
    std::remove(path.c_str());
    return path;
  }
};

const DzVector kQuad[4] = {{0, 0, 10}, {1, 0, 10}, {1, 1, 10}, {0, 1, 10}};

TEST_F(ExportTest, QuadWithoutNormalAsVrml) {
  const std::string path = Path(".wrl");
  ASSERT_EQ(DzBeginCaptureVrml(path.c_str()), 1);
  DzCapturePolygon(4, kQuad, kGreen);
  const DzVector a = {0, 0, 10}, b = {0, 2, 10};
  DzCaptureLine(&a, &b, kGreen);
  EXPECT_EQ(DzWriteSurf(), 0);  // the other format: nothing happens
  EXPECT_EQ(DzCaptureIsOn(), 1);
  ASSERT_EQ(DzWriteVrml(), 1);
  EXPECT_EQ(DzCaptureIsOn(), 0);
  EXPECT_EQ(DzGetCapture()->vertexCount, 0);
  const std::string face =
      "Separator {\n"
      "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n"
      "NormalBinding { value PER_FACE }\n"
      "Material { diffuseColor 0.00 1.00 0.00 }\n"
      "IndexedFaceSet {\n"
      "coordIndex [\n";
  EXPECT_EQ(ReadFile(path),
            "#VRML V1.0 ascii\n"
            "Separator {\n"
            "ShapeHints {\n"
            "vertexOrdering UNKNOWN_ORDERING faceType UNKNOWN_FACE_TYPE\n"
            "}\n"
            "Coordinate3 {\n"
            "point [\n"
            "0.000 0.000 -10.000,\n"
            "1.000 0.000 -10.000,\n"
            "1.000 1.000 -10.000,\n"
            "0.000 1.000 -10.000,\n"
            "0.000 2.000 -10.000,\n"
            "] }\n" +
                face + "   0,\n   1,   2,   3,-1\n]\n}\n}\n" + face + "   3,\n   2,   1,   0,-1\n]\n}\n}\n" +
                "Material { diffuseColor 0.00 1.00 0.00 }\n"
                "IndexedLineSet {\n"
                "coordIndex [\n"
                "   0,\n   4,-1\n]\n"
                "}\n"
                "}\n");
}

TEST_F(ExportTest, QuadWithItsNormalAsSurf) {
  const std::string path = Path(".srf");
  ASSERT_EQ(DzBeginCaptureSurf(path.c_str()), 1);
  const DzVector towards = {0, 0, -1};
  DzCapturePolygonFacing(4, kQuad, &towards, kGreen);
  ASSERT_EQ(DzWriteSurf(), 1);
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(0, 5), "SURF\n");
  EXPECT_NE(text.find("VER 0.000 0.000 10.000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FAC\nCOL 31744\nNOR 0.500 0.500 10.000 0.000 0.000 -1.000\nVER "), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 8), "END\nEND\n");
}

TEST_F(ExportTest, EmptyCapturesAndIndexLinesOfEight) {
  const std::string wrl = Path(".wrl"), srf = Path(".srf");
  ASSERT_EQ(DzBeginCaptureVrml(wrl.c_str()), 1);
  ASSERT_EQ(DzWriteVrml(), 1);
  EXPECT_EQ(ReadFile(wrl),
            "#VRML V1.0 ascii\nSeparator {\nShapeHints {\nvertexOrdering UNKNOWN_ORDERING faceType "
            "UNKNOWN_FACE_TYPE\n}\n}\n");
  ASSERT_EQ(DzBeginCaptureSurf(srf.c_str()), 1);
  ASSERT_EQ(DzWriteSurf(), 1);
  EXPECT_EQ(ReadFile(srf), "SURF\nEND\n");
  DzSurfModel empty = {};
  ASSERT_EQ(DzLoadSurfFile(&empty, srf.c_str()), 1);
  EXPECT_EQ(empty.faceCount, 0);
  DzFreeSurf(&empty);

  // Ten corners of a flat decagon-like outline: index lines of eight, then two.
  ASSERT_EQ(DzBeginCaptureSurf(srf.c_str()), 1);
  DzVector ring[10];
  for (int i = 0; i < 10; ++i) ring[i] = {DzCos(i * 6553), DzSin(i * 6553), 10};
  const DzVector towards = {0, 0, -1};
  DzCapturePolygonFacing(10, ring, &towards, kGreen);
  ASSERT_EQ(DzWriteSurf(), 1);
  const std::string text = ReadFile(srf);
  const bool given = text.find("VER 0 1 2 3 4 5 6 7\nVER 8 9\n") != std::string::npos;
  const bool reversed = text.find("VER 9 8 7 6 5 4 3 2\nVER 1 0\n") != std::string::npos;
  EXPECT_TRUE(given || reversed) << text;
}

TEST_F(ExportTest, UnwritableFileSwitchesOffAndKeepsTheLists) {
  ASSERT_EQ(DzBeginCaptureVrml("/nonexistent-folder/scene.wrl"), 1);
  DzCapturePolygon(4, kQuad, kGreen);
  EXPECT_EQ(DzWriteVrml(), 0);
  EXPECT_EQ(DzCaptureIsOn(), 0);
  EXPECT_EQ(DzGetCapture()->vertexCount, 4);
  EXPECT_EQ(DzWriteVrml(), 0);  // off now
}

// Colour, normal and corners of each face, in a form that sorts.
std::vector<std::tuple<int, int, int, int, int, int>> FaceKeys(const DzSurfModel& m) {
  std::vector<std::tuple<int, int, int, int, int, int>> keys;
  for (int f = 0; f < m.faceCount; ++f) {
    const DzSurfFace& face = m.faces[f];
    keys.emplace_back(face.colour.green, face.colour.red, face.colour.blue, int(std::lround(face.normal.x)),
                      int(std::lround(face.normal.y)), int(std::lround(face.normal.z)));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

TEST_F(ExportTest, ModelCapturedFromAFrameLoadsAgainAsSurf) {
  DzSurfModel cube = {};
  ASSERT_EQ(DzLoadSurfFile(&cube, CONTRAIL_TEST_DATA "/surf/cube.srf"), 1);
  const std::string path = Path(".srf");
  ASSERT_EQ(DzBeginCaptureSurf(path.c_str()), 1);
  // The eye turned and moved: the capture is in world coordinates all the same.
  SetEye({{3, 2, -6}, {0x0800, 0x0400, 0}});
  const DzPosAtt pose = {{0, 0, 20}, {0, 0, 0}};
  EXPECT_EQ(DzQueueSurf(&cube, &pose), 0);
  DzFlushRenderList();
  ASSERT_EQ(DzWriteSurf(), 1);

  DzSurfModel again = {};
  ASSERT_EQ(DzLoadSurfFile(&again, path.c_str()), 1);
  EXPECT_EQ(again.vertexCount, cube.vertexCount);
  EXPECT_EQ(again.faceCount, cube.faceCount);
  EXPECT_EQ(FaceKeys(again), FaceKeys(cube));
  // The corners, placed at z 20: x and y at +-1, z at 19 or 21. The eye's rotation there
  // and back comes from the interpolated sine table, good to a few thousandths.
  for (int v = 0; v < again.vertexCount; ++v) {
    const DzVector p = again.vertices[v].position;
    EXPECT_NEAR(std::fabs(p.x), 1, 0.01) << v;
    EXPECT_NEAR(std::fabs(p.y), 1, 0.01) << v;
    EXPECT_NEAR(std::fabs(p.z - 20), 1, 0.01) << v;
  }
  DzFreeSurf(&again);
  DzFreeSurf(&cube);
}

TEST_F(ExportTest, FrameCapturedAsVrmlReadsBack) {
  DzSurfModel cube = {};
  ASSERT_EQ(DzLoadSurfFile(&cube, CONTRAIL_TEST_DATA "/surf/cube.srf"), 1);
  const std::string path = Path(".wrl");
  ASSERT_EQ(DzBeginCaptureVrml(path.c_str()), 1);
  const DzPosAtt pose = {{0, 0, 20}, {0x1000, 0, 0}};
  DzQueueSurf(&cube, &pose);
  DzDrawGroundGrid();
  const DzVector smooth[3] = {{0, 5, 30}, {1, 5, 30}, {0, 6, 30}};
  const DzVector normals[3] = {{0, 0, -1}, {0, 0.6f, -0.8f}, {0.6f, 0, -0.8f}};
  DzPolygon3Smooth(3, smooth, normals, kGreen);
  ASSERT_EQ(DzWriteVrml(), 1);
  int faceSets = 0, lineSets = 0;
  EXPECT_EQ(CheckVrml(ReadFile(path), &faceSets, &lineSets), "");
  EXPECT_EQ(faceSets, 6 + 2);   // the cube's faces (one-sided) and the smooth triangle's two
  EXPECT_EQ(lineSets, 41 + 41);  // the ground grid
  DzFreeSurf(&cube);
}

}  // namespace
