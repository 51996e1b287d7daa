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

namespace {

// Reports give the line the top source has reached: a stream counts physical lines (the
// pieces of a long line are one line), a list counts entries, and a list read from a file
// (a package) counts the file's lines from where it began there.
TEST(LoadFailures, NameTheFileAndLineTheSourceHasReached) {
  DzClearLoadFailures();
  FILE* file = StreamOf("first\na line longer than the buffer\nthird\n");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DzPushSource(), 1);
  DzSetSourceFile(file);
  char buffer[8];
  for (int i = 0; i < 6; ++i) ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);  // "first" and 5 pieces
  EXPECT_STREQ(buffer, "r\n");
  DzLoadFailure("second line, %s", "last piece");
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  DzLoadFailure("third line");

  static const char* const package[] = {"a", "b", "c", nullptr};
  DzSetListOrigin("show/x.mpa", 41);
  ASSERT_EQ(DzPushSourceLines(package), 1);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  DzLoadFailure("in a package");
  DzPopSource();
  // The origin is taken once: the next list is of unknown origin again.
  ASSERT_EQ(DzPushSourceLines(package), 1);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  DzLoadFailure("in a list");
  DzPopSource();
  DzPopSource();
  fclose(file);
  DzLoadFailure("with no source");
  // The stream was pushed without a name (DzOpenSource names its files): no place.
  EXPECT_EQ(std::string(DzLoadFailures()),
            "second line, last piece\nthird line\nshow/x.mpa:42: in a package\nline 1: in a list\nwith no source\n");

  DzClearLoadFailures();
  EXPECT_STREQ(DzLoadFailures(), "");
  for (int i = 0; i < 10; ++i) DzLoadFailure("record %d", i + 1);
  std::string records = DzLoadFailures();
  EXPECT_EQ(records.substr(0, 9), "record 1\n");
  EXPECT_NE(records.find("record 8\n(and 2 more)\n"), std::string::npos) << records;
  DzClearLoadFailures();
}

TEST(LoadFailures, AnOpenedFileIsNamedAndAFileThatIsNotOpenedIsReported) {
  DzClearLoadFailures();
  const std::string path = CONTRAIL_TEST_DATA "/pict/marks.pct";
  FILE* file = DzOpenSource(path.c_str());
  ASSERT_NE(file, nullptr);
  char buffer[256];
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  DzLoadFailure("here");
  EXPECT_EQ(DzOpenSource(CONTRAIL_TEST_DATA "/pict/no_such.pct"), nullptr);
  DzCloseSource(file);
  EXPECT_EQ(std::string(DzLoadFailures()),
            path + ":2: here\n" + path + ":2: " CONTRAIL_TEST_DATA "/pict/no_such.pct cannot be opened: it is missing, "
            "unreadable or not a regular file\n");
  DzClearLoadFailures();
}

// What the rest of a source can hold: each line takes one character at least (its newline).
TEST(LineSource, LinesLeftCountTheCharactersStillToRead) {
  FILE* file = StreamOf("ab\ncd\nlast");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DzPushSource(), 1);
  DzSetSourceFile(file);
  EXPECT_EQ(DzSourceLinesLeft(), 10);
  char buffer[8];
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(DzSourceLinesLeft(), 7);
  EXPECT_STREQ(DzReadLine(buffer, sizeof buffer), "cd\n") << "the count leaves the position alone";
  DzPopSource();
  fclose(file);

  static const char* const lines[] = {"ab", "", "xyz", nullptr};
  ASSERT_EQ(DzPushSourceLines(lines), 1);
  EXPECT_EQ(DzSourceLinesLeft(), 3 + 1 + 4);
  ASSERT_NE(DzReadLine(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(DzSourceLinesLeft(), 1 + 4);
  DzPopSource();
  EXPECT_EQ(DzSourceLinesLeft(), 0) << "nothing pushed";
}

}  // namespace
