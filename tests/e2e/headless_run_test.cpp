// The program run headless as a user would: the frames it writes for a missing show,
// determinism across runs, and the command line's errors.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

std::string FreshDir(const std::string& name) {
  std::string dir = std::string(CONTRAIL_OUT_DIR) + "/" + name;
  mkdir(CONTRAIL_OUT_DIR, 0755);
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
  return dir;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsGreen(Rgb c) { return c.r == 0 && c.g >= 248 && c.b == 0; }

// A headless run is for its frames: it writes them, says on the error stream which file
// failed and why, and ends with status 1.
TEST(HeadlessRun, MissingShowWritesThreeLoadErrorFramesAndFails) {
  std::string data = FreshDir("empty_show");
  std::string dump = FreshDir("load_error_frames");
  std::string err;
  ASSERT_EQ(RunContrail({"--headless", "--data", data, "--frames", "3", "--dump", dump}, &err), 1) << err;
  EXPECT_EQ(err, "contrail: LOAD ERROR : " + data + "/zero_a1.mpa\ncontrail: " + data +
                     "/zero_a1.mpa cannot be opened: it is missing, unreadable or not a regular file\n");
  EXPECT_FALSE(Exists(dump + "/frame_00004.png"));
  for (int i = 1; i <= 3; ++i) {
    char name[32];
    snprintf(name, sizeof name, "/frame_%05d.png", i);
    Image image;
    ASSERT_TRUE(ReadPng(dump + name, &image)) << name;
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 600);
    int green = 0, other = 0, minX = 800, maxX = -1, minY = 600, maxY = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        Rgb c = image.At(x, y);
        if (IsGreen(c)) {
          ++green;
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        } else if (!(c == Rgb{0, 0, 0})) {
          ++other;
        }
      }
    EXPECT_EQ(other, 0) << name << ": pixels neither black nor pure green";
    // "LOAD ERROR : " + data + "/zero_a1.mpa", 8 pixels a character, in the text cell
    // whose bottom row is just above the reference point (64, 64).
    size_t length = 13 + data.size() + 12;
    EXPECT_GT(green, int(length) * 10);
    EXPECT_GE(minX, 64);
    EXPECT_LT(minX, 64 + 8);
    EXPECT_LE(maxX, 64 + 8 * int(length));
    EXPECT_GT(maxX, 64 + 8 * int(length - 1));
    EXPECT_GE(minY, 48);
    EXPECT_LT(maxY, 64);
  }
}

TEST(HeadlessRun, TwoRunsWriteIdenticalFrames) {
  std::string data = FreshDir("empty_show");
  std::string a = FreshDir("run_a"), b = FreshDir("run_b");
  ASSERT_EQ(RunContrail({"--headless", "--data", data, "--frames", "3", "--dump", a}), 1);
  ASSERT_EQ(RunContrail({"--headless", "--data", data, "--frames", "3", "--dump", b}), 1);
  for (const char* name : {"/frame_00001.png", "/frame_00002.png", "/frame_00003.png"}) {
    std::string first = ReadFile(a + name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_TRUE(first == ReadFile(b + name)) << name << " differs between runs";
  }
}

TEST(HeadlessRun, BadCommandLinesExitWithStatus2AndOneLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"unknown option", {"--frobnicate"}},
      {"frames without a number", {"--headless", "--frames"}},
      {"frames not a number", {"--headless", "--frames", "many"}},
      {"size malformed", {"--headless", "--size", "800by600"}},
      {"bpp other than 8 or 16", {"--headless", "--bpp", "12"}},
      {"missing data directory", {"--headless", "--frames", "1", "--data", "/nonexistent/contrail"}},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(RunContrail(c.args, &err), 2) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
  }
}

