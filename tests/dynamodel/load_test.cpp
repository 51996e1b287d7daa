// The DYNAMODEL loader: a file with every kind of node, how CLD names make the tree,
// states and their limit, prefix matching of keywords, the statements and files that fail
// a load (and release what the load had taken from the registry).
#include <gtest/gtest.h>

#include "cache/cache.h"
#include "dyn_fixtures.h"

namespace {

// A FIL line naming the fixture part by its full path: a line list has no file whose
// directory it could resolve a bare name in.
const std::string kFilPart = "FIL " + DynData("part.srf");
// A FIL line naming the model fixture itself. The loader can open this file, but it holds no SURF
// text, so it fails as a part.
const std::string kFilTree = "FIL " + DynData("tree.dyn");

// The fixture has no set-up. Each test loads its own models, and each successful load is freed
// within that test.
class DynLoad : public ::testing::Test {};

// Compares all six fields of two poses exactly, with no tolerance.
bool SamePose(const DzPosAtt& a, const DzPosAtt& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
         a.attitude.heading == b.attitude.heading && a.attitude.pitch == b.attitude.pitch &&
         a.attitude.bank == b.attitude.bank;
}

// Loads through the file loader rather than the line list. A bare FIL name can therefore resolve
// beside the file, and the test then checks each of the four nodes field by field.
TEST_F(DynLoad, FileWithEveryKindOfNode) {
  ArDynModel model;
  ASSERT_EQ(ArLoadDynModel(&model, DynData("tree.dyn").c_str()), 1);
  ASSERT_EQ(model.nodeCount, 4);
  // The model is not zero-initialised here, so this shows that the loader itself sets the id.
  EXPECT_EQ(model.id, -1) << "a model loaded past the registry has no id";
  ASSERT_EQ(model.root, model.nodes[0]);
  for (int i = 0; i < 4; i++) EXPECT_EQ(model.nodes[i]->index, i);
  EXPECT_EQ(ParentOf(model, 0), -1);
  // Node 0 is the root and the other three nodes hang directly under it.
  EXPECT_EQ(ChildrenOf(model, 0), (std::vector<int>{1, 2, 3})) << "children in the order they were attached";

  const ArDynNode& body = *model.nodes[0];
  EXPECT_EQ(body.kind, AR_DYN_SURF);
  EXPECT_EQ(body.surf.vertexCount, 4) << "part.srf, beside the file";
  EXPECT_EQ(body.nodeClass, 7);
  EXPECT_EQ(body.pivot.x, 0.5f);
  EXPECT_EQ(body.relation, AR_DYN_DEP);
  ASSERT_EQ(body.stateCount, 2);
  EXPECT_EQ(body.states[0].visible, 1) << "STA with seven words is visible";
  EXPECT_EQ(body.states[1].visible, 0) << "STA with an eighth word 0 is hidden";
  // State 1 moves the node up by 1 and turns the heading by 16384.
  EXPECT_TRUE(SamePose(body.states[1].pose, {{0, 1, 0}, {16384, 0, 0}}));
  EXPECT_TRUE(SamePose(body.currentPose, {{0, 0, 0}, {0, 0, 0}})) << "the current pose starts at zero";

  const ArDynNode& wing = *model.nodes[1];
  EXPECT_EQ(wing.kind, AR_DYN_POLYGON);
  ASSERT_EQ(wing.vertexCount, 3);
  EXPECT_EQ(wing.vertices[1].x, 4.0f);
  EXPECT_EQ(wing.vertices[2].z, -2.0f);
  EXPECT_EQ(wing.colour.green, 20);
  EXPECT_EQ(wing.colour.red, 10);
  EXPECT_EQ(wing.colour.blue, 30);
  EXPECT_EQ(wing.relation, AR_DYN_IND);
  EXPECT_EQ(wing.basePose.position.x, 1.0f);
  EXPECT_EQ(wing.pivot.x, 0.0f) << "no CNT: the pivot is the origin";

  const ArDynNode& antenna = *model.nodes[2];
  EXPECT_EQ(antenna.kind, AR_DYN_LINE);
  EXPECT_EQ(antenna.line[1].y, 2.0f);
  EXPECT_EQ(antenna.relation, AR_DYN_TOP);
  EXPECT_EQ(antenna.colour.red, 200);
  EXPECT_EQ(antenna.stateCount, 0);

  const ArDynNode& fin = *model.nodes[3];
  EXPECT_EQ(fin.surf.vertexCount, 3) << "FIL names the package fin.srf before any file";
  EXPECT_EQ(fin.visible, 0) << "POS with an eighth word 0";
  EXPECT_TRUE(SamePose(fin.basePose, {{0, 1, -3}, {0, 0, 0}}));
  EXPECT_EQ(fin.baseForward.z, 1.0f);
  EXPECT_EQ(fin.baseUp.y, 1.0f);

  // Freeing empties the model and gives back its part. The registry count for part.srf drops to 0
  // because the model held the only reference.
  ArShareFreeDynamodel(&model);
  EXPECT_EQ(model.nodeCount, 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, DynData("part.srf").c_str()), 0) << "the part went with the model";
}

