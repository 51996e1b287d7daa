// The stand-in's command line: modes, the headless options, and the words it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver/options.h"

namespace {

// Holds what one parse produced: the return code, the options struct it filled and the error text
// copied out of the buffer, so each call leaves its own copy to check.
struct Parsed {
  PfParseResult result;
  PfSaverOptions options;
  std::string error;
};

// Builds a command line the way a process would receive it and parses it; env is passed through as
// the environment's window id text, and nullptr means no such variable was set.
Parsed Parse(std::vector<const char*> words, const char* env = nullptr) {
  std::vector<char*> argv;
  // Fills argv[0] with a program name so the words under test start at index 1, as they do in a
  // real command line.
  argv.push_back(const_cast<char*>("contrail"));
  for (const char* word : words) argv.push_back(const_cast<char*>(word));
  Parsed parsed;
  // The buffer starts as "untouched", so a message printed after a failed RUN assertion shows
  // whether the parser wrote any error at all.
  char error[256] = "untouched";
  parsed.result = PfParseSaverOptions(static_cast<int>(argv.size()), argv.data(), env,
                                      &parsed.options, error, sizeof error);
  parsed.error = error;
  return parsed;
}

// Rebuilds the words for failure messages with a space before each, e.g. {"-p", "0"} gives " -p
// 0", so a message reads "name: -p 0".
std::string Join(const std::vector<const char*>& words) {
  std::string text;
  for (const char* word : words) text += std::string(" ") + word;
  return text;
}

TEST(SaverOptions, SelectsTheMode) {
  struct Row {
    const char* name;
    std::vector<const char*> words;
    const char* env;
    PfSaverMode mode;
    // Zero when no window id was given on the command line or by the environment.
    unsigned long windowId;
    // Per the rows, true for the mode words and for an environment id alone, but false for the
    // default, -c, -a and the headless forms, including --dump and --record.
    bool modeGiven;
  } rows[] = {
      {"nothing: full screen", {}, nullptr, PF_SAVER_FULL_SCREEN, 0, false},
      {"-s", {"-s"}, nullptr, PF_SAVER_FULL_SCREEN, 0, true},
      {"-p hex", {"-p", "0x1e00007"}, nullptr, PF_SAVER_PREVIEW, 0x1e00007, true},
      {"-p decimal", {"-p", "31457287"}, nullptr, PF_SAVER_PREVIEW, 31457287, true},
      {"-c", {"-c"}, nullptr, PF_SAVER_CONFIGURE, 0, false},
      {"-a", {"-a"}, nullptr, PF_SAVER_PASSWORD, 0, false},
      {"-window", {"-window"}, nullptr, PF_SAVER_WINDOW, 0, true},
      {"-root", {"-root"}, nullptr, PF_SAVER_ROOT, 0, true},
      {"-root with xscreensaver's window", {"-root"}, "0x400001", PF_SAVER_ROOT, 0x400001, true},
      {"xscreensaver's window alone", {}, "0x400001", PF_SAVER_ROOT, 0x400001, true},
      {"-window wins over the environment", {"-window"}, "0x400001", PF_SAVER_WINDOW, 0, true},
      {"-window-id", {"-window-id", "0x2a"}, "0x400001", PF_SAVER_WINDOW_ID, 0x2a, true},
      {"the last mode wins", {"-window", "-s"}, nullptr, PF_SAVER_FULL_SCREEN, 0, true},
      {"--headless", {"--headless"}, "0x400001", PF_SAVER_HEADLESS, 0, false},
      {"--dump implies headless", {"--dump", "out"}, nullptr, PF_SAVER_HEADLESS, 0, false},
      {"--record implies headless", {"--record=a.gif"}, nullptr, PF_SAVER_HEADLESS, 0, false},
      {"--frames alone does not", {"--frames", "3"}, nullptr, PF_SAVER_FULL_SCREEN, 0, false},
      // xscreensaver 6 passes every option with two dashes.
      {"--root", {"--root"}, "0x400001", PF_SAVER_ROOT, 0x400001, true},
      {"--window", {"--window"}, nullptr, PF_SAVER_WINDOW, 0, true},
      {"--window-id decimal", {"--window-id", "4194305"}, nullptr, PF_SAVER_WINDOW_ID, 0x400001, true},
      {"--window-id=hex", {"--window-id=0X400001"}, nullptr, PF_SAVER_WINDOW_ID, 0x400001, true},
      {"a leading zero is not octal", {"-window-id", "010"}, nullptr, PF_SAVER_WINDOW_ID, 10, true},
      {"--s", {"--s"}, nullptr, PF_SAVER_FULL_SCREEN, 0, true},
      {"-headless", {"-headless"}, nullptr, PF_SAVER_HEADLESS, 0, false},
  };
  // ASSERT rather than EXPECT: if a row does not parse, its fields are meaningless, so the test
  // stops at the first such row.
  for (const Row& row : rows) {
    Parsed got = Parse(row.words, row.env);
    ASSERT_EQ(got.result, PF_PARSE_RUN) << row.name << ":" << Join(row.words) << ": " << got.error;
    EXPECT_EQ(got.options.mode, row.mode) << row.name << ":" << Join(row.words);
    EXPECT_EQ(got.options.windowId, row.windowId) << row.name << ":" << Join(row.words);
    EXPECT_EQ(got.options.modeGiven, row.modeGiven) << row.name << ":" << Join(row.words);
  }
}

// One long command line sets every value option at once, in both "--name value" and "--name=value"
// forms.
TEST(SaverOptions, ReadsValues) {
  Parsed got = Parse({"--headless", "--size", "641x481", "--frames", "40", "--seconds=2.5",
                      "--dump", "out/frames", "--every", "3", "--data", "/srv/show", "--bpp",
                      "8"});
  ASSERT_EQ(got.result, PF_PARSE_RUN) << got.error;
  EXPECT_EQ(got.options.width, 641);
  EXPECT_EQ(got.options.height, 481);
  EXPECT_EQ(got.options.frames, 40);
  EXPECT_DOUBLE_EQ(got.options.seconds, 2.5);
  EXPECT_STREQ(got.options.dumpDir, "out/frames");
  EXPECT_EQ(got.options.every, 3);
  EXPECT_STREQ(got.options.dataDir, "/srv/show");
  EXPECT_EQ(got.options.bpp, 8);

  // A geometry with an offset selects window mode on its own and fills width, height and the
  // position: "320x200+10+20" gives 320, 200, 10 and 20.
  got = Parse({"-geometry", "320x200+10+20"});
  ASSERT_EQ(got.result, PF_PARSE_RUN) << got.error;
  EXPECT_EQ(got.options.mode, PF_SAVER_WINDOW);
  EXPECT_EQ(got.options.width, 320);
  EXPECT_EQ(got.options.height, 200);
  EXPECT_EQ(got.options.x, 10);
  EXPECT_EQ(got.options.y, 20);

  // What every hack takes.
  got = Parse({"-root", "-fps", "--delay", "16666", "-display", ":7", "-install", "--visual",
               "TrueColor", "-no-scale"});
  ASSERT_EQ(got.result, PF_PARSE_RUN) << got.error;
  EXPECT_TRUE(got.options.showFps);
  EXPECT_EQ(got.options.delayUs, 16666);
  EXPECT_STREQ(got.options.displayName, ":7");
  EXPECT_FALSE(got.options.scale);
  // A geometry value may begin with "=", which the parser skips before reading the size.
  got = Parse({"--geometry", "=640x480"});
  ASSERT_EQ(got.result, PF_PARSE_RUN) << got.error;
  EXPECT_EQ(got.options.width, 640);
  EXPECT_EQ(got.options.height, 480);
  // Defaults with no words: the delay of 50000 microseconds is 1 / 20 of a second, so 20 frames a
  // second.
  got = Parse({});
  EXPECT_FALSE(got.options.showFps);
  EXPECT_EQ(got.options.delayUs, 50000) << "20 frames a second";
  EXPECT_TRUE(got.options.scale);

  // Help is returned even after a mode word, so a help word wins over anything already parsed.
  EXPECT_EQ(Parse({"-window", "--help"}).result, PF_PARSE_HELP);
  EXPECT_EQ(Parse({"-h"}).result, PF_PARSE_HELP);
}

// Every bad command line must be refused with PF_PARSE_ERROR and a message that names the
// offending word and holds no newline.
TEST(SaverOptions, RefusesBadWordsWithOneLine) {
  struct Row {
    const char* name;
    std::vector<const char*> words;
    const char* env;
    // Matched as a substring, so the message may add text around it; "\"-\"" requires the lone
    // dash to be quoted.
    const char* mentions;  // a part of the message
  } rows[] = {
      {"unknown option", {"--fast"}, nullptr, "--fast"},
      {"missing value", {"--frames"}, nullptr, "--frames"},
      {"window id not a number", {"-window-id", "abc"}, nullptr, "abc"},
      {"window id zero", {"-p", "0"}, nullptr, "-p"},
      {"window id with junk", {"-p", "0x12zz"}, nullptr, "0x12zz"},
      {"negative window id", {"-window-id", "-5"}, nullptr, "-5"},
      {"unreadable environment id", {}, "none", "XSCREENSAVER_WINDOW"},
      {"size without x", {"--size", "800"}, nullptr, "800"},
      {"size zero", {"--size", "0x600"}, nullptr, "0x600"},
      {"size with position", {"--size", "8x6+1+1"}, nullptr, "8x6+1+1"},
      {"geometry bad", {"-geometry", "wide"}, nullptr, "wide"},
      {"frames zero", {"--frames", "0"}, nullptr, "--frames"},
      {"frames junk", {"--frames", "12a"}, nullptr, "12a"},
      {"seconds negative", {"--seconds", "-1"}, nullptr, "--seconds"},
      {"seconds junk", {"--seconds", "fast"}, nullptr, "fast"},
      {"every zero", {"--every", "0"}, nullptr, "--every"},
      {"bpp 24", {"--bpp", "24"}, nullptr, "--bpp"},
      {"record avi", {"--record", "show.avi"}, nullptr, "show.avi"},
      {"headless and window", {"--headless", "-window"}, nullptr, "-window"},
      {"dump and root", {"-root", "--dump", "d"}, nullptr, "--dump"},
      {"delay below 100 a second", {"-delay", "9999"}, nullptr, "-delay"},
      {"delay junk", {"-delay", "fast"}, nullptr, "fast"},
      {"display empty", {"-display", ""}, nullptr, "-display"},
      {"a word without a dash", {"window"}, nullptr, "window"},
      {"a dash alone", {"-"}, nullptr, "\"-\""},
      {"visual without a value", {"-visual"}, nullptr, "--visual"},
  };
  for (const Row& row : rows) {
    Parsed got = Parse(row.words, row.env);
    EXPECT_EQ(got.result, PF_PARSE_ERROR) << row.name << ":" << Join(row.words);
    // std::string::find returns npos when the fragment is absent, which fails the check and prints
    // the whole message.
    EXPECT_NE(got.error.find(row.mentions), std::string::npos)
        << row.name << ":" << Join(row.words) << ": message \"" << got.error << "\"";
    // No '\n' anywhere, not even a trailing one, so the message stays a single line.
    EXPECT_EQ(got.error.find('\n'), std::string::npos) << row.name << ": one line";
  }
}

}  // namespace
