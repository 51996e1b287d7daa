// contrail --export as a user runs it: the frame of the built-in show at a time of its
// cycle as an EPS page (rendered by Ghostscript when it is installed: the aircraft where
// the fast renderer draws it), a VRML 1.0 scene that a small reader accepts, and a SURF
// model that the SURF loader reads again; one-line errors that leave no file behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/support.h"
#include "surf/surf.h"

namespace {

// Lines that begin with start, and of those the ones that hold a decimal point.
size_t CountLines(const std::string& text, const std::string& start, bool withPoint = false) {
  size_t n = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.compare(0, start.size(), start) == 0 && (!withPoint || line.find('.') != std::string::npos)) ++n;
    at = end + 1;
  }
  return n;
}

// The aircraft's red body, wings and fin, lit or in shade (the salmon sky has too much
// green to count).
bool Red(Rgb p) { return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b; }

TEST(Export, EpsPageShowsTheFrame) {
  const std::string dir = MakeOutDir("export_eps");
  ASSERT_FALSE(dir.empty());
  std::string err;
  const std::string eps = dir + "/frame.eps";
  ASSERT_EQ(RunContrail({"--export", eps, "--at", "10"}, &err), 0) << err;
  const std::string text = ReadFile(eps);
  EXPECT_EQ(text.substr(0, 24), "%!PS-Adobe-2.0 EPSF-2.0\n");
  // 800 x 600 on a page 500 points wide.
  EXPECT_NE(text.find("\n%%BoundingBox: 50 215 550 590\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 27), "\n%%Trailer\n showpage\n\n end\n");
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{"frame.eps"});
  if (system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";

  // At 115.2 dots per inch a point of the 500 x 375 page is 1.6 pixels: the page is
  // rendered back at the drawing's 800 x 600.
  const std::string png = dir + "/frame.png";
  const std::string gs = "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r115.2 -sOutputFile='" + png +
                         "' '" + eps + "' > '" + dir + "/gs.txt' 2>&1";
  ASSERT_EQ(system(gs.c_str()), 0) << ReadFile(dir + "/gs.txt");
  EXPECT_EQ(ReadFile(dir + "/gs.txt"), "");
  ASSERT_EQ(RunContrail({"--headless", "--size", "800x600", "--frames", "201", "--every", "200", "--dump", dir + "/fast"},
                        &err),
            0)
      << err;
  Image page, fast;
  ASSERT_TRUE(ReadPng(png, &page));
  ASSERT_TRUE(ReadPng(dir + "/fast/frame_00002.png", &fast));
  EXPECT_EQ(page.width, 800);
  EXPECT_EQ(page.height, 600);
  const Coverage a = Cover(fast, Red), b = Cover(page, Red);
  ASSERT_GT(a.count, 1000) << "the aircraft is in the fast frame";
  EXPECT_NEAR(double(b.count), double(a.count), 0.15 * double(a.count));
  // Page points are whole numbers: up to 1.6 pixels lost at each edge, plus the stroke.
  EXPECT_NEAR(b.left, a.left, 5);
  EXPECT_NEAR(b.right, a.right, 5);
  EXPECT_NEAR(b.top, a.top, 5);
  EXPECT_NEAR(b.bottom, a.bottom, 5);
}

TEST(Export, SceneAndModelOfTheFrameReadBack) {
  const std::string dir = MakeOutDir("export_scene");
  ASSERT_FALSE(dir.empty());
  std::string err;
  ASSERT_EQ(RunContrail({"--export", dir + "/frame.wrl", "--at", "12.5"}, &err), 0) << err;
  ASSERT_EQ(RunContrail({"--export", dir + "/frame.SRF", "--at", "12.5"}, &err), 0) << err;
  EXPECT_EQ(DirEntries(dir), (std::vector<std::string>{"frame.SRF", "frame.wrl"}));

  int faceSets = 0, lineSets = 0;
  const std::string scene = ReadFile(dir + "/frame.wrl");
  EXPECT_EQ(CheckVrml(scene, &faceSets, &lineSets), "");
  EXPECT_GT(faceSets, 100) << "the aircraft and the airfield";
  EXPECT_GE(lineSets, 82) << "the ground grid";

  const std::string model = ReadFile(dir + "/frame.SRF");
  DzSurfModel loaded = {};
  ASSERT_EQ(DzLoadSurfFile(&loaded, (dir + "/frame.SRF").c_str()), 1);
  // Every face written is read, and every vertex (the VER lines with coordinates, not
  // the faces' index lines).
  EXPECT_GT(loaded.faceCount, 100);
  EXPECT_EQ(size_t(loaded.faceCount), CountLines(model, "FAC"));
  EXPECT_EQ(size_t(loaded.vertexCount), CountLines(model, "VER ", true));
  bool red = false;
  for (int f = 0; f < loaded.faceCount; ++f) red = red || (loaded.faces[f].colour.red > 150 && loaded.faces[f].colour.green < 80);
  EXPECT_TRUE(red) << "the aircraft's red faces";
  DzFreeSurf(&loaded);
}

TEST(Export, BadRequestsFailWithOneLineAndLeaveNothing) {
  const std::string dir = MakeOutDir("export_errors");
  ASSERT_FALSE(dir.empty());
  const std::string eps = dir + "/x.eps";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--export", dir + "/x.ps", "--at", "1"}, "must end in .eps, .wrl or .srf"},
      {{"--export", dir + "/x.png", "--at", "1"}, "must end in .eps, .wrl or .srf"},
      {{"--export", eps}, "--export needs --at SECONDS"},
      {{"--export", eps, "--at", "1", "--size", "640x480"}, "--export cannot be combined with --size"},
      {{"--export", eps, "--at", "1", "--snapshot", dir + "/x.png"}, "cannot be combined with --snapshot"},
      {{"--export", eps, "--at", "1", "--headless"}, "cannot be combined with --headless"},
      {{"--export", eps, "--at", "100000"}, "past the end of the show's cycle"},
      {{"--export", dir + "/missing/x.wrl", "--at", "1"}, "cannot write"},
      {{"--export", dir + "/" + std::string(250, 'x') + ".srf", "--at", "1"}, "too long a name"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(RunContrail(c.args, &err), 2) << c.args[0] << " " << c.args[1] << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\", got " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_TRUE(DirEntries(dir).empty()) << "a failed export leaves no file";
}

}  // namespace