// Which node CLD makes a parent, as parent indices in file order.
TEST_F(DynLoad, ChildNamesMakeTheTree) {
  // Each case holds a model text and the parent index expected for each node in file order, with
  // -1 for the root.
  struct {
    const char* name;
    LineList lines;
    std::vector<int> parents;
  } cases[] = {
      {"a node named by no CLD hangs under the root",
       {"DYNAMODEL", "LIN a", "VTX 0 0 0 1 1 1", "END", "LIN b", "NCH 1", "CLD c", "VTX 0 0 0 1 1 1", "END",
        "LIN c", "VTX 0 0 0 1 1 1", "END", "LIN d", "VTX 0 0 0 1 1 1", "END", "END"},
       {-1, 0, 1, 0}},
      {"a parent defined after its child leaves the child under the root",
       {"DYNAMODEL", "LIN a", "VTX 0 0 0 1 1 1", "END", "LIN b", "VTX 0 0 0 1 1 1", "END", "LIN c", "NCH 1",
        "CLD b", "VTX 0 0 0 1 1 1", "END", "END"},
       {-1, 0, 0}},
      {"two definitions of one name: CLD links the later",
       {"DYNAMODEL", "LIN a", "NCH 1", "CLD x", "VTX 0 0 0 1 1 1", "END", "LIN x", "VTX 0 0 0 1 1 1", "END",
        "LIN x", "VTX 0 0 0 1 1 1", "END", "END"},
       {-1, 0, 0}},
      {"a node that names itself gets no parent from it",
       {"DYNAMODEL", "LIN a", "VTX 0 0 0 1 1 1", "END", "LIN b", "NCH 1", "CLD b", "VTX 0 0 0 1 1 1", "END",
        "END"},
       {-1, 0}},
      {"two nodes naming each other: file order decides",
       {"DYNAMODEL", "LIN a", "NCH 1", "CLD b", "VTX 0 0 0 1 1 1", "END", "LIN b", "NCH 1", "CLD a",
        "VTX 0 0 0 1 1 1", "END", "END"},
       {-1, 0}},
      {"a grandchild hangs under its parent",
       {"DYNAMODEL", "LIN a", "NCH 1", "CLD b", "VTX 0 0 0 1 1 1", "END", "LIN b", "NCH 1", "CLD c",
        "VTX 0 0 0 1 1 1", "END", "LIN c", "VTX 0 0 0 1 1 1", "END", "END"},
       {-1, 0, 1}},
  };
  // Each case loads into a fresh model and frees it afterwards. A registry count left over from
  // one case therefore cannot affect the next.
  for (const auto& c : cases) {
    ArDynModel model;
    ASSERT_EQ(ArLoadDynModelLines(&model, c.lines.Get()), 1) << c.name;
    std::vector<int> parents;
    for (int i = 0; i < model.nodeCount; i++) parents.push_back(ParentOf(model, i));
    EXPECT_EQ(parents, c.parents) << c.name;
    ArShareFreeDynamodel(&model);
  }
}

// A single line node gets 65 STA lines. Each STA writes its own number as the position x, so the
// kept states show which lines survived and in what order.
TEST_F(DynLoad, StatesBeyondTheSixtyFourthAreIgnored) {
  std::vector<std::string> text = {"DYNAMODEL", "LIN a", "VTX 0 0 0 1 1 1"};
  // STA plus six numbers makes seven words, so every state is visible.
  for (int s = 0; s < 65; s++) text.push_back("STA " + std::to_string(s) + " 0 0 0 0 0");
  text.insert(text.end(), {"END", "END"});
  // LineList only takes a braced list, so the null-terminated pointer array is built by hand here.
  // The pointers point into the strings of text, which must stay alive until the load returns.
  std::vector<const char*> lines;
  for (const std::string& line : text) lines.push_back(line.c_str());
  lines.push_back(nullptr);
  ArDynModel model;
  ASSERT_EQ(ArLoadDynModelLines(&model, lines.data()), 1);
  // Only 64 states are kept: states[63] holds x = 63 from the 64th STA, and the 65th STA (x = 64)
  // is gone.
  ASSERT_EQ(model.nodes[0]->stateCount, 64);
  EXPECT_EQ(model.nodes[0]->states[63].pose.position.x, 63.0f);
  ArShareFreeDynamodel(&model);
}

