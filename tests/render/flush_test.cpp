// The flush (what each queued node becomes on the screen), the lit colour of shaded
// polygons, shadows, and the sky/ground backdrop; ends with a picture of a whole frame
// written as PNG for a person to look at.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "pipeline_fixture.h"

namespace {

class FlushTest : public PipelineTest {
 protected:
  void SetUp() override { Start(320, 240); }
};

const DzColor kGround = {90, 140, 60};  // green, red, blue
const DzColor kSky = {150, 90, 230};

struct Probe {
  int x, y;
  bool sky;
};

struct BackdropCase {
  const char* name;
  int pitch, bank;
  std::vector<Probe> probes;
};

class BackdropTest : public PipelineTest {
 protected:
  void SetUp() override { Start(640, 480); }
};

TEST_F(BackdropTest, SplitsTheScreenAtTheHorizon) {
  const BackdropCase cases[] = {
      {"level",
       0,
       0,
       {{320, 100, true}, {320, 400, false}, {0, 0, true}, {639, 0, true}, {0, 478, false}, {639, 479, false},
        {5, 236, true}, {5, 244, false}}},
      {"steep up fills with sky", 14564, 0, {{0, 0, true}, {320, 240, true}, {639, 479, true}}},
      {"steep down fills with ground", -14564, 0, {{0, 0, false}, {320, 240, false}, {639, 479, false}}},
      // the horizon lies 302 pixels below the centre, off the screen
      {"horizon below the screen", 0x1800, 0, {{0, 0, true}, {320, 240, true}, {639, 479, true}}},
      {"horizon above the screen", -0x1800, 0, {{0, 0, false}, {320, 240, false}, {639, 479, false}}},
      {"upside down", 0, 0x8000, {{320, 100, false}, {320, 400, true}, {0, 0, false}, {639, 479, true}}},
      // 45 degrees clockwise: the horizon runs from (80, 0) to (560, 480)
      {"banked",
       0,
       0x2000,
       {{100, 400, false}, {100, 100, false}, {0, 479, false}, {540, 80, true}, {540, 400, true}, {639, 1, true}}},
  };
  for (const BackdropCase& c : cases) {
    SetEye({{0, 0, 0}, {0, c.pitch, c.bank}});
    DzClearFrame();
    DzSetClipWindow({1, 2}, {300, 200});
    DzDrawBackdrop(kGround, kSky);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Painted(p.x, p.y, p.sky ? kSky : kGround))
          << c.name << ": pixel (" << p.x << ", " << p.y << ") wanted " << (p.sky ? "sky" : "ground");
    DzPoint2 a, b;
    DzGetClipWindow(&a, &b);
    EXPECT_TRUE(a.x == 1 && a.y == 2 && b.x == 300 && b.y == 200) << c.name << ": clip window not restored";
  }
}

// The backdrop that clears the screen itself leaves every pixel as a clear followed by the
// backdrop does, over a frame that still holds an earlier picture (so that a clear left out
// of a row the fills do not paint whole would show): horizons at every eighth of a turn of
// bank and a few pitches, off the screen, steep, and banks that put the horizon through
// the corners.
TEST_F(BackdropTest, ClearingToTheBackdropPaintsWhatAClearAndTheBackdropPaint) {
  const DzColor earlier = {250, 250, 10};
  const int pitches[] = {-15000, -0x1800, -2900, -600, 0, 1, 600, 2900, 0x1800, 15000};
  const size_t rowBytes = 640 * 2;
  auto frame = [&] {
    std::vector<unsigned char> bytes;
    for (int y = 0; y < 480; ++y) bytes.insert(bytes.end(), fb_->rows[y], fb_->rows[y] + rowBytes);
    return bytes;
  };
  int leavingCleared = 0;  // horizons whose fills leave pixels of the clear
  for (int pitch : pitches) {
    for (int bank = 0; bank < 0x10000; bank += 0x1000 + 37) {
      SetEye({{0, 0, 0}, {0, pitch, bank}});
      DzBox2({0, 0}, {639, 479}, earlier);
      DzClearScreen();
      DzDrawBackdrop(kGround, kSky);
      const std::vector<unsigned char> plain = frame();
      bool anyBlack = false;
      for (size_t i = 0; i < plain.size() && !anyBlack; i += 2) anyBlack = plain[i] == 0 && plain[i + 1] == 0;
      leavingCleared += anyBlack;
      DzBox2({0, 0}, {639, 479}, earlier);
      DzClearToBackdrop(kGround, kSky);
      const std::vector<unsigned char> cleared = frame();
      const auto differ = std::mismatch(plain.begin(), plain.end(), cleared.begin());
      if (differ.first != plain.end()) {
        const size_t at = size_t(differ.first - plain.begin()) / 2;
        ADD_FAILURE() << "pitch " << pitch << ", bank " << bank << ": pixel (" << at % 640 << ", " << at / 640
                      << ") differs from what a clear and the backdrop leave";
        return;
      }
    }
  }
  EXPECT_GT(leavingCleared, 0) << "no horizon left a pixel to the clear";
}