// -fps: after a second of frames, white text in a black box in the bottom-left corner,
// over the load-error screen that is otherwise black there.
TEST(HeadlessRun, FpsWritesTheRateIntoTheBottomLeftCorner) {
  std::string data = FreshDir("empty_show");
  std::string dump = FreshDir("fps_frames");
  std::string err;
  ASSERT_EQ(RunContrail({"--headless", "-fps", "--data", data, "--frames", "30", "--dump", dump}, &err), 1)
      << err;
  Image image;
  ASSERT_TRUE(ReadPng(dump + "/frame_00030.png", &image));
  int white = 0, whiteElsewhere = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (!(image.At(x, y) == Rgb{255, 255, 255})) continue;
      (x < 200 && y >= image.height - 24 ? white : whiteElsewhere)++;
    }
  EXPECT_GT(white, 40) << "the text \"20.0 fps ...\"";
  EXPECT_EQ(whiteElsewhere, 0);
}

// A virtual window larger than the drawing is filled as a screen is: the show's first
// frame (sky above, airfield below) reaches the top and bottom rows, 4:3 in the middle
// with black bands at the sides.
TEST(HeadlessRun, LargeWindowsAreFilledToTheirHeight) {
  struct Row {
    int width, height, pictureWidth;
  } rows[] = {{1920, 1080, 1440}, {3840, 2160, 2880}};
  for (const Row& row : rows) {
    const std::string size = std::to_string(row.width) + "x" + std::to_string(row.height);
    SCOPED_TRACE(size);
    std::string dump = FreshDir("filled_" + size);
    std::string err;
    ASSERT_EQ(RunContrail({"--data", CONTRAIL_SHOW_DATA, "--size", size, "--frames", "1", "--dump", dump}, &err), 0)
        << err;
    Image image;
    ASSERT_TRUE(ReadPng(dump + "/frame_00001.png", &image));
    ASSERT_EQ(image.width, row.width);
    const int left = (row.width - row.pictureWidth) / 2, middle = row.width / 2;
    auto black = [&](int x, int y) { return image.At(x, y) == Rgb{0, 0, 0}; };
    EXPECT_FALSE(black(middle, 0)) << "the sky reaches the top row";
    EXPECT_FALSE(black(middle, row.height - 1)) << "the ground reaches the bottom row";
    EXPECT_FALSE(black(left, row.height / 2)) << "the picture's first column";
    EXPECT_TRUE(black(left - 1, row.height / 2)) << "the band left of the picture";
    EXPECT_TRUE(black(left + row.pictureWidth, row.height / 2)) << "the band right of the picture";
  }
}

// A FIFO (or any file that is not a regular file) in place of a show file fails like a
// missing file instead of holding the program in its open for good: as the animation it
// is the load error; as a model (the take-off's jet) the first animation fails on it.
// A copy of the show in a fresh folder, with a FIFO in place of the file called name.
std::string ShowWithFifo(const std::string& folder, const char* name) {
  std::string data = FreshDir(folder + name);
  const std::string fifo = data + "/" + name;
  EXPECT_EQ(system(("cp '" CONTRAIL_SHOW_DATA "'/* '" + data + "'").c_str()), 0);
  EXPECT_EQ(unlink(fifo.c_str()), 0);
  EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  return data;
}

TEST(HeadlessRun, AFifoInPlaceOfAShowFileFailsInsteadOfHanging) {
  for (const char* name : {"zero_a1.mpa", "jet.srf"}) {
    SCOPED_TRACE(name);
    const std::string data = ShowWithFifo("fifo_show_", name);
    const std::string fifo = data + "/" + name;
    std::string err;
    EXPECT_EQ(RunContrail({"--headless", "--data", data, "--frames", "2"}, &err), 1) << err;
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), "contrail: LOAD ERROR : " + data + "/zero_a1.mpa\n");
    EXPECT_NE(err.find(fifo + " cannot be opened"), std::string::npos) << err;
  }
}

