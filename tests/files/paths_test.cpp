// The path rule and path splitting: worked examples, in-place use, and the limits on how
// many bytes each writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/files.h"

namespace {

// Each case pairs an input with the exact text DzNormalizePath must produce; the name only labels
// failure messages.
struct NormalizeCase {
  const char* name;
  const char* given;
  const char* wanted;
};

TEST(NormalizePath, Cases) {
  // Together the cases fix the rule: backslashes and colons become slashes, except a colon at
  // index 1 and a path opening with two backslashes, which stays as given.
  const NormalizeCase cases[] = {
      {"drive and backslashes", "C:\\dir\\file.srf", "C:/dir/file.srf"},
      {"colon as separator", "dir:sub", "dir/sub"},
      {"network name unchanged", "\\\\server\\x", "\\\\server\\x"},
      {"only the colon at index 1 stays", "a:b:c", "a:b/c"},
      {"colon at index 0", ":x\\y", "/x/y"},
      {"one leading backslash", "\\a", "/a"},
      {"empty", "", ""},
  };
  for (const NormalizeCase& c : cases) {
    char out[64];
    DzNormalizePath(out, c.given);
    EXPECT_STREQ(out, c.wanted) << c.name << ", given '" << c.given << "'";
    // Each case runs again with one buffer as both source and destination, so the rewrite must
    // hold up while it overwrites its own input.
    char inPlace[64];
    strcpy(inPlace, c.given);
    DzNormalizePath(inPlace, inPlace);
    EXPECT_STREQ(inPlace, c.wanted) << c.name << " (in place), given '" << c.given << "'";
  }
}

TEST(NormalizePath, WritesNoMoreThanTheSourceLength) {
  const char* source = "a\\b:c";
  char out[16];
  // Filling with '#' marks every byte the call leaves untouched.
  memset(out, '#', sizeof out);
  DzNormalizePath(out, source);
  EXPECT_STREQ(out, "a/b/c");
  // The source "a\\b:c" has 5 characters, so bytes 6 to 15 must still be '#': only the text and
  // its terminator are written.
  for (size_t i = strlen(source) + 1; i < sizeof out; i++) EXPECT_EQ(out[i], '#') << "byte " << i;
}

struct SplitPathCase {
  const char* name;
  const char* path;
  const char* wantedDirectory;
  const char* wantedName;
};

TEST(SplitPath, Cases) {
  // The split falls after the last slash, backslash or colon, and the separator stays with the
  // directory, as "dir/sub:name" gives "dir/sub:".
  const SplitPathCase cases[] = {
      {"drive, directory and name", "C:\\a\\b.txt", "C:\\a\\", "b.txt"},
      {"drive and name", "C:b.txt", "C:", "b.txt"},
      {"name only", "b.txt", "", "b.txt"},
      {"mixed separators, last wins", "dir/sub:name", "dir/sub:", "name"},
      {"directory only", "a/", "a/", ""},
      {"drive only", "C:", "C:", ""},
      {"empty", "", "", ""},
  };
  for (const SplitPathCase& c : cases) {
    // The "junk" prefills show that an empty part is written as an empty string, not left as it
    // was.
    char directory[256] = "junk", name[256] = "junk";
    EXPECT_EQ(DzSplitPath(directory, name, c.path), 1) << c.name;
    EXPECT_STREQ(directory, c.wantedDirectory) << c.name << ", given '" << c.path << "'";
    EXPECT_STREQ(name, c.wantedName) << c.name << ", given '" << c.path << "'";
  }

  // The outputs may be the path's own buffer: the split works on a copy.
  char path[256] = "C:\\a\\b.txt", name[256];
  DzSplitPath(path, name, path);
  EXPECT_STREQ(path, "C:\\a\\");
  EXPECT_STREQ(name, "b.txt");
}

// A path longer than 255 characters is cut to 255 before splitting, so neither 256-byte
// output can overflow.
TEST(SplitPath, LongPathStaysInsideTheBuffers) {
  // The path is 2 + 298 = 300 characters; cut to 255, it leaves "d/" and 253 x's for the name.
  std::string longPath = "d/" + std::string(298, 'x');
  char directory[300], name[300];
  memset(directory, '#', sizeof directory);
  memset(name, '#', sizeof name);
  DzSplitPath(directory, name, longPath.c_str());
  EXPECT_STREQ(directory, "d/");
  EXPECT_EQ(std::string(name), std::string(253, 'x'));
  // An output holds at most 255 characters and a terminator, so every byte from index 256 on must
  // stay '#'.
  for (size_t i = 256; i < sizeof name; i++) {
    EXPECT_EQ(name[i], '#') << "name byte " << i;
    EXPECT_EQ(directory[i], '#') << "directory byte " << i;
  }
}

}  // namespace