TEST_F(BackdropTest, HorizonSegment) {
  struct Case {
    const char* name;
    int pitch, bank;
    int want[4];
  };
  const Case cases[] = {
      {"level runs left to right", 0, 0, {320 - 16384, 240, 320 + 16384, 240}},
      {"upside down runs right to left", 0, 0x8000, {320 + 16384, 240, 320 - 16384, 240}},
      // tan(33.75 degrees) x 452.548 = 302.4 below the centre
      {"looking up moves it down", 0x1800, 0, {320 - 16384, 542, 320 + 16384, 542}},
  };
  for (const Case& c : cases) {
    SetEye({{0, 0, 0}, {0, c.pitch, c.bank}});
    int got[4];
    DzHorizonLine(got);
    EXPECT_TRUE(got[0] == c.want[0] && got[1] == c.want[1] && got[2] == c.want[2] && got[3] == c.want[3])
        << c.name << ": wanted " << c.want[0] << " " << c.want[1] << " " << c.want[2] << " " << c.want[3] << " got "
        << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
  }
}

struct ShadeCase {
  const char* name;
  DzVector light, point, normal;
  DzColor base, want;
};

TEST_F(FlushTest, ShadeColor) {
  const ShadeCase cases[] = {
      // diffuse 1, highlight 1: m = 332, s = 204, 204 + 129 = 333 clamps
      {"facing the light with a highlight", {0, 0, 0}, {0, 0, 10}, {0, 0, -1}, {100, 100, 100}, {255, 255, 255}},
      // diffuse 1, half vector at 45 degrees: no highlight, each channel x 332 / 256
      {"lit from the side", {10, 0, 10}, {0, 0, 10}, {1, 0, 0}, {100, 20, 200}, {129, 25, 255}},
      // each channel x 76 / 256
      {"zero normal: ambient only", {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {100, 200, 50}, {29, 59, 14}},
      {"light behind the surface: ambient only", {0, 0, 20}, {0, 0, 10}, {0, 0, -1}, {100, 200, 50}, {29, 59, 14}},
  };
  for (const ShadeCase& c : cases) {
    DzSetLightPosition(&c.light);
    DzColor got;
    DzShadeColor(&got, c.base, &c.point, &c.normal);
    EXPECT_TRUE(got.green == c.want.green && got.red == c.want.red && got.blue == c.want.blue)
        << c.name << ": wanted " << c.want.green << " " << c.want.red << " " << c.want.blue << " got " << got.green
        << " " << got.red << " " << got.blue;
  }
}

// A square centred on the axis at depth 10 with the light at the eye is lit white; one
// queued while shading was off keeps its own colour.
TEST_F(FlushTest, OnlyShadedPolygonsAreLit) {
  const DzVector light = {0, 0, 0};
  DzSetLightPosition(&light);
  const DzColor base = {100, 100, 100};
  const DzVector flat[4] = {{-4, -1, 10}, {-2, -1, 10}, {-2, 1, 10}, {-4, 1, 10}};
  const DzVector lit[4] = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
  DzSetShadMode(DZ_SHADE_FLAT);
  ASSERT_EQ(0, DzPolygon3(4, flat, base));
  DzSetShadMode(DZ_SHADE_LIT);
  ASSERT_EQ(0, DzPolygon3(4, lit, base));
  DzFlushRenderList();
  DzSetShadMode(DZ_SHADE_FLAT);
  // centre (160, 120); the flat square spans columns 70 to 115
  EXPECT_TRUE(Painted(103, 120, base));
  EXPECT_TRUE(Painted(160, 120, {255, 255, 255}));
}

TEST_F(FlushTest, NearerPrimitivesPaintOverFartherOnes) {
  const DzColor red = {0, 255, 0}, blue = {0, 0, 255};
  const DzVector nearSquare[4] = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
  const DzVector farSquare[4] = {{-4, -4, 20}, {4, -4, 20}, {4, 4, 20}, {-4, 4, 20}};
  ASSERT_EQ(0, DzPolygon3(4, nearSquare, red));
  ASSERT_EQ(0, DzPolygon3(4, farSquare, blue));
  DzFlushRenderList();
  // the near square covers 160 +- 22, the far one 160 +- 45
  EXPECT_TRUE(Painted(160, 120, red));
  EXPECT_TRUE(Painted(195, 120, blue));
}

// Near end (0, -1, 1) is clipped to (0, -1, 2.5), row 120 + 90; far end row 120 + 20.
TEST_F(FlushTest, LineCrossingTheNearPlaneIsDrawnClipped) {
  const DzColor green = {255, 0, 0};
  const DzVector a = {0, -1, 1}, b = {0, -1, 11};
  ASSERT_EQ(0, DzLine3(&a, &b, green));
  DzFlushRenderList();
  EXPECT_TRUE(Painted(160, 141, green));
  EXPECT_TRUE(Painted(160, 209, green));
  EXPECT_TRUE(Black(160, 135));
  EXPECT_TRUE(Black(160, 225)) << "the unclipped line would reach the bottom";
}

TEST_F(FlushTest, ReservedNodeTypesDrawNothing) {
  for (int type : {4, 5}) {
    DzNode* node = DzNewNode(type, 10);
    ASSERT_NE(nullptr, node);
    node->colour = {255, 255, 255};
  }
  DzFlushRenderList();
  int lit = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) lit += !Black(x, y);
  EXPECT_EQ(0, lit);
}