// Keywords match by prefix in table order; lines that match nothing are passed over.
TEST_F(DynLoad, KeywordsMatchByPrefix) {
  // Traced through the loader, "SURF not a keyword" and "bogus line" match nothing and are
  // skipped. PLGWING then starts a polygon, and NVTX sets its count to 2. VTX and VTXB give the
  // two vertices, COLOUR sets the colour, ENDING closes the polygon, and LINE starts the second
  // node.
  LineList lines = {"DYNAMODEL", "SURF not a keyword", "PLGWING", "NVTX 2", "VTX 1 2 3", "VTXB 4 5 6",
                    "COLOUR 1 2 3", "bogus line", "ENDING", "LINE tail", "VTX 0 0 0 1 1 1", "END", "END"};
  ArDynModel model;
  ASSERT_EQ(ArLoadDynModelLines(&model, lines.Get()), 1);
  ASSERT_EQ(model.nodeCount, 2);
  EXPECT_EQ(model.nodes[0]->kind, AR_DYN_POLYGON) << "PLGWING starts a polygon";
  ASSERT_EQ(model.nodes[0]->vertexCount, 2) << "NVTX is NVT";
  EXPECT_EQ(model.nodes[0]->vertices[1].z, 6.0f);
  EXPECT_EQ(model.nodes[0]->colour.green, 2) << "COLOUR is COL";
  EXPECT_EQ(model.nodes[1]->kind, AR_DYN_LINE) << "LINE starts a line";
  ArShareFreeDynamodel(&model);
}

// NVT n with fewer VTX lines keeps the vertices read: none is left unset, and memory
// follows the lines read, not the count written.
TEST_F(DynLoad, PolygonKeepsTheVerticesRead) {
  // The second NVT replaces the first and asks for the largest int. Three VTX lines still load, so
  // vertexCount is 3 and vertices[2] is (0, 0, 1).
  LineList lines = {"DYNAMODEL", "PLG p", "NVT 5", "NVT 2147483647", "VTX 1 0 0", "VTX 0 1 0", "VTX 0 0 1", "END", "END"};
  ArDynModel model;
  ASSERT_EQ(ArLoadDynModelLines(&model, lines.Get()), 1);
  EXPECT_EQ(model.nodes[0]->vertexCount, 3);
  EXPECT_EQ(model.nodes[0]->vertices[2].z, 1.0f);
  ArShareFreeDynamodel(&model);
}