// Every failure of a load reaches the error stream with its file, line and reason, the
// innermost first: here a model too large for the parse pool (200,000 faces), the SHP
// that named it, and the line after it, which the animation file then cannot read. A
// statement the loader skips is a warning, and the show still plays.
TEST(HeadlessRun, LoadFailuresSayWhereAndWhy) {
  std::string data = FreshDir("pool_full_show");
  {
    std::ofstream mpa(data + "/zero_a1.mpa");
    mpa << "MOTIONPATH\nNAM big\nOBJ\nSHP big.srf\nEOO\nEND\n";
    std::ofstream model(data + "/big.srf");
    model << "SURF\nV 0 0 0\nV 1 0 0\nV 0 1 0\n";
    for (int i = 0; i < 200000; ++i) model << "F|V 0 1 2|E\n";
    model << "E\n";
  }
  std::string err;
  EXPECT_EQ(RunContrail({"--headless", "--data", data, "--frames", "1"}, &err), 1) << err;
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(err.substr(at, end - at));
  ASSERT_EQ(lines.size(), 4u) << err;
  EXPECT_EQ(lines[0], "contrail: LOAD ERROR : " + data + "/zero_a1.mpa");
  EXPECT_EQ(lines[1].rfind("contrail: " + data + "/big.srf:", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(": the model is larger than the parse pool (16 MB) holds"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "contrail: " + data + "/zero_a1.mpa:4: SHP " + data + "/big.srf: the model does not load");
  EXPECT_EQ(lines[3], "contrail: " + data + "/zero_a1.mpa:5: EOO is no statement of an animation file");

  // The show with a zoom key before any camera in its first animation: skipped, said, played.
  std::string warned = FreshDir("warned_show");
  ASSERT_EQ(system(("cp '" CONTRAIL_SHOW_DATA "'/* '" + warned + "'").c_str()), 0);
  ASSERT_EQ(system(("sed -i '1a MAG 0 1 1' '" + warned + "/zero_a1.mpa'").c_str()), 0);
  EXPECT_EQ(RunContrail({"--headless", "--data", warned, "--frames", "1"}, &err), 0) << err;
  EXPECT_EQ(err, "contrail: " + warned + "/zero_a1.mpa:2: MAG before any camera\n");
}

// An animation that loads but cannot be prepared (four 503,000-second paths: 1.6 GB of
// frame tables) is named by its file and title with the reason, the rest of the show plays,
// and the run fails.
TEST(HeadlessRun, AnAnimationThatCannotBePreparedIsNamedAndSkipped) {
  std::string data = FreshDir("over_budget_show");
  ASSERT_EQ(system(("cp '" CONTRAIL_SHOW_DATA "'/* '" + data + "'").c_str()), 0);
  {
    std::ofstream mpa(data + "/zero_a1.mpa");
    mpa << "MOTIONPATH\nNAM \"Long haul\"\n";
    for (int i = 0; i < 4; ++i) mpa << "OBJ\nVIR\nPTH\nTIM 503000\nFWD 1\nEON\nEOO\n";
    mpa << "END\n";
  }
  std::string err;
  EXPECT_EQ(RunContrail({"--headless", "--data", data, "--frames", "2"}, &err), 1) << err;
  EXPECT_EQ(err, "contrail: cannot play " + data +
                     "/zero_a1.mpa (Long haul): its paths need more than 64 MB of frame tables\n");
}

// Runs the program headless until its error stream has said `said`, then sends SIGTERM:
// the milliseconds from the signal to its end, or -1 when it never said it (within 20 s)
// or did not end within 5 s. *status receives the exit status.
long MillisToEndAfterSigterm(const std::vector<std::string>& args, const std::string& said, int* status) {
  int errFd;
  const pid_t pid = StartContrail(args, &errFd);
  if (pid < 0) return -1;
  std::string err;
  const auto start = std::chrono::steady_clock::now();
  while (err.find(said) == std::string::npos && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    pollfd ready = {errFd, POLLIN, 0};
    char buffer[512];
    ssize_t n;
    if (poll(&ready, 1, 100) == 1 && (n = read(errFd, buffer, sizeof buffer)) > 0) err.append(buffer, size_t(n));
  }
  const bool heard = err.find(said) != std::string::npos;
  const auto signalled = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  long elapsed = -1;
  while (std::chrono::steady_clock::now() - signalled < std::chrono::seconds(5)) {
    if (waitpid(pid, status, WNOHANG) == pid) {
      elapsed = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled)
                         .count());
      break;
    }
    usleep(1000);
  }
  if (elapsed < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
  }
  close(errFd);
  return heard ? elapsed : -1;
}