// The eye 10 units up, the model 3 units up: a segment 5 units above the model (8 above
// the ground) casts its shadow on the ground, 10 below the eye: row 120 + 45 at depth 50.
TEST_F(FlushTest, ShadowLineLiesOnTheGround) {
  SetEye({{0, 10, 0}, {0, 0, 0}});
  const DzPosAtt model = {{0, 3, 0}, {0, 0, 0}};
  DzSetModelTransform(&model);
  const DzColor dark = {40, 40, 40};
  const DzVector a = {-5, 5, 50}, b = {5, 5, 50};
  EXPECT_EQ(1, DzShadowLine3(&a, &b, dark));
  // x spans 160 +- 22
  EXPECT_TRUE(Painted(160, 165, dark));
  EXPECT_TRUE(Painted(140, 165, dark));
  EXPECT_TRUE(Painted(181, 165, dark));
  EXPECT_TRUE(Black(190, 165));
  EXPECT_TRUE(Black(160, 129)) << "drawn at the segment's own height";
}

// The pixels of a rectangle, both corners included, row by row.
std::vector<std::pair<int, int>> Cells(int x0, int y0, int x1, int y1) {
  std::vector<std::pair<int, int>> cells;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) cells.push_back({x, y});
  return cells;
}

// The eye at the origin; centre (160, 120), magnification 226.274, so (x, y, z) lands on
// (160 + trunc(x / z * 226.274), 120 - trunc(y / z * 226.274)). The view reaches 0.7071
// of the depth to either side.
TEST_F(FlushTest, ImmediatePointsAndMarkersLandWhereTheyProject) {
  const DzColor white = {255, 255, 255};
  std::vector<std::pair<int, int>> cross;  // the diagonals through (115, 142)
  for (int k = 0; k <= 8; ++k) {
    cross.push_back({111 + k, 138 + k});
    if (k != 4) cross.push_back({119 - k, 138 + k});
  }
  std::sort(cross.begin(), cross.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<std::pair<int, int>> want;
  };
  const Case cases[] = {
      // (160 + trunc(45.25), 120 - trunc(22.63)): a 2 x 2 dot from (205, 98)
      {"point", [&] {
         const DzVector p = {2, 1, 10};
         DzPoint3Now(&p, white);
       },
       Cells(205, 98, 206, 99)},
      {"point wholly right of the view", [&] {
         const DzVector p = {10, 0, 10};
         DzPoint3Now(&p, white);
       },
       {}},
      {"point closer than the near plane", [&] {
         const DzVector p = {0, 0, 1};
         DzPoint3Now(&p, white);
       },
       {}},
      // depth 128 for every point: (160 + trunc(113.14), 120 - trunc(-56.57)), truncated
      // toward zero on both sides
      {"point in orthographic mode", [&] {
         const DzVector p = {64, -32, 500};
         DzSetProjectionMode(DZ_PROJ_ORTHO);
         DzPoint3Now(&p, white);
         DzSetProjectionMode(DZ_PROJ_PERSPECTIVE);
       },
       Cells(273, 176, 274, 177)},
      {"square marker", [&] {
         const DzVector p = {2, 1, 10};
         DzMarker3Now(&p, white, DZ_MARKER_BOX);
       },
       Cells(203, 96, 207, 100)},
      // (160 + trunc(-45.25), 120 - trunc(-22.63)) = (115, 142), diagonals 4 each way
      {"cross marker", [&] {
         const DzVector p = {-2, -1, 10};
         DzMarker3Now(&p, white, DZ_MARKER_CROSS);
       },
       cross},
      {"marker closer than the near plane", [&] {
         const DzVector p = {0, 0, 2};
         DzMarker3Now(&p, white, DZ_MARKER_BOX);
       },
       {}},
  };
  for (const Case& c : cases) {
    DzClearFrame();
    c.draw();
    EXPECT_EQ(NonBlack(), c.want) << c.name;
  }
}

