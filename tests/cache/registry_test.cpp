// The share registry with SURF models: one parse per key, what makes two names one key,
// reference counts going up and down, releases of models the registry does not hold, failed
// loads, and the share switch.
#include <gtest/gtest.h>

#include <cstring>

#include "cache_fixtures.h"

namespace {

TEST(ShareRegistry, SecondLoadSharesTheFirstParse) {
  const std::string path = CacheData("a.srf");
  DzSurfModel first{}, second{};
  ASSERT_EQ(ArShareLoadSurf(&first, path.c_str()), 1);
  ASSERT_EQ(ArShareLoadSurf(&second, path.c_str()), 1);
  EXPECT_EQ(first.vertexCount, 3);
  EXPECT_EQ(first.faceCount, 1);
  EXPECT_TRUE(SameArrays(first, second)) << "a second parse would give arrays of its own";
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 2);

  EXPECT_EQ(ArShareFreeSurf(&first), 1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 1);
  EXPECT_EQ(first.vertices, nullptr) << "a released record is cleared";
  EXPECT_EQ(second.vertices[1].position.x, 1.0f) << "the other user's arrays stay alive";
  EXPECT_EQ(ArShareFreeSurf(&second), 1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 0);
}

// Keys are the names after the path rule, compared byte for byte: nothing about files.
TEST(ShareRegistry, KeysAreNormalisedNamesComparedExactly) {
  const std::string plain = CacheData("a.srf");
  std::string backslashed = plain;
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  struct {
    const char* name;
    std::string second;
    bool loads;   // the second name opens a file
    bool shared;  // and it is the first name's key
  } cases[] = {
      {"same spelling", plain, true, true},
      {"backslashes for slashes", backslashed, true, true},
      {"dot segment", CacheData("./a.srf"), true, false},
      // The file system is case-sensitive: a shared hit is the only way this could load.
      {"letter case", CacheData("A.srf"), false, false},
  };
  for (const auto& c : cases) {
    DzSurfModel first{}, second{};
    ASSERT_EQ(ArShareLoadSurf(&first, plain.c_str()), 1) << c.name;
    EXPECT_EQ(ArShareLoadSurf(&second, c.second.c_str()), c.loads ? 1 : 0)
        << c.name << ": given " << c.second;
    int wanted = c.shared ? 2 : 1;
    EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, plain.c_str()), wanted) << c.name << ": given " << c.second;
    if (c.loads) {
      EXPECT_EQ(SameArrays(first, second), c.shared) << c.name;
      EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, c.second.c_str()), wanted) << c.name;
      ArShareFreeSurf(&second);
    }
    ArShareFreeSurf(&first);
    EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, plain.c_str()), 0) << c.name;
    EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, c.second.c_str()), 0) << c.name;
  }
}

// A model loaded past the registry has arrays of its own: releasing it frees them at once
// (the leak checker sees it otherwise) and leaves the registered copy of the same file alone.
TEST(ShareRegistry, ReleaseOfUnregisteredModelFreesItAtOnce) {
  const std::string path = CacheData("a.srf");
  DzSurfModel shared{}, direct{};
  ASSERT_EQ(ArShareLoadSurf(&shared, path.c_str()), 1);
  ASSERT_EQ(DzLoadSurfFile(&direct, path.c_str()), 1);
  ASSERT_FALSE(SameArrays(shared, direct));

  EXPECT_EQ(ArShareFreeSurf(&direct), 1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 1);
  EXPECT_EQ(shared.vertices[2].position.y, 1.0f);
  ArShareFreeSurf(&shared);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 0);
}

TEST(ShareRegistry, FailedLoadLeavesNoEntryAndTheRecordUntouched) {
  const char* names[] = {"missing.srf", "bad.srf"};
  for (const char* name : names) {
    const std::string path = CacheData(name);
    DzSurfModel model{};
    model.vertexCount = 77;
    EXPECT_EQ(ArShareLoadSurf(&model, path.c_str()), 0) << name;
    EXPECT_EQ(model.vertexCount, 77) << name;
    EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 0) << name;
  }
}

TEST(ShareRegistry, SwitchOffLoadsAndFreesDirectly) {
  const std::string path = CacheData("a.srf");
  ASSERT_EQ(ArGetShareSwitch(), 1);
  ASSERT_EQ(ArSetShareSwitch(0), 1);
  EXPECT_EQ(ArGetShareSwitch(), 0);
  DzSurfModel first{}, second{};
  ASSERT_EQ(ArShareLoadSurf(&first, path.c_str()), 1);
  ASSERT_EQ(ArShareLoadSurf(&second, path.c_str()), 1);
  EXPECT_FALSE(SameArrays(first, second));
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 0);
  ArShareFreeSurf(&first);
  ArShareFreeSurf(&second);

  // A model registered while sharing was on keeps its entry through a release made with
  // sharing off: the entry must not go on handing out freed arrays.
  ArSetShareSwitch(1);
  DzSurfModel kept{}, released{};
  ASSERT_EQ(ArShareLoadSurf(&kept, path.c_str()), 1);
  ASSERT_EQ(ArShareLoadSurf(&released, path.c_str()), 1);
  ArSetShareSwitch(0);
  ArShareFreeSurf(&released);
  ArSetShareSwitch(1);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 1);
  EXPECT_EQ(kept.faces[0].colour.green, 255);
  ArShareFreeSurf(&kept);
}

TEST(ShareRegistry, LinesLoadBypassesTheRegistry) {
  const char* lines[] = {"SURF", "V 1 2 3|V 4 5 6", "E", nullptr};
  DzSurfModel model{};
  ASSERT_EQ(ArShareLoadSurfLines(&model, lines), 1);
  EXPECT_EQ(model.vertexCount, 2);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, "*##SHARED##*"), 0);
  ArShareFreeSurf(&model);
}

}  // namespace
