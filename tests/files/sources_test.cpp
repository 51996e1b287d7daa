// Line sources: reading a stream and a list of lines, the end of each, cut entries, and
// nested sources where the outer reader continues after the inner one is popped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"

namespace {

// A temporary stream holding text, positioned at its start.
FILE* StreamOf(const char* text) {
  FILE* file = tmpfile();
  if (file) {
    fputs(text, file);
    rewind(file);
  }
  return file;
}

TEST(LineSource, StreamLinesKeepNewlinesAndComeInPieces) {
  FILE* file = StreamOf("one\ntwo two two\nlast");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DzPushSource(), 1);
  DzSetSourceFile(file);
  char buffer[8];
  const char* wanted[] = {"one\n", "two two", " two\n", "last"};
  for (const char* line : wanted) {
    ASSERT_EQ(DzReadLine(buffer, sizeof buffer), buffer) << "wanted '" << line << "'";
    EXPECT_STREQ(buffer, line);
  }
  EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr);
  DzPopSource();
  fclose(file);
}

TEST(LineSource, ListLines) {
  char buffer[5];
  struct {
    const char* name;
    const char* lines[3];
    const char* wanted[3];  // lines read before the end, in order
  } cases[] = {
      {"two lines", {"ab", "cd", nullptr}, {"ab", "cd", nullptr}},
      {"first entry null", {nullptr}, {nullptr}},
      {"long entry cut, next entry whole", {"0123456789", "next", nullptr}, {"0123", "next", nullptr}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(DzPushSource(), 1);
    DzSetSourceLines(c.lines);
    for (const char* line : c.wanted) {
      if (!line) break;
      EXPECT_EQ(DzReadLine(buffer, sizeof buffer), buffer) << c.name << ", wanted '" << line << "'";
      EXPECT_STREQ(buffer, line) << c.name;
    }
    // The end is 0 with an empty buffer, and stays the end.
    for (int i = 0; i < 2; i++) {
      strcpy(buffer, "junk");
      EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr) << c.name;
      EXPECT_STREQ(buffer, "") << c.name;
    }
    DzPopSource();
  }
}

TEST(LineSource, InnerSourcesLeaveTheOuterOneWhereItStopped) {
  FILE* file = StreamOf("A1\nA2\n");
  ASSERT_NE(file, nullptr);
  static const char* const middle[] = {"B1", "B2", nullptr};
  static const char* const inner[] = {"C1", nullptr};
  char buffer[16];

  ASSERT_EQ(DzPushSource(), 1);
  DzSetSourceFile(file);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "A1\n");

  ASSERT_EQ(DzPushSource(), 1);
  DzSetSourceLines(middle);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "B1");

  ASSERT_EQ(DzPushSource(), 1);
  EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr) << "a pushed element reads nothing yet";
  DzSetSourceLines(inner);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "C1");
  EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr);
  DzPopSource();

  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "B2");
  DzPopSource();

  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "A2\n");
  EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr);
  DzPopSource();
  fclose(file);

  // With everything popped, the bottom element ends at once and takes no source.
  EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr);
  DzSetSourceLines(inner);
  EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr);
  DzPopSource();
  EXPECT_EQ(DzReadLine(buffer, sizeof buffer), nullptr);
}

}  // namespace

namespace {

TEST(LineSource, OpenedFileTakesThePathRuleAndFailsWithNothingPushed) {
  std::string path = CONTRAIL_TEST_DATA "/pict/marks.pct";
  for (char& c : path)
    if (c == '/') c = '\\';
  char buffer[16];
  char directory[256];
  FILE* file = DzOpenSource(path.c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "PICT2 marks: an");
  // Lines pushed over the file name their files relative to the file's directory.
  static const char* const inline_[] = {"x", nullptr};
  ASSERT_EQ(DzPushSourceLines(inline_), 1);
  DzSourceDirectory(directory);
  EXPECT_EQ(std::string(directory), CONTRAIL_TEST_DATA "/pict/");
  DzPopSource();
  DzCloseSource(file);
  DzSourceDirectory(directory);
  EXPECT_STREQ(directory, "");
  EXPECT_EQ(DzSourceKind(), 0);

  EXPECT_EQ(DzOpenSource(CONTRAIL_TEST_DATA "/pict/no_such.pct"), nullptr);
  EXPECT_EQ(DzOpenSource(std::string(300, 'a').c_str()), nullptr);
  EXPECT_EQ(DzSourceKind(), 0);
}

}  // namespace
