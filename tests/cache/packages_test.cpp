// Packages: defining them from the current line source (counts, long lines, running out
// of lines), finding them by name, scopes, and SURF models built from them through the
// registry.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "cache_fixtures.h"

namespace {

// Every test runs inside one scope of its own, as a loader would.
class Packages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ArPushPackageScope(), 1); }
  void TearDown() override { EXPECT_EQ(ArPopPackageScope(), 1); }
};

const char* const kTriangle[] = {"SURF", "V 0 0 0", "V 1 0 0", "V 0 1 0", "F", "V 0 1 2", "E", "E", nullptr};

TEST_F(Packages, CountsThatCannotBeBufferedAreRejectedUnread) {
  struct {
    const char* name;
    int count;
  } cases[] = {
      {"negative", -1},
      {"most negative", INT_MIN},
      {"buffer one line past an int", AR_PACKAGE_MAX_LINES + 1},
      {"largest int", INT_MAX},
  };
  for (const auto& c : cases) {
    SourceScope source(kTriangle);
    EXPECT_EQ(ArDefinePackage("p.srf", c.count), 0) << c.name << ": given " << c.count;
    EXPECT_EQ(ArFindPackage("p.srf"), nullptr) << c.name;
    char line[AR_PACKAGE_LINE];
    ASSERT_NE(DzReadLine(line, sizeof line), nullptr) << c.name;
    EXPECT_STREQ(line, "SURF") << c.name << ": the package's lines were read";
  }
}

// A count the rest of the text cannot hold (a line takes one character at least) is a cut
// or broken file: refused, with its reason, before a buffer for it is allocated, and
// nothing of the text is read.
TEST_F(Packages, CountsBeyondWhatTheTextCanHoldAreRefusedUnread) {
  const char* text = "SURF\nV 1 2 3\nE\n";  // 15 characters
  struct {
    const char* name;
    int count;
    int result;
  } cases[] = {
      {"as many lines as characters", 15, 1},
      {"one more", 16, 0},
      {"a 2 GB buffer", 16777215, 0},
  };
  for (const auto& c : cases) {
    DzClearLoadFailures();
    SourceScope source(text);
    ASSERT_TRUE(source.ok());
    EXPECT_EQ(ArDefinePackage("p.srf", c.count), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_NE(std::string(DzLoadFailures()).find("package p.srf of " + std::to_string(c.count) +
                                                   " lines: the rest of the text holds 15 at most"),
                std::string::npos)
          << c.name << ": " << DzLoadFailures();
      char line[AR_PACKAGE_LINE];
      ASSERT_NE(DzReadLine(line, sizeof line), nullptr) << c.name;
      EXPECT_STREQ(line, "SURF\n") << c.name << ": the package's lines were read";
    }
    EXPECT_EQ(ArPopPackageScope(), 1);
    ASSERT_EQ(ArPushPackageScope(), 1);
  }
  DzClearLoadFailures();
}

TEST_F(Packages, LinesPastTheEndOfTheSourceAreEmpty) {
  const char* const text[] = {"SURF", "V 1 2 3", "E", nullptr};
  SourceScope source(text);
  ASSERT_EQ(ArDefinePackage("short.srf", 5), 1);
  const ArPackage* package = ArFindPackage("short.srf");
  ASSERT_NE(package, nullptr);
  ASSERT_EQ(package->lineCount, 5);
  EXPECT_STREQ(package->lines[0], "SURF");
  EXPECT_STREQ(package->lines[2], "E");
  EXPECT_STREQ(package->lines[3], "");
  EXPECT_STREQ(package->lines[4], "");
  EXPECT_EQ(package->lines[5], nullptr);

  DzSurfModel model{};
  ASSERT_EQ(ArPackageSurf(&model, "short.srf"), 1);
  EXPECT_EQ(model.vertexCount, 1);
  ArShareFreeSurf(&model);
}

// A package line is one physical line of the file: what does not fit in 127 characters is
// dropped, and the next package line is the next physical line.
TEST_F(Packages, LongPhysicalLineIsCutNotSplit) {
  struct {
    const char* name;
    int length;  // characters before the newline
    int kept;    // characters of the first package line before any newline
    bool newline;
  } cases[] = {
      {"fits with its newline", 126, 126, true},
      {"fits without its newline", 127, 127, false},
      {"one over", 128, 127, false},
      {"several pieces", 300, 127, false},
  };
  for (const auto& c : cases) {
    std::string text = std::string(size_t(c.length), 'x') + "\nsecond\nthird\n";
    SourceScope source(text.c_str());
    ASSERT_TRUE(source.ok());
    ASSERT_EQ(ArDefinePackage("long", 2), 1) << c.name;
    const ArPackage* package = ArFindPackage("long");
    ASSERT_NE(package, nullptr) << c.name;
    std::string first = std::string(size_t(c.kept), 'x') + (c.newline ? "\n" : "");
    EXPECT_EQ(package->lines[0], first) << c.name << ": given " << c.length << " characters";
    EXPECT_STREQ(package->lines[1], "second\n") << c.name;
    char line[AR_PACKAGE_LINE];
    ASSERT_NE(DzReadLine(line, sizeof line), nullptr) << c.name;
    EXPECT_STREQ(line, "third\n") << c.name;
    EXPECT_EQ(ArPopPackageScope(), 1);
    ASSERT_EQ(ArPushPackageScope(), 1);
  }
}

