// contrail --snapshot as a user runs it: a still of the built-in show at a time of its
// cycle, in each file format, at the asked size; the aircraft where the fast renderer
// draws it in the same frame; and one-line errors that leave no file behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

int Big16(const std::string& b, size_t at) { return (uint8_t(b[at]) << 8) | uint8_t(b[at + 1]); }

TEST(Snapshot, WritesTheAskedFormatAndSize) {
  const std::string dir = MakeOutDir("snapshot_formats");
  ASSERT_FALSE(dir.empty());
  std::string err;
  const std::string tiff = dir + "/still.tiff";
  ASSERT_EQ(RunContrail({"--snapshot", tiff, "--at", "12.5", "--size", "1920x1080"}, &err), 0) << err;
  const std::string bytes = ReadFile(tiff);
  EXPECT_EQ(bytes.size(), 512u + 1920u * 1080u * 3u);
  ASSERT_GE(bytes.size(), 512u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("MM\0*", 4));
  EXPECT_EQ(Big16(bytes, 10 + 12 + 8), 1920) << "ImageWidth";
  EXPECT_EQ(Big16(bytes, 10 + 24 + 8), 1080) << "ImageLength";
  if (system("command -v identify >/dev/null 2>&1") == 0) {
    const std::string cmd = "identify -format '%wx%h' '" + tiff + "' > '" + dir + "/identify.txt'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFile(dir + "/identify.txt"), "1920x1080");
  }

  ASSERT_EQ(RunContrail({"--snapshot", dir + "/still.bmp", "--at", "3", "--size", "64x48"}, &err), 0) << err;
  EXPECT_EQ(ReadFile(dir + "/still.bmp").substr(0, 2), "BM");
  EXPECT_EQ(ReadFile(dir + "/still.bmp").size(), 54u + 64u * 3u * 48u);
  ASSERT_EQ(RunContrail({"--snapshot", dir + "/still.ppm", "--at", "3", "--size", "64x48"}, &err), 0) << err;
  EXPECT_EQ(ReadFile(dir + "/still.ppm").substr(0, 13), "P6\n64 48\n255\n");
  ASSERT_EQ(RunContrail({"--snapshot", dir + "/still.PNG", "--at", "3", "--size=64x48"}, &err), 0) << err;
  Image png;
  ASSERT_TRUE(ReadPng(dir + "/still.PNG", &png));
  EXPECT_EQ(png.width, 64);
  EXPECT_EQ(png.height, 48);
  // The files and nothing else: no temporary left beside them.
  std::vector<std::string> names = DirEntries(dir);
  names.erase(std::remove(names.begin(), names.end(), "identify.txt"), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"still.PNG", "still.bmp", "still.ppm", "still.tiff"}));
}

// The first animation, 10 s in: the aircraft's red body and wings, the sky and the
// runway, as the fast renderer draws frame 201 (10 s at 20 frames a second) and as the
// still shows them at the same size. Lighting differs between the two renderers; the
// places must not.
TEST(Snapshot, AircraftWhereTheFastRendererDrawsIt) {
  const std::string dir = MakeOutDir("snapshot_compare");
  ASSERT_FALSE(dir.empty());
  std::string err;
  ASSERT_EQ(RunContrail({"--headless", "--size", "800x600", "--frames", "201", "--every", "200", "--dump", dir + "/fast"}, &err), 0)
      << err;
  ASSERT_EQ(RunContrail({"--snapshot", dir + "/still.png", "--at", "10", "--size", "800x600"}, &err), 0) << err;
  Image fast, still;
  ASSERT_TRUE(ReadPng(dir + "/fast/frame_00002.png", &fast));
  ASSERT_TRUE(ReadPng(dir + "/still.png", &still));
  auto red = [](Rgb p) { return p.r > 100 && p.r > p.g + 50 && p.r > p.b + 50; };
  const Coverage a = Cover(fast, red), b = Cover(still, red);
  ASSERT_GT(a.count, 1000) << "the aircraft is in the fast frame";
  EXPECT_NEAR(double(b.count), double(a.count), 0.1 * double(a.count));
  EXPECT_NEAR(b.left, a.left, 5);
  EXPECT_NEAR(b.right, a.right, 5);
  EXPECT_NEAR(b.top, a.top, 5);
  EXPECT_NEAR(b.bottom, a.bottom, 5);
  // The backdrop's sky ends at the same row, and the airfield picture's asphalt (dark
  // grey; far away some small grey details share it) covers about as much.
  auto sky = [](Rgb p) { return p.r > 200 && p.g > 150 && p.g < 200 && p.b > 120 && p.b < 170; };
  auto asphalt = [](Rgb p) { return p.r >= 50 && p.r <= 70 && p.r == p.g && p.b >= 60 && p.b <= 72; };
  const Coverage skyFast = Cover(fast, sky), skyStill = Cover(still, sky);
  ASSERT_GT(skyFast.count, 10000) << "sky in the fast frame";
  EXPECT_NEAR(double(skyStill.count), double(skyFast.count), 0.05 * double(skyFast.count));
  EXPECT_NEAR(skyStill.bottom, skyFast.bottom, 5);
  const Coverage asphaltFast = Cover(fast, asphalt), asphaltStill = Cover(still, asphalt);
  ASSERT_GT(asphaltFast.count, 10000) << "runway in the fast frame";
  EXPECT_NEAR(double(asphaltStill.count), double(asphaltFast.count), 0.15 * double(asphaltFast.count));
}

TEST(Snapshot, BadRequestsFailWithOneLineAndLeaveNothing) {
  const std::string dir = MakeOutDir("snapshot_errors");
  ASSERT_FALSE(dir.empty());
  const std::string ppm = dir + "/x.ppm";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--snapshot", dir + "/x.jpg", "--at", "1"}, "must end in .tif, .tiff, .bmp, .ppm or .png"},
      {{"--snapshot", dir + "/x", "--at", "1"}, "must end in"},
      {{"--snapshot", ppm, "--at", "-1"}, "--at: \"-1\" is not a time"},
      {{"--snapshot", ppm, "--at", "soon"}, "--at: \"soon\" is not a time"},
      {{"--snapshot", ppm}, "--snapshot needs --at SECONDS"},
      {{"--at", "2"}, "--at needs --snapshot FILE"},
      {{"--snapshot", ppm, "--at", "1", "--size", "0x10"}, "--size"},
      {{"--snapshot", ppm, "--at", "1", "--size", "16384x16384"}, "more than a still can hold"},
      {{"--snapshot", ppm, "--at", "1", "-window"}, "cannot be combined with -window"},
      {{"--snapshot", ppm, "--at", "1", "-delay", "20000"}, "cannot be combined with -delay"},
      {{"--snapshot", ppm, "--at", "100000"}, "past the end of the show's cycle"},
      {{"--snapshot", dir + "/missing/x.ppm", "--at", "1"}, "cannot write"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(RunContrail(c.args, &err), 2) << c.args[c.args.size() - 1] << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\", got " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // A show that does not load: a failure while running, said once, with its reason.
  const std::string empty = MakeOutDir("snapshot_no_show");
  std::string err;
  EXPECT_EQ(RunContrail({"--snapshot", ppm, "--at", "1", "--data", empty}, &err), 1) << err;
  EXPECT_NE(err.find("LOAD ERROR : "), std::string::npos) << err;
  EXPECT_NE(err.find("/zero_a1.mpa cannot be opened"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_TRUE(DirEntries(dir).empty()) << "a failed still leaves no file";
}

}  // namespace
