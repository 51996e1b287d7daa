// Word splitting, keyword matching and upper-casing: the rules every loader's line parsing
// rests on (quotes, line-end debris, the word limit, prefix matching in table order).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files.h"

namespace {

// "[a|b|c]": the words as the splitter left them.
std::string Joined(const std::vector<std::string>& words) {
  // The separator goes before every word but the first, so {"a", "b"} reads "[a|b]", and a
  // mismatch shows word boundaries.
  std::string out = "[";
  for (size_t i = 0; i < words.size(); i++) out += (i ? "|" : "") + words[i];
  return out + "]";
}

// One line given to the splitter and the words it must yield, in order.
struct SplitCase {
  const char* name;
  const char* line;
  std::vector<std::string> wanted;
};

TEST(SplitWords, Cases) {
  const SplitCase cases[] = {
      {"only blanks and a newline", " \t  \t\n", {}},
      {"keyword and numbers ending in CR LF", "V 1 2 3\r\n", {"V", "1", "2", "3"}},
      {"leading blanks, tabs between, trailing spaces", "\t  PST\t1  2   \n", {"PST", "1", "2"}},
      {"trailing tab and bytes above 0x7E dropped", "COL 3\t\x80\xff", {"COL", "3"}},
      {"quoted pair then a third word", "\"two words\" third", {"two words", "third"}},
      {"empty quotes", "\"\"", {""}},
      {"closing quote followed by letters", "\"ab\"cd ef", {"ab", "cd", "ef"}},
      {"unclosed quote takes the rest", "FIL \"my file.srf\n", {"FIL", "my file.srf"}},
      {"quote inside a word is ordinary", "a\"b c", {"a\"b", "c"}},
  };
  for (const SplitCase& c : cases) {
    // The splitter is handed a writable buffer and its words point into that buffer (see words[14]
    // + 4 below), so each case gets its own copy of the line.
    std::string line = c.line;
    char* words[16];
    // Presetting every slot, and the count to -1, makes any slot or count the splitter forgets to
    // write show up as a failure.
    for (char*& w : words) w = const_cast<char*>("unset");
    int count = -1;
    // Fifteen words fit in sixteen slots: the extra slot holds the null stored after the last
    // word.
    DzSplitWords(&count, words, 15, line.data());
    std::vector<std::string> got;
    // Reading stops at 15 as well, so a wrong count cannot run past the array.
    for (int i = 0; i < count && i < 15; i++) got.push_back(words[i]);
    EXPECT_EQ(Joined(got), Joined(c.wanted)) << c.name << ", given '" << c.line << "'";
    // The null check runs only for a count within 0..15, so a bad count cannot index outside
    // words.
    if (count >= 0 && count <= 15) {
      EXPECT_EQ(words[count], nullptr) << c.name;
    }
  }
}

TEST(SplitWords, StopsAtMaxAndLeavesTheRestUnsplit) {
  std::string line;
  // Twenty words "w0 " to "w19 ", so with a limit of 15 five are left over.
  for (int i = 0; i < 20; i++) line += "w" + std::to_string(i) + " ";
  char* words[16];
  int count = 0;
  DzSplitWords(&count, words, 15, line.data());
  ASSERT_EQ(count, 15);
  EXPECT_STREQ(words[0], "w0");
  EXPECT_STREQ(words[14], "w14");
  EXPECT_EQ(words[15], nullptr);
  // The text after the last stored word is untouched.
  EXPECT_STREQ(words[14] + 4, "w15 w16 w17 w18 w19 ");

  char* none[1] = {const_cast<char*>("unset")};
  std::string other = "A B";
  // With a limit of 0 the splitter still stores the terminating null and reports no words.
  DzSplitWords(&count, none, 0, other.data());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(none[0], nullptr);
}

struct MatchCase {
  const char* name;
  const char* const* table;
  const char* word;
  int wantedResult, wantedIndex;
};

TEST(MatchKeyword, PrefixInTableOrder) {
  static const char* const pict[] = {"PST", "PLL", "LSQ", "PLG", "ENDPICT", "REM", nullptr};
  static const char* const model[] = {"V", "F", "END", nullptr};
  static const char* const longFirst[] = {"BLK", "EBK", "B", "E", nullptr};
  static const char* const shortFirst[] = {"B", "BLK", nullptr};
  // A keyword matches when it begins the word, and the first such keyword in table order wins:
  // "BL" is not begun by "BLK" or "EBK", so "B" at index 2 takes it. A failed match expects index
  // 0.
  const MatchCase cases[] = {
      {"exact keyword", pict, "ENDPICT", 1, 4},
      {"word longer than keyword", model, "VERTEX", 1, 0},
      {"END prefix of ENDX", model, "ENDX", 1, 2},
      {"word shorter than keyword", pict, "END", 0, 0},
      {"empty word", model, "", 0, 0},
      {"case matters", pict, "rem", 0, 0},
      {"no keyword begins it", model, "XYZ", 0, 0},
      {"longer keyword listed first wins", longFirst, "BLK", 1, 0},
      {"shorter keyword takes the rest", longFirst, "BL", 1, 2},
      {"EBK before E", longFirst, "EBK1", 1, 1},
      {"shorter keyword listed first wins", shortFirst, "BLK", 1, 0},
  };
  for (const MatchCase& c : cases) {
    // The index starts at -1 so the failed cases prove it is written as 0.
    int index = -1;
    int result = DzMatchKeyword(&index, c.word, c.table);
    EXPECT_EQ(result, c.wantedResult) << c.name << ", given '" << c.word << "'";
    EXPECT_EQ(index, c.wantedIndex) << c.name << ", given '" << c.word << "'";
  }
}

TEST(UpperCase, OnlyLowerCaseLettersChange) {
  // '`' and '{' sit just below 'a' and just above 'z'; "\xe9" is above 0x7E; all three must stay
  // as they are.
  char text[] = "surf `az{ 1.0 Mixed\xe9";
  DzUpperCase(text);
  EXPECT_STREQ(text, "SURF `AZ{ 1.0 MIXED\xe9");
}

TEST(WordNumbers, LeadingNumbersSaturationAndCoordinateLimits) {
  struct Case {
    const char* word;
    int integer;
    int coordinateOk;
    float coordinate;
  };
  // The integer is read from the leading number only: "42abc" gives 42, "-7.9" gives -7, and "1e9"
  // gives 1 though its coordinate is 1e9, which is still accepted. Non-finite "nan" and "inf" are
  // refused as coordinates.
  const Case cases[] = {
      {"42abc", 42, 1, 42},
      {"abc", 0, 1, 0},
      {"-7.9", -7, 1, -7.9f},
      {"99999999999", 2147483647, 0, 0},  // an integer saturates; a coordinate fails past 1e9
      {"-99999999999", -2147483647 - 1, 0, 0},
      {"1e9", 1, 1, 1e9f},
      {"nan", 0, 0, 0},
      {"inf", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DzWordInt(c.word), c.integer) << c.word;
    // The value starts at -1 and is compared only when the coordinate is accepted.
    float value = -1;
    EXPECT_EQ(DzWordCoordinate(&value, c.word), c.coordinateOk) << c.word;
    if (c.coordinateOk) {
      EXPECT_FLOAT_EQ(value, c.coordinate) << c.word;
    }
  }
}

}  // namespace