TEST_F(Packages, LookupTakesTheFirstPackageWithLines) {
  const char* const text[] = {"SURF older", "SURF newer", nullptr};
  SourceScope source(text);
  ASSERT_EQ(ArDefinePackage("dir\\m.srf", 1), 1);
  ASSERT_EQ(ArDefinePackage("dir/m.srf", 1), 1);
  ASSERT_EQ(ArDefinePackage("dir/m.srf", 0), 1);
  ASSERT_EQ(ArDefinePackage("empty.srf", 0), 1);
  struct {
    const char* name;
    const char* asked;
    const char* wanted;  // first line, or null when not found
  } cases[] = {
      {"newest package has no lines", "dir/m.srf", "SURF newer"},
      {"backslash spelling", "dir\\m.srf", "SURF newer"},
      {"letter case", "DIR/m.srf", nullptr},
      {"only package has no lines", "empty.srf", nullptr},
      {"never defined", "other.srf", nullptr},
  };
  for (const auto& c : cases) {
    char line[AR_PACKAGE_LINE] = "unchanged";
    int found = ArPackageHeader(line, c.asked);
    EXPECT_EQ(found, c.wanted ? 1 : 0) << c.name << ": given " << c.asked;
    if (c.wanted) {
      EXPECT_STREQ(line, c.wanted) << c.name;
    }
  }
  DzSurfModel model{};
  EXPECT_EQ(ArPackageSurf(&model, "empty.srf"), 0) << "the build looks up what the header probe does";
}

// The lines of a package stand for the file of that name, which is never opened.
TEST_F(Packages, PackageHidesTheFileOfItsName) {
  const std::string path = CacheData("a.srf");
  const char* const text[] = {"SURF", "V 5 5 5", "E", nullptr};
  SourceScope source(text);
  ASSERT_EQ(ArDefinePackage(path.c_str(), 3), 1);
  DzSurfModel model{};
  ASSERT_EQ(ArPackageSurf(&model, path.c_str()), 1);
  EXPECT_EQ(model.vertexCount, 1) << "the file has three vertices";
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, path.c_str()), 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, "*##SHARED##*"), 1);
  ArShareFreeSurf(&model);
}

TEST_F(Packages, SecondBuildSharesTheFirstEntryUntilItIsReleased) {
  SourceScope source(kTriangle);
  ASSERT_EQ(ArDefinePackage("t.srf", 8), 1);
  DzSurfModel first{}, second{};
  ASSERT_EQ(ArPackageSurf(&first, "t.srf"), 1);
  ASSERT_EQ(ArPackageSurf(&second, "t.srf"), 1);
  EXPECT_EQ(second.faceCount, 1);
  EXPECT_TRUE(SameArrays(first, second));
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, "*##SHARED##*"), 2);
  ArShareFreeSurf(&first);
  ArShareFreeSurf(&second);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, "*##SHARED##*"), 0);

  // The entry and its arrays are gone: the next build parses again.
  DzSurfModel third{};
  ASSERT_EQ(ArPackageSurf(&third, "t.srf"), 1);
  EXPECT_EQ(third.vertices[1].position.x, 1.0f);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, "*##SHARED##*"), 1);
  ArShareFreeSurf(&third);
}

// A package's registry entry is not a file's: loading a file of the package key reads the
// file (here: there is none).
TEST_F(Packages, PackageEntryIsNotFoundByFileName) {
  SourceScope source(kTriangle);
  ASSERT_EQ(ArDefinePackage("t.srf", 8), 1);
  DzSurfModel built{}, loaded{};
  ASSERT_EQ(ArPackageSurf(&built, "t.srf"), 1);
  EXPECT_EQ(ArShareLoadSurf(&loaded, "*##SHARED##*"), 0);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, "*##SHARED##*"), 1);
  ArShareFreeSurf(&built);
}

TEST_F(Packages, OnlyTheTopScopeIsSearched) {
  SourceScope source(kTriangle);
  ASSERT_EQ(ArDefinePackage("outer.srf", 8), 1);
  ASSERT_EQ(ArPushPackageScope(), 1);
  char line[AR_PACKAGE_LINE];
  EXPECT_EQ(ArPackageHeader(line, "outer.srf"), 0) << "seen from a file the defining file loads";
  DzSurfModel model{};
  EXPECT_EQ(ArPackageSurf(&model, "outer.srf"), 0);
  EXPECT_EQ(ArPopPackageScope(), 1);
  EXPECT_EQ(ArPackageHeader(line, "outer.srf"), 1) << "seen again by the defining file";

  // A model built in a scope outlives it as a registry entry.
  ASSERT_EQ(ArPackageSurf(&model, "outer.srf"), 1);
  EXPECT_EQ(ArPopPackageScope(), 1);
  EXPECT_EQ(ArPackageHeader(line, "outer.srf"), 0) << "with no scope at all";
  EXPECT_EQ(ArDefinePackage("none.srf", 1), 0) << "defined with no scope";
  EXPECT_EQ(ArShareRefCount(AR_SHARE_SURF, "*##SHARED##*"), 1);
  EXPECT_EQ(model.vertices[2].position.y, 1.0f);
  ArShareFreeSurf(&model);
  EXPECT_EQ(ArPopPackageScope(), 0) << "nothing left to pop";
  ASSERT_EQ(ArPushPackageScope(), 1);  // for TearDown
}

}  // namespace