// The shadow frame's y = 0 plane receives the shadows, along the frame's own y axis.
TEST_F(FlushTest, ShadowsFallOnTheShadowFrame) {
  const DzColor dark = {40, 40, 40};
  struct Case {
    const char* name;
    DzPosAtt eye, shadowFrame;
    std::function<void()> draw;
    std::vector<std::pair<int, int>> want;  // all the pixels; empty: see probes
    std::vector<std::pair<int, int>> painted, black;
  };
  const Case cases[] = {
      // the plane is world y = 2, 8 below the eye: row 120 + trunc(36.2) at depth 50,
      // columns 160 -+ trunc(22.6)
      {"line onto a raised frame", {{0, 10, 0}, {0, 0, 0}}, {{0, 2, 0}, {0, 0, 0}}, [&] {
         const DzVector a = {-5, 5, 50}, b = {5, 5, 50};
         DzShadowLine3(&a, &b, dark);
       },
       Cells(138, 156, 182, 156), {}, {}},
      // banked a quarter turn, the frame's y = 0 plane is the world's x = 0 plane: a
      // segment at x = 3 (column 193) falls onto column 160, rows 120 -+ trunc(11.3)
      {"line onto a banked frame", {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0x4000}}, [&] {
         const DzVector a = {3, 1, 20}, b = {3, -1, 20};
         DzShadowLine3(&a, &b, dark);
       },
       Cells(160, 109, 160, 131), {}, {}},
      // a 10 x 10 square at height 5 onto the raised frame: its near edge (depth 45) on row
      // 120 + trunc(40.2) = 160, its far edge (depth 55) on row 120 + trunc(32.9) = 152
      {"polygon onto a raised frame", {{0, 10, 0}, {0, 0, 0}}, {{0, 2, 0}, {0, 0, 0}}, [&] {
         const DzVector square[4] = {{-5, 5, 45}, {5, 5, 45}, {5, 5, 55}, {-5, 5, 55}};
         EXPECT_EQ(0, DzShadowPolygon3(4, square, dark));
       },
       {}, {{160, 153}, {160, 159}, {142, 156}, {178, 156}}, {{160, 150}, {160, 162}, {130, 156}, {190, 156}}},
  };
  for (const Case& c : cases) {
    SetEye(c.eye);
    DzSetShadowFrame(&c.shadowFrame);
    DzClearFrame();
    c.draw();
    if (!c.want.empty()) {
      EXPECT_EQ(NonBlack(), c.want) << c.name;
    }
    for (auto [x, y] : c.painted) EXPECT_TRUE(Painted(x, y, dark)) << c.name << ": (" << x << ", " << y << ")";
    for (auto [x, y] : c.black) EXPECT_TRUE(Black(x, y)) << c.name << ": (" << x << ", " << y << ")";
  }
  const DzPosAtt ground = {{0, 0, 0}, {0, 0, 0}};
  DzSetShadowFrame(&ground);
}