// Each case fails the load. The model must come back reset, with no nodes, a null node array and
// id -1, whatever the model held before.
TEST_F(DynLoad, FailingTextsLeaveAnEmptyModel) {
  struct {
    const char* name;
    LineList lines;
  } cases[] = {
      {"bad header", {"DYNAMO", "LIN a", "VTX 0 0 0 1 1 1", "END", "END"}},
      {"empty text", {}},
      {"end of text before END", {"DYNAMODEL", "LIN a", "VTX 0 0 0 1 1 1", "END"}},
      {"end of text inside SRF", {"DYNAMODEL", "SRF a", kFilPart.c_str()}},
      {"end of text inside LIN", {"DYNAMODEL", "LIN a", "VTX 0 0 0 1 1 1"}},
      {"no nodes", {"DYNAMODEL", "END"}},
      {"unknown child name", {"DYNAMODEL", "LIN a", "NCH 1", "CLD b", "VTX 0 0 0 1 1 1", "END", "END"}},
      {"bad REL word", {"DYNAMODEL", "LIN a", "REL dep", "VTX 0 0 0 1 1 1", "END", "END"}},
      {"FIL names no file", {"DYNAMODEL", "SRF a", "FIL missing.srf", "END", "END"}},
      {"FIL names no SURF text", {"DYNAMODEL", "SRF a", kFilTree.c_str(), "END", "END"}},
      {"FIL with a bare name: no directory for a line list", {"DYNAMODEL", "SRF a", "FIL part.srf", "END", "END"}},
      {"SRF without FIL", {"DYNAMODEL", "SRF a", "CNT 1 2 3", "END", "END"}},
      {"PLG without NVT", {"DYNAMODEL", "PLG a", "END", "END"}},
      {"LIN without VTX", {"DYNAMODEL", "LIN a", "END", "END"}},
      {"negative NVT", {"DYNAMODEL", "PLG a", "NVT -1", "END", "END"}},
      {"VTX before NVT", {"DYNAMODEL", "PLG a", "VTX 1 2 3", "NVT 1", "END", "END"}},
      {"more VTX than NVT", {"DYNAMODEL", "PLG a", "NVT 1", "VTX 1 2 3", "VTX 1 2 3", "END", "END"}},
      {"negative NCH", {"DYNAMODEL", "LIN a", "NCH -3", "VTX 0 0 0 1 1 1", "END", "END"}},
      {"CLD without NCH", {"DYNAMODEL", "LIN a", "CLD b", "VTX 0 0 0 1 1 1", "END", "LIN b", "VTX 0 0 0 1 1 1",
                           "END", "END"}},
      {"name of 80 characters",
       {"DYNAMODEL", "LIN aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        "VTX 0 0 0 1 1 1", "END", "END"}},
      {"coordinate out of range", {"DYNAMODEL", "LIN a", "VTX 0 0 0 1e12 1 1", "END", "END"}},
      {"not a number as a coordinate", {"DYNAMODEL", "LIN a", "CNT nan 0 0", "VTX 0 0 0 1 1 1", "END", "END"}},
      {"negative PCK count", {"DYNAMODEL", "PCK p.srf -1", "LIN a", "VTX 0 0 0 1 1 1", "END", "END"}},
      {"PCK without count", {"DYNAMODEL", "PCK p.srf", "LIN a", "VTX 0 0 0 1 1 1", "END", "END"}},
  };
  for (const auto& c : cases) {
    // The model starts with id 5 and count 9, so a loader that left the model untouched would fail
    // these checks.
    ArDynModel model = {5, 9, nullptr, nullptr};
    EXPECT_EQ(ArLoadDynModelLines(&model, c.lines.Get()), 0) << c.name;
    EXPECT_EQ(model.nodeCount, 0) << c.name;
    EXPECT_EQ(model.nodes, nullptr) << c.name;
    EXPECT_EQ(model.id, -1) << c.name;
  }
}

// Parts taken from the registry before the load failed are given back: none stays counted.
TEST_F(DynLoad, FailedLoadReleasesItsParts) {
  const std::string part = DynData("part.srf");
  {
    ArDynModel loaded;
    LineList good = {"DYNAMODEL", "SRF a", kFilPart.c_str(), "END", "END"};
    ASSERT_EQ(ArLoadDynModelLines(&loaded, good.Get()), 1) << "the part itself loads";
    EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, part.c_str()), 1);
    ArShareFreeDynamodel(&loaded);
  }
  // In each case the part has already been taken from the registry before the failure. The failure
  // comes from a later node's unknown CLD, from a bad REL in a later node or in the part's own
  // node, or from the text ending after a repeated FIL.
  struct {
    const char* name;
    LineList lines;
  } cases[] = {
      {"failing build", {"DYNAMODEL", "SRF a", kFilPart.c_str(), "END", "SRF b", kFilPart.c_str(), "NCH 1", "CLD z",
                         "END", "END"}},
      {"failing definition after a part", {"DYNAMODEL", "SRF a", kFilPart.c_str(), "END", "LIN b", "REL X", "END"}},
      {"failing definition holding a part", {"DYNAMODEL", "SRF a", kFilPart.c_str(), "REL X", "END", "END"}},
      {"FIL repeated, then end of text", {"DYNAMODEL", "SRF a", kFilPart.c_str(), kFilPart.c_str()}},
  };
  for (const auto& c : cases) {
    ArDynModel model;
    EXPECT_EQ(ArLoadDynModelLines(&model, c.lines.Get()), 0) << c.name;
    // A count of 0 means the failed load gave back every reference it had taken, including one
    // from a repeated FIL.
    EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, part.c_str()), 0) << c.name;
  }
}

// A path that cannot be opened returns 0 and leaves the model with no nodes.
TEST_F(DynLoad, FileThatCannotBeOpenedFails) {
  ArDynModel model;
  EXPECT_EQ(ArLoadDynModel(&model, DynData("absent.dyn").c_str()), 0);
  EXPECT_EQ(model.nodeCount, 0);
}

}  // namespace