// A FIFO in place of a show file (the animation, or a model it uses) holds nothing up: the
// run shows the load error until SIGTERM and then ends within a second, as any run does.
TEST(HeadlessRun, AFifoInPlaceOfAShowFileEndsSoonAfterSigterm) {
  for (const char* name : {"zero_a1.mpa", "jet.srf"}) {
    SCOPED_TRACE(name);
    const std::string data = ShowWithFifo("fifo_sigterm_", name);
    int status = 0;
    const long ms = MillisToEndAfterSigterm({"--headless", "--data", data}, "LOAD ERROR", &status);
    EXPECT_GE(ms, 0) << "no load error, or no end after SIGTERM";
    EXPECT_LT(ms, 1000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  }
}

// A data directory whose path the library's 255-character paths cannot hold is refused
// at start-up, never cut into some other path.
TEST(HeadlessRun, ADataPathTooLongIsRefused) {
  std::string data = FreshDir("long");
  while (data.size() < 300) {
    data += "/abcdefghijklmnopqrstuvwxyz0123456789";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
  }
  std::string err;
  EXPECT_EQ(RunContrail({"--headless", "--frames", "1", "--data", data}, &err), 2);
  EXPECT_NE(err.find("at most 200"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The targets of --dump and --record are tried before the first frame: a place that
// cannot be written is one line and exit 2, as any bad argument is, and nothing is left
// there. (A full disk and a read-only folder: tests/scripts/dump_full_disk.sh.)
TEST(HeadlessRun, DumpAndRecordTargetsAreTriedBeforeTheFirstFrame) {
  const std::string dir = FreshDir("targets");
  ASSERT_EQ(mkdir((dir + "/folder.mp4").c_str(), 0755), 0);
  { std::ofstream(dir + "/file") << "x"; }
  struct {
    const char* name;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {"recording into a missing folder", {"--record", dir + "/missing/show.mp4"}, "No such file or directory"},
      {"recording onto a folder", {"--record", dir + "/folder.mp4"}, "Is a directory"},
      {"dumping under a file", {"--dump", dir + "/file/frames"}, "Not a directory"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--frames", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string err;
    EXPECT_EQ(RunContrail(args, &err), 2) << c.name << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.name << ": " << err;
  }
  EXPECT_FALSE(Exists(dir + "/missing"));
  EXPECT_EQ(ReadFile(dir + "/file"), "x");
}

// A recording whose file cannot be written (ffmpeg stops taking frames, as on a full disk)
// ends the run at once with exit 1 and removes what was written. A stand-in ffmpeg found
// first on PATH writes a little and then fails.
TEST(HeadlessRun, ARecordingThatCannotBeWrittenEndsTheRunAndLeavesNoFile) {
  const std::string dir = FreshDir("failing_record");
  {
    std::ofstream fake(dir + "/ffmpeg");
    fake << "#!/bin/sh\nfor last; do :; done\necho partial > \"${last#file:}\"\n"
         << "head -c 100000 >/dev/null\nexit 1\n";
  }
  ASSERT_EQ(chmod((dir + "/ffmpeg").c_str(), 0755), 0);
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (dir + ":" + path).c_str(), 1);
  std::string err;
  // Far more frames than a test could wait for: only the failure ends this run in time.
  const int status = RunContrail({"--headless", "--frames", "1000000", "--record", dir + "/show.mp4"}, &err);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("ffmpeg stopped taking frames for " + dir + "/show.mp4; the run ends"), std::string::npos)
      << err;
  EXPECT_FALSE(Exists(dir + "/show.mp4")) << "the partial file is left";
}

TEST(HeadlessRun, ConfigureAndPasswordModesShowNothing) {
  EXPECT_EQ(RunContrail({"-c"}), 0);
  EXPECT_EQ(RunContrail({"-a"}), 0);
}

}  // namespace
