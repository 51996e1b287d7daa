// SURF loading: the header, logical lines (bars, the 79-character cut), face statements,
// given and computed normals, orientation, vertex normals, colour grouping, the
// missing-END warning, and the rejection of malformed and hostile text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "surf/surf.h"

namespace {

// Loads inline lines; the record starts as a sentinel so that a failed load can be seen
// to leave it alone.
struct Loaded {
  int result;
  DzSurfModel model;
};

Loaded Load(std::vector<const char*> lines) {
  lines.push_back(nullptr);
  Loaded loaded;
  loaded.model = DzSurfModel{};
  loaded.model.vertexCount = -7;
  loaded.result = DzLoadSurfLines(&loaded.model, lines.data());
  return loaded;
}

std::string Str(const DzVector& v) {
  char text[96];
  snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
  return text;
}

std::string Str(const DzColor& c) {
  char text[64];
  snprintf(text, sizeof text, "g%d r%d b%d", c.green, c.red, c.blue);
  return text;
}

bool Near(const DzVector& a, const DzVector& b, float tolerance = 0.002f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::vector<int> Indices(const DzSurfFace& face) { return std::vector<int>(face.indices, face.indices + face.vertexCount); }

// Loads, and on success frees the model at the end of the scope.
struct ScopedLoad : Loaded {
  explicit ScopedLoad(std::vector<const char*> lines) : Loaded(Load(std::move(lines))) {}
  ~ScopedLoad() {
    if (result == 1) DzFreeSurf(&model);
  }
};

// --- header and logical lines --------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::vector<const char*> lines;
  int result;
  int vertices;  // checked when the load succeeds
  int faces;
};

const std::string kPad79 = "V 1 2 3" + std::string(72, ' ');  // exactly 79 characters
const std::string kBarAt79 = kPad79 + "V 4 5 6";              // second statement after the cut
const std::string kCutInside = std::string("V 1 2 3") + std::string(69, ' ') + "V 7 8 9";

TEST(SurfLoad, HeaderAndLogicalLines) {
  const TextCase cases[] = {
      {"lower-case header", {"surf", "V 0 0 0", "E"}, 1, 1, 0},
      {"SURFACE: four letters compared", {"SURFACE model", "V 0 0 0", "E"}, 1, 1, 0},
      {"bad header", {"SURD", "V 0 0 0", "E"}, 0, 0, 0},
      {"empty first line", {"", "SURF", "E"}, 0, 0, 0},
      {"no text at all", {}, 0, 0, 0},
      {"header shares its line", {"SURF|V 0 0 0|E"}, 1, 1, 0},
      {"bar-split vertices", {"SURF", "V 1 2 3|V 4 5 6", "E"}, 1, 2, 0},
      {"79 characters end a logical line", {"SURF", kBarAt79.c_str(), "E"}, 1, 2, 0},
      {"cut inside a statement", {"SURF", kCutInside.c_str(), "E"}, 0, 0, 0},
      {"empty pieces between bars", {"SURF", "||V 1 1 1||", "E"}, 1, 1, 0},
      {"comment, blank and tab lines", {"SURF", "# a comment", "   ", "\t", "V 0 0 0", "E"}, 1, 1, 0},
      {"REM, BLK, EBK and B at model level", {"SURF", "REM hello", "BLK", "EBK", "B", "V 0 0 0", "E"}, 1, 1, 0},
      {"END and lines after it", {"SURF", "V 0 0 0", "END", "garbage that is never read"}, 1, 1, 0},
      {"CRLF line ends", {"SURF\r\n", "V 0 0 0\r\n", "F\r\n", "V 0 0 0\r\n", "E\r\n", "E\r\n"}, 1, 1, 1},
      {"writer spellings", {"SURF", "VER 0 0 0", "VER 1 0 0", "VER 0 1 0", "FAC", "COL 31", "NOR 0 0 0 0 0 1",
                            "VER 0 1 2", "END", "END"}, 1, 3, 1},
  };
  for (const TextCase& c : cases) {
    ScopedLoad loaded(c.lines);
    EXPECT_EQ(loaded.result, c.result) << c.name;
    if (loaded.result == 1 && c.result == 1) {
      EXPECT_EQ(loaded.model.vertexCount, c.vertices) << c.name;
      EXPECT_EQ(loaded.model.faceCount, c.faces) << c.name;
    }
  }
}

TEST(SurfLoad, VerticesKeepFileOrderSmoothFlagAndBox) {
  ScopedLoad loaded({"SURF", "V 1 2 3|V -4 5.5 -6 R", "V 0 -1 9 x", "E"});
  ASSERT_EQ(loaded.result, 1);
  const DzSurfModel& m = loaded.model;
  ASSERT_EQ(m.vertexCount, 3);
  EXPECT_TRUE(Near(m.vertices[1].position, {-4, 5.5f, -6}, 0)) << Str(m.vertices[1].position);
  EXPECT_EQ(m.vertices[0].smooth, 0);
  EXPECT_EQ(m.vertices[1].smooth, 1);
  EXPECT_EQ(m.vertices[2].smooth, 0);
  // Corner k: max x if bit 0, max y if bit 1, max z if bit 2.
  EXPECT_TRUE(Near(m.corners[0], {-4, -1, -6}, 0)) << Str(m.corners[0]);
  EXPECT_TRUE(Near(m.corners[7], {1, 5.5f, 9}, 0)) << Str(m.corners[7]);
  EXPECT_TRUE(Near(m.corners[5], {1, -1, 9}, 0)) << Str(m.corners[5]);
  EXPECT_TRUE(Near(m.corners[2], {-4, 5.5f, -6}, 0)) << Str(m.corners[2]);
}

// --- face statements ----------------------------------------------------------------------------------

TEST(SurfLoad, FaceColours) {
  struct Case {
    const char* word;
    DzColor want;
  } cases[] = {
      {"31744", {255, 0, 0}},  // green is the high five bits
      {"992", {0, 255, 0}},
      {"31", {0, 0, 255}},
      {"32767", {255, 255, 255}},
      {"4228", {32, 32, 32}},  // 4 in each field: 4 * 255 / 31 truncated
      {"abc", {0, 0, 0}},      // no leading number reads as 0
  };
  for (const Case& c : cases) {
    std::string colour = std::string("C ") + c.word;
    ScopedLoad loaded({"SURF", "V 0 0 0|V 1 0 0|V 0 1 0", "F", colour.c_str(), "V 0 1 2 0", "E", "E"});
    ASSERT_EQ(loaded.result, 1) << c.word;
    const DzSurfFace& face = loaded.model.faces[0];
    EXPECT_TRUE(face.colour.green == c.want.green && face.colour.red == c.want.red && face.colour.blue == c.want.blue)
        << "C " << c.word << ": want " << Str(c.want) << ", got " << Str(face.colour);
  }
}

TEST(SurfLoad, FaceIndicesUnshadedAndOverrides) {
  ScopedLoad loaded({"SURF", "V 0 0 0|V 1 0 0|V 1 1 0|V 0 1 0", "F", "C 31", "C 992", "V 0 1", "V 2 3 0", "B",
                     "BLK", "EBK", "E", "F", "V 0", "E", "E"});
  ASSERT_EQ(loaded.result, 1);
  const DzSurfFace& face = loaded.model.faces[0];
  // The closing repeat of vertex 0 is dropped; two V lines add to one list.
  EXPECT_EQ(Indices(face), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(face.colour.red, 255) << "the later C line wins: " << Str(face.colour);
  EXPECT_EQ(face.unshaded, 1);
  EXPECT_EQ(loaded.model.faces[1].unshaded, 0);
  EXPECT_EQ(Indices(loaded.model.faces[1]), (std::vector<int>{0})) << "a lone index stays";
  EXPECT_EQ(loaded.model.indices, loaded.model.faces[0].indices) << "faces point into the shared array";
}

TEST(SurfLoad, GivenAndComputedNormals) {
  struct Case {
    const char* name;
    const char* normalLine;
    int given;
    DzVector point, normal;
  } cases[] = {
      // (v1 - v0) x (v2 - v1) of (0,0,0), (1,0,0), (0,1,0) is (0, 0, 1).
      {"point only", "N 1 2 3 0 0 0", 0, {1, 2, 3}, {0, 0, 1}},
      {"given normal is normalised", "N 0 0 0 0 0 -2", 1, {0, 0, 0}, {0, 0, -1}},
      {"components at 0.0001 count as zero", "N 5 5 5 0.0001 -0.0001 0", 0, {5, 5, 5}, {0, 0, 1}},
      {"no N line", "B", 0, {0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    ScopedLoad loaded({"SURF", "V 0 0 0|V 1 0 0|V 0 1 0", "F", c.normalLine, "V 0 1 2", "E", "E"});
    ASSERT_EQ(loaded.result, 1) << c.name;
    const DzSurfFace& face = loaded.model.faces[0];
    EXPECT_EQ(face.normalGiven, c.given) << c.name;
    EXPECT_TRUE(Near(face.point, c.point, 0)) << c.name << ": point " << Str(face.point);
    EXPECT_TRUE(Near(face.normal, c.normal)) << c.name << ": want " << Str(c.normal) << ", got " << Str(face.normal);
  }
}

TEST(SurfLoad, RemarkInsideFaceFails) {
  EXPECT_EQ(ScopedLoad({"SURF", "REM model level is fine", "V 0 0 0", "E"}).result, 1);
  EXPECT_EQ(Load({"SURF", "V 0 0 0", "F", "REM not here", "V 0", "E", "E"}).result, 0);
}

// --- orientation --------------------------------------------------------------------------------------

// The square seen from the side its normal (0, 0, -1) points to runs clockwise in the
// first order and is reversed; the second order is kept.
TEST(SurfLoad, FacesTurnCounterClockwiseAboutTheirNormal) {
  struct Case {
    const char* name;
    const char* vertices;
    std::vector<int> want;
  } cases[] = {
      {"clockwise is reversed", "V 0 0 0|V 0 1 0|V 1 1 0|V 1 0 0", {3, 2, 1, 0}},
      {"counter-clockwise is kept", "V 0 0 0|V 1 0 0|V 1 1 0|V 0 1 0", {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    ScopedLoad loaded({"SURF", c.vertices, "F", "N 0 0 0 0 0 -1", "V 0 1 2 3", "E", "E"});
    ASSERT_EQ(loaded.result, 1) << c.name;
    EXPECT_EQ(Indices(loaded.model.faces[0]), c.want) << c.name;
  }
  // Without a given normal the order is the file's.
  ScopedLoad plain({"SURF", "V 0 0 0|V 0 1 0|V 1 1 0|V 1 0 0", "F", "V 0 1 2 3", "E", "E"});
  ASSERT_EQ(plain.result, 1);
  EXPECT_EQ(Indices(plain.model.faces[0]), (std::vector<int>{0, 1, 2, 3}));
}

TEST(SurfLoad, PolygonWinding) {
  const DzVector down = {0, 0, -1};
  const DzVector up = {0, 0, 1};
  const DzVector clockwise[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const DzVector closed[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  // An L shape: concave, so a convexity shortcut would misjudge some edges.
  const DzVector ell[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  // Counter-clockwise about (0,0,-1), so every edge's ray runs inwards and meets the
  // opposite vertex of this regular pentagon.
  DzVector pentagon[5];
  const double pi = std::numbers::pi;
  for (int i = 0; i < 5; i++)
    pentagon[i] = DzVector{float(std::cos(i * 2 * pi / 5 + pi / 2)), float(std::sin(i * 2 * pi / 5 + pi / 2)), 0};
  const DzVector same[] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  struct Case {
    const char* name;
    int count;
    const DzVector* points;
    const DzVector* normal;
    int want;
  } cases[] = {
      {"square clockwise about (0,0,-1)", 4, clockwise, &down, 1},
      {"same square about (0,0,1)", 4, clockwise, &up, 2},
      {"closing repeat ignored", 5, closed, &down, 1},
      {"concave L about (0,0,1)", 6, ell, &up, 1},
      {"concave L about (0,0,-1)", 6, ell, &down, 2},
      {"regular pentagon: every edge undecided", 5, pentagon, &down, 0},
      {"coincident points", 3, same, &up, 0},
      {"no points", 0, same, &up, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DzPolygonWinding(c.count, c.points, c.normal), c.want) << c.name;
}

// --- vertex normals -----------------------------------------------------------------------------------

TEST(SurfLoad, VertexNormalsCollectDistinctGivenNormals) {
  struct Case {
    const char* name;
    std::vector<const char*> normals;  // N lines of the faces sharing vertex 0 ("" for none)
    DzVector want;
  } cases[] = {
      {"two perpendicular", {"N 0 0 0 0 1 0", "N 0 0 0 1 0 0"}, {0.7071f, 0.7071f, 0}},
      {"opposite: the second is left out", {"N 0 0 0 0 1 0", "N 0 0 0 0 -1 0"}, {0, 1, 0}},
      {"a repeat counts once", {"N 0 0 0 0 1 0", "N 0 0 0 0 2 0", "N 0 0 0 1 0 0"}, {0.7071f, 0.7071f, 0}},
      {"computed normals never count", {"", "N 0 0 0 1 0 0"}, {1, 0, 0}},
      {"none given", {"", ""}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> lines = {"SURF", "V 0 0 0|V 1 0 0|V 0 1 0|V 0 0 1"};
    for (const char* normal : c.normals) {
      lines.push_back("F");
      if (*normal) lines.push_back(normal);
      lines.push_back("V 0 1 2 3");
      lines.push_back("E");
    }
    lines.push_back("E");
    ScopedLoad loaded(lines);
    ASSERT_EQ(loaded.result, 1) << c.name;
    const DzVector& got = loaded.model.vertices[0].normal;
    EXPECT_TRUE(Near(got, c.want)) << c.name << ": want " << Str(c.want) << ", got " << Str(got);
  }
}

// --- colour grouping ----------------------------------------------------------------------------------

// Faces are tagged by their reference point's x (their file position) to follow them.
std::vector<int> GroupedOrder(const std::vector<int>& colours) {
  std::vector<std::string> text = {"SURF", "V 0 0 0|V 1 0 0|V 0 1 0"};
  for (size_t i = 0; i < colours.size(); i++) {
    text.push_back("F");
    text.push_back("C " + std::to_string(colours[i]));
    text.push_back("N " + std::to_string(i) + " 0 0 0 0 0");
    text.push_back("V 0 1 2");
    text.push_back("E");
  }
  text.push_back("E");
  std::vector<const char*> lines;
  for (const std::string& line : text) lines.push_back(line.c_str());
  ScopedLoad loaded(lines);
  std::vector<int> order;
  if (loaded.result != 1) return order;
  for (int f = 0; f < loaded.model.faceCount; f++) order.push_back(int(loaded.model.faces[f].point.x));
  return order;
}

TEST(SurfLoad, ColourGrouping) {
  enum { A = 31744, B = 992, C = 31 };
  struct Case {
    const char* name;
    std::vector<int> colours;
    std::vector<int> want;  // file positions in the final face order
  } cases[] = {
      {"A B A B", {A, B, A, B}, {0, 2, 1, 3}},
      // Face 1 goes to the end in the first swap and stays behind the Cs.
      {"A B C A B C", {A, B, C, A, B, C}, {0, 3, 2, 5, 4, 1}},
      {"A A B A", {A, A, B, A}, {0, 1, 3, 2}},
      {"already grouped", {A, A, B, B, C}, {0, 1, 2, 3, 4}},
      {"distinct colours stay", {A, B, C}, {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupedOrder(c.colours), c.want) << c.name;
}

// The grouping as its rule reads (a backward search for every i), against the loader on
// random colour sequences of a few colours.
TEST(SurfLoad, ColourGroupingMatchesTheBackwardSearch) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 200; trial++) {
    int count = 3 + int(random() % 30);
    int palette = 2 + int(random() % 4);
    std::vector<int> colours(static_cast<size_t>(count)), order(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
      colours[size_t(i)] = int(random() % unsigned(palette)) * 1057;
      order[size_t(i)] = i;
    }
    std::vector<int> grouped = colours;
    for (int i = 0; i + 1 < count; i++) {
      if (grouped[size_t(i + 1)] == grouped[size_t(i)]) continue;
      for (int j = count - 1; j >= i + 2; j--) {
        if (grouped[size_t(j)] != grouped[size_t(i)]) continue;
        std::swap(grouped[size_t(i + 1)], grouped[size_t(j)]);
        std::swap(order[size_t(i + 1)], order[size_t(j)]);
        break;
      }
    }
    ASSERT_EQ(GroupedOrder(colours), order) << "trial " << trial;
  }
}

// --- missing end and rejections -----------------------------------------------------------------------

TEST(SurfLoad, MissingEndWarnsAndGivesAnEmptyModel) {
  testing::internal::CaptureStderr();
  Loaded loaded = Load({"SURF", "V 0 0 0", "F", "V 0", "E"});
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(warning, "Warning : Missing END Directive\n");
  EXPECT_EQ(loaded.model.vertexCount, 0);
  EXPECT_EQ(loaded.model.faceCount, 0);
  EXPECT_EQ(loaded.model.vertices, nullptr);
  EXPECT_EQ(loaded.model.faces, nullptr);
}

TEST(SurfLoad, MalformedAndHostileTextFails) {
  const std::string longIndexLine = "V " + std::string(70, '9');
  const char binary[] = {'V', ' ', '\x01', '\xff', '\x7f', ' ', '\x80', '\0'};
  const TextCase cases[] = {
      {"unknown model keyword", {"SURF", "X 1 2 3", "E"}, 0, 0, 0},
      {"'#' after blanks is no comment", {"SURF", "  # x", "E"}, 0, 0, 0},
      {"V with two numbers", {"SURF", "V 1 2", "E"}, 0, 0, 0},
      {"N with five numbers", {"SURF", "V 0 0 0", "F", "N 0 0 0 0 1", "V 0", "E", "E"}, 0, 0, 0},
      {"C without a number", {"SURF", "V 0 0 0", "F", "C", "V 0", "E", "E"}, 0, 0, 0},
      {"index past the vertices", {"SURF", "V 0 0 0|V 1 0 0|V 0 1 0", "F", "V 0 1 3", "E", "E"}, 0, 0, 0},
      {"index before the vertices are read", {"SURF", "F", "V 0", "E", "E"}, 0, 0, 0},
      {"negative index", {"SURF", "V 0 0 0", "F", "V -1", "E", "E"}, 0, 0, 0},
      {"index beyond any int", {"SURF", "V 0 0 0", "F", longIndexLine.c_str(), "E", "E"}, 0, 0, 0},
      {"face without indices", {"SURF", "V 0 0 0", "F", "C 31", "E", "E"}, 0, 0, 0},
      {"unknown face keyword", {"SURF", "V 0 0 0", "F", "Q", "E", "E"}, 0, 0, 0},
      {"face inside a face", {"SURF", "V 0 0 0", "F", "F", "V 0", "E", "E"}, 0, 0, 0},
      {"text ends inside a face", {"SURF", "V 0 0 0", "F", "V 0"}, 0, 0, 0},
      {"NaN coordinate", {"SURF", "V nan 0 0", "E"}, 0, 0, 0},
      {"infinite coordinate", {"SURF", "V 0 1e999 0", "E"}, 0, 0, 0},
      {"coordinate beyond a billion", {"SURF", "V 0 0 -2e9", "E"}, 0, 0, 0},
      {"NaN normal", {"SURF", "V 0 0 0", "F", "N 0 0 0 nan 1 0", "V 0", "E", "E"}, 0, 0, 0},
      {"binary bytes", {"SURF", binary, "E"}, 0, 0, 0},
  };
  for (const TextCase& c : cases) {
    Loaded loaded = Load(c.lines);
    EXPECT_EQ(loaded.result, 0) << c.name;
    EXPECT_EQ(loaded.model.vertexCount, -7) << c.name << ": a failed load must leave the record alone";
  }
}

// A second load after a failed one starts clean: the bar splitter holds nothing over.
TEST(SurfLoad, FailedLoadLeavesNoStateBehind) {
  EXPECT_EQ(Load({"SURF", "V 1 2 3|X|V 4 5 6", "E"}).result, 0);
  ScopedLoad loaded({"SURF", "V 7 8 9", "E"});
  ASSERT_EQ(loaded.result, 1);
  ASSERT_EQ(loaded.model.vertexCount, 1);
  EXPECT_TRUE(Near(loaded.model.vertices[0].position, {7, 8, 9}, 0));
}

// --- files ----------------------------------------------------------------------------------------------

TEST(SurfLoad, Files) {
  const std::string dir = std::string(CONTRAIL_TEST_DATA) + "/surf/";
  struct Case {
    const char* file;
    int result, vertices, faces;
  } cases[] = {
      {"cube.srf", 1, 8, 6},        // given normals, several colours, comments, bars
      {"crlf.srf", 1, 4, 1},        // carriage returns before the newlines
      {"long_lines.srf", 1, 6, 2},  // physical lines past 255 and logical lines past 79
      {"missing_end.srf", 1, 0, 0},
      {"bad_index.srf", 0, 0, 0},
      {"truncated.srf", 0, 0, 0},  // ends inside a face
      {"no_such_file.srf", 0, 0, 0},
  };
  for (const Case& c : cases) {
    DzSurfModel model = {};
    testing::internal::CaptureStderr();
    int result = DzLoadSurfFile(&model, (dir + c.file).c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result) << c.file;
    if (result != 1) continue;
    EXPECT_EQ(model.vertexCount, c.vertices) << c.file;
    EXPECT_EQ(model.faceCount, c.faces) << c.file;
    DzFreeSurf(&model);
    EXPECT_EQ(model.vertices, nullptr);
  }
  // Names go through the path rule: backslashes become slashes.
  DzSurfModel model = {};
  EXPECT_EQ(DzLoadSurfFile(&model, (std::string(CONTRAIL_TEST_DATA) + "\\surf\\cube.srf").c_str()), 1);
  DzFreeSurf(&model);
}

// The cube's faces all carry outward normals in their file; after the load each face's
// first corner turn points against its normal (counter-clockwise seen from outside).
TEST(SurfLoad, CubeFacesRunCounterClockwiseFromOutside) {
  DzSurfModel model = {};
  ASSERT_EQ(DzLoadSurfFile(&model, (std::string(CONTRAIL_TEST_DATA) + "/surf/cube.srf").c_str()), 1);
  for (int f = 0; f < model.faceCount; f++) {
    const DzSurfFace& face = model.faces[f];
    ASSERT_EQ(face.normalGiven, 1);
    const DzVector& a = model.vertices[face.indices[0]].position;
    const DzVector& b = model.vertices[face.indices[1]].position;
    const DzVector& c = model.vertices[face.indices[2]].position;
    DzVector e1 = {b.x - a.x, b.y - a.y, b.z - a.z}, e2 = {c.x - b.x, c.y - b.y, c.z - b.z};
    DzVector turn;
    DzCross(&turn, &e1, &e2);
    EXPECT_LT(DzDot(&turn, &face.normal), 0) << "face " << f << " normal " << Str(face.normal);
  }
  DzFreeSurf(&model);
}

// --- geometry helpers -----------------------------------------------------------------------------------

TEST(SurfGeometry, RadiusScaleAndPointInBox) {
  ScopedLoad loaded({"SURF", "V -1 -2 -2|V 2 0 1|V 3 0 4", "E"});
  ASSERT_EQ(loaded.result, 1);
  DzSurfModel& m = loaded.model;
  float radius = 0;
  DzSurfRadius(&radius, &m);  // corner 0 (-1,-2,-2) is 3 away, corner 7 (3,0,4) is 5
  EXPECT_NEAR(radius, 5, 0.01);

  DzScaleSurf(&m, -2);
  EXPECT_TRUE(Near(m.vertices[2].position, {-6, 0, -8}, 0)) << Str(m.vertices[2].position);
  EXPECT_TRUE(Near(m.corners[0], {-6, 0, -8}, 0)) << "corner 0 stays the minimum: " << Str(m.corners[0]);
  EXPECT_TRUE(Near(m.corners[7], {2, 4, 4}, 0)) << Str(m.corners[7]);
  DzSurfRadius(&radius, &m);
  EXPECT_NEAR(radius, 10, 0.02);
  DzScaleSurf(&m, -0.5f);  // back to the loaded box

  // Heading 0x4000 looks along -x, so the model's +x axis points along world +z; the box
  // spans x -1..3, so world z is inside from -1 to 3 in front of the position.
  const DzPosAtt pose = {{10, 0, 0}, {0x4000, 0, 0}};
  struct Case {
    const char* name;
    DzVector point;
    float margin;
    int want;
  } cases[] = {
      {"model +x lies along world +z", {10, 0, 2.5f}, 0, 1},
      {"the other way is outside", {10, 0, -2.5f}, 0, 0},
      {"outside by 0.5, margin 0.6", {10, 0, -1.5f}, 0.6f, 1},
      {"outside by 0.5, margin 0.4", {10, 0, -1.5f}, 0.4f, 0},
      {"below the box", {10, -2.5f, 0}, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DzPointInSurfBox(&m, &pose, &c.point, c.margin), c.want) << c.name << " " << Str(c.point);
}

}  // namespace