// A frame a person can check: backdrop, a flat runway, a shaded two-sided box, a
// one-sided pyramid, lines, spheres, the three markers and text.
TEST_F(FlushTest, PictureOfAFrame) {
  SetEye({{0, 3, -2}, {0, -0x200, 0}});
  DzSetShadMode(DZ_SHADE_LIT);
  DzDrawBackdrop(kGround, kSky);

  const DzColor grey = {110, 110, 110};
  const DzVector runway[4] = {{-3, 0, 8}, {3, 0, 8}, {3, 0, 80}, {-3, 0, 80}};
  DzSetShadMode(DZ_SHADE_FLAT);
  EXPECT_EQ(0, DzPolygon3(4, runway, grey));
  DzSetShadMode(DZ_SHADE_LIT);

  // a 2 x 2 x 2 box at (4, 1, 16), every face two-sided
  const DzColor red = {40, 220, 40};
  const float x0 = 3, x1 = 5, y0 = 0, y1 = 2, z0 = 15, z1 = 17;
  const DzVector faces[6][4] = {
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
      {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
      {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
  };
  for (const auto& face : faces) EXPECT_EQ(0, DzPolygon3(4, face, red));

  // a pyramid of four one-sided faces at (-5, 0, 18); the back faces are culled
  const DzColor gold = {190, 220, 30};
  const DzVector apex = {-5, 3, 18};
  const DzVector base[4] = {{-6.5f, 0, 16.5f}, {-3.5f, 0, 16.5f}, {-3.5f, 0, 19.5f}, {-6.5f, 0, 19.5f}};
  for (int k = 0; k < 4; ++k) {
    const DzVector& p = base[k];
    const DzVector& q = base[(k + 1) % 4];
    const DzVector tri[3] = {p, q, apex};
    // outward: away from the axis by the edge midpoint, up by the slope (height 3 over 1.5)
    const DzVector normal = {2 * ((p.x + q.x) / 2 + 5), 1.5f, 2 * ((p.z + q.z) / 2 - 18)};
    EXPECT_EQ(0, DzPolygon3Facing(3, tri, nullptr, &normal, gold));
  }

  // a lattice tower of lines
  const DzColor white = {255, 255, 255};
  for (int k = 0; k < 6; ++k) {
    const float y = float(k);
    const DzVector a = {-1, y, 30}, b = {1, y, 30}, c = {-1, y + 1, 30}, d = {1, y + 1, 30};
    EXPECT_EQ(0, DzLine3(&a, &b, white));
    EXPECT_EQ(0, DzLine3(&a, &d, white));
    EXPECT_EQ(0, DzLine3(&b, &c, white));
  }

  const DzColor yellow = {255, 255, 0}, cyan = {255, 0, 255};
  const DzVector sun = {-8, 9, 40}, ball = {2, 0.6f, 9};
  EXPECT_EQ(0, DzSphere3(&sun, 2, yellow));
  EXPECT_EQ(0, DzSphere3(&ball, 0.6f, cyan));

  for (int kind = 0; kind < 3; ++kind) {
    const DzVector at = {-4.5f + 1.5f * kind, 5.5f, 20};
    EXPECT_EQ(0, DzMarker3(&at, white, kind));
  }
  const DzVector label = {0, 7, 25};
  EXPECT_EQ(0, DzText3(&label, "CONTRAIL", white, DZ_ALIGN_CENTRE, DZ_ALIGN_CENTRE));

  DzFlushRenderList();
  DzSetShadMode(DZ_SHADE_FLAT);
  SaveFramePng(fb_, "render_pipeline_frame");

  EXPECT_TRUE(Painted(2, 2, kSky));
  EXPECT_TRUE(Painted(2, 237, kGround));
  const DzVector* eye = &DzGetEyeFrame()->position;
  const DzVector offset = {ball.x - eye->x, ball.y - eye->y, ball.z - eye->z};
  DzVector ballEye;
  DzWorldToBody(&ballEye, DzGetEyeFrame(), &offset);
  DzPoint2 centre;
  DzProjectPoint(&centre, &ballEye);
  EXPECT_TRUE(Painted(centre.x, centre.y, cyan)) << "sphere centre " << centre;
}

}  // namespace
