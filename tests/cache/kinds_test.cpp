// The picture and terrain kinds of the registry: one parse per file shared by reference
// count, release by the arrays the copies share, and builds from packages.
#include <gtest/gtest.h>

#include "cache_fixtures.h"

namespace {

// The same string serves as file path and registry key, so loads, counts and frees must all pass
// it unchanged.
const std::string kPicture = std::string(CONTRAIL_TEST_DATA) + "/pict/marks.pct";
const std::string kTerrain = std::string(CONTRAIL_TEST_DATA) + "/terrain/ramp.ter";

// Two loads of one file give records pointing at the same arrays with a count of 2. Each free
// drops the count by one and clears only its own record.
TEST(ShareKinds, PicturesAndTerrainsAreParsedOncePerFile) {
  DzPicture p1{}, p2{};
  ASSERT_EQ(ArShareLoadPict(&p1, kPicture.c_str()), 1);
  ASSERT_EQ(ArShareLoadPict(&p2, kPicture.c_str()), 1);
  EXPECT_EQ(p1.elements, p2.elements);
  EXPECT_EQ(p1.count, 3);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, kPicture.c_str()), 2);
  // Asking the terrain kind about the picture's path gives 0, so each kind keeps its own keys.
  EXPECT_EQ(ArShareRefCount(AR_SHARE_TERRMESH, kPicture.c_str()), 0) << "kinds have keys of their own";

  DzTerrain t1{}, t2{};
  ASSERT_EQ(ArShareLoadTerrmesh(&t1, kTerrain.c_str()), 1);
  ASSERT_EQ(ArShareLoadTerrmesh(&t2, kTerrain.c_str()), 1);
  EXPECT_EQ(t1.points, t2.points);
  EXPECT_EQ(t1.skirtQuads[DZ_SKIRT_BOTTOM], t2.skirtQuads[DZ_SKIRT_BOTTOM]);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_TERRMESH, kTerrain.c_str()), 2);

  ArShareFreePict(&p1);
  EXPECT_EQ(p1.elements, nullptr);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, kPicture.c_str()), 1);
  // The survivor still reads the fixture's values: the shared block is freed only when the count
  // reaches 0.
  EXPECT_FLOAT_EQ(p2.elements[1].points[0].x, -2) << "the other user's block stays";
  ArShareFreePict(&p2);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, kPicture.c_str()), 0);
  ArShareFreeTerrmesh(&t1);
  EXPECT_FLOAT_EQ(t2.points[5].height, 5) << "the other user's points stay";
  ArShareFreeTerrmesh(&t2);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_TERRMESH, kTerrain.c_str()), 0);

  // A load of the wrong kind returns 0 and leaves no entry behind.
  EXPECT_EQ(ArShareLoadPict(&p1, kTerrain.c_str()), 0) << "a terrain is no picture";
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, kTerrain.c_str()), 0);
}

TEST(ShareKinds, PackagesBuildPicturesAndTerrainsOnce) {
  // Each ArDefinePackage call below takes its count of lines from this source in order: five for
  // the picture, then four for the terrain.
  static const char* const file[] = {"PICT2", "PST", "VER 1 1", "ENDO", "ENDPICT",
                                     "TERRMESH", "NBL 0 0", "BLO 3", "END", nullptr};
  SourceScope source(file);
  ASSERT_TRUE(source.ok());
  ASSERT_EQ(ArPushPackageScope(), 1);
  ASSERT_EQ(ArDefinePackage("dot.pct", 5), 1);
  ASSERT_EQ(ArDefinePackage("hill.ter", 4), 1);
  DzPicture p1{}, p2{};
  ASSERT_EQ(ArPackagePict(&p1, "dot.pct"), 1);
  ASSERT_EQ(ArPackagePict(&p2, "dot.pct"), 1);
  EXPECT_EQ(p1.elements, p2.elements);
  // Package builds are counted under this one key rather than the package name.
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, "*##SHARED##*"), 2);
  DzTerrain t{};
  ASSERT_EQ(ArPackageTerrmesh(&t, "hill.ter"), 1);
  // The height 3 comes from the "BLO 3" line.
  EXPECT_FLOAT_EQ(t.points[0].height, 3);
  EXPECT_EQ(ArPackageTerrmesh(&t, "dot.pct"), 0) << "a picture's lines are no terrain";
  // Records built from packages outlive the popped scope until they are freed.
  ArPopPackageScope();
  ArShareFreePict(&p1);
  ArShareFreePict(&p2);
  ArShareFreeTerrmesh(&t);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, "*##SHARED##*"), 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_TERRMESH, "*##SHARED##*"), 0);
}

}  // namespace
