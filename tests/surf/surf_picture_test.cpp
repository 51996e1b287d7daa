// A whole picture: a jet of a few hundred faces (a lathed fuselage with canopy, nose and
// stripe, swept wings with navigation lights, tail surfaces, an exhaust glow), generated
// as SURF text with given normals and reference points, drawn shaded over the backdrop
// and a ground grid with its shadow beneath it. Written to out/surf_aircraft.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "draw2d/draw2d.h"
#include "render/render.h"
#include "support/support.h"
#include "surf/surf.h"

namespace {

struct Vec {
  double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// 15-bit SURF colour from 5-bit green, red, blue.
int Colour(int green, int red, int blue) { return green << 10 | red << 5 | blue; }

// Collects faces as SURF text, each with its own vertices, an outward normal (Newell's
// normal turned away from the given inside point) and its centroid as reference point.
struct SurfWriter {
  std::vector<std::string> text = {"SURF generated jet"};
  int vertexCount = 0;
  int faceCount = 0;

  void Face(const std::vector<Vec>& points, int colour, Vec inside, bool unshaded = false) {
    Vec normal = {0, 0, 0}, centre = {0, 0, 0};
    for (size_t i = 0; i < points.size(); i++) {
      Vec a = points[i], b = points[(i + 1) % points.size()];
      normal = normal + Vec{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
      centre = centre + a;
    }
    centre = centre * (1.0 / double(points.size()));
    if (Dot(normal, centre - inside) < 0) normal = normal * -1;
    double length = std::sqrt(Dot(normal, normal));
    if (length < 1e-9) return;
    normal = normal * (1 / length);
    char line[160];
    const int first = vertexCount;
    for (const Vec& p : points) {
      snprintf(line, sizeof line, "V %.4f %.4f %.4f", p.x, p.y, p.z);
      text.push_back(line);
      vertexCount++;
    }
    text.push_back("F");
    text.push_back("C " + std::to_string(colour));
    snprintf(line, sizeof line, "N %.4f %.4f %.4f %.4f %.4f %.4f", centre.x, centre.y, centre.z, normal.x, normal.y,
             normal.z);
    text.push_back(line);
    if (unshaded) text.push_back("B");
    // Logical lines end after 79 characters: eight indices to a V line.
    for (int i = first; i < vertexCount; i += 8) {
      std::string indices = "V";
      for (int j = i; j < vertexCount && j < i + 8; j++) indices += " " + std::to_string(j);
      text.push_back(indices);
    }
    text.push_back("E");
    faceCount++;
  }

  // A slab between two outlines (top and bottom, same point count): both outlines and
  // the side walls, all turned away from the slab's middle.
  void Slab(const std::vector<Vec>& top, const std::vector<Vec>& bottom, int colour) {
    Vec middle = {0, 0, 0};
    for (size_t i = 0; i < top.size(); i++) middle = middle + top[i] + bottom[i];
    middle = middle * (0.5 / double(top.size()));
    Face(top, colour, middle);
    Face(bottom, colour, middle);
    for (size_t i = 0; i < top.size(); i++) {
      size_t j = (i + 1) % top.size();
      Face({top[i], top[j], bottom[j], bottom[i]}, colour, middle);
    }
  }
};

// The jet: nose along +z, 15 m long, 14 m span.
std::vector<std::string> JetText(int* faceCount) {
  const int body = Colour(24, 24, 26), nose = Colour(2, 28, 2), canopy = Colour(6, 4, 14);
  const int stripe = Colour(6, 2, 28), wing = Colour(19, 19, 21), finTop = Colour(2, 28, 2);
  const int glow = Colour(16, 31, 0), red = Colour(0, 31, 0), green = Colour(31, 0, 0);
  const double pi = std::numbers::pi;
  struct Station {
    double z, r;
  };
  const Station stations[] = {{8.0, 0.0},  {7.5, 0.28},  {6.9, 0.5},  {6.2, 0.68}, {5.4, 0.82},
                              {4.5, 0.92}, {3.5, 0.98},  {2.0, 1.0},  {0.5, 1.0},  {-1.0, 1.0},
                              {-1.6, 1.0}, {-3.0, 0.92}, {-4.5, 0.8}, {-6.0, 0.62}, {-7.0, 0.5}};
  const int kStations = int(std::size(stations));
  const int kAround = 24;
  SurfWriter w;
  auto ring = [&](int s, int k) {
    double a = 2 * pi * k / kAround;
    return Vec{stations[s].r * std::sin(a), stations[s].r * std::cos(a) * 1.1, stations[s].z};
  };
  for (int s = 0; s + 1 < kStations; s++) {
    double zMid = (stations[s].z + stations[s + 1].z) / 2;
    for (int k = 0; k < kAround; k++) {
      double a = 2 * pi * (k + 0.5) / kAround;
      bool top = std::cos(a) > 0.45;
      int colour = body;
      if (s < 3) colour = nose;
      else if (top && zMid > 2.6 && zMid < 5.8) colour = canopy;
      else if (zMid < -1.0 && zMid > -1.7) colour = stripe;
      Vec inside = {0, 0, zMid};
      if (s == 0)
        w.Face({ring(0, 0), ring(1, k + 1), ring(1, k)}, colour, inside);
      else
        w.Face({ring(s, k), ring(s, k + 1), ring(s + 1, k + 1), ring(s + 1, k)}, colour, inside);
    }
  }
  std::vector<Vec> cap;
  for (int k = kAround; k > 0; k--) cap.push_back(ring(kStations - 1, k));
  w.Face(cap, glow, {0, 0, 0}, true);

  for (double side : {-1.0, 1.0}) {
    auto at = [side](double x, double y, double z) { return Vec{side * x, y, z}; };
    // Wing: swept, tapering, split along the span so the light plays across it.
    const double spans[] = {0.9, 3.0, 5.0, 7.0};
    for (int i = 0; i + 1 < 4; i++) {
      double x0 = spans[i], x1 = spans[i + 1];
      auto lead = [](double x) { return 1.6 - 0.45 * x; };
      auto trail = [](double x) { return -2.6 - 0.12 * x; };
      w.Slab({at(x0, -0.25, lead(x0)), at(x1, -0.25 + 0.04 * x1, lead(x1)), at(x1, -0.25 + 0.04 * x1, trail(x1)),
              at(x0, -0.25, trail(x0))},
             {at(x0, -0.45, lead(x0)), at(x1, -0.45 + 0.04 * x1, lead(x1)), at(x1, -0.45 + 0.04 * x1, trail(x1)),
              at(x0, -0.45, trail(x0))},
             wing);
    }
    // Navigation light at the tip: red to the left (-x), green to the right.
    double tipY = -0.35 + 0.28;
    w.Face({at(7.05, tipY - 0.15, -1.6), at(7.05, tipY - 0.15, -2.2), at(7.05, tipY + 0.15, -2.2),
            at(7.05, tipY + 0.15, -1.6)},
           side < 0 ? red : green, at(6.0, tipY, -1.9), true);
    // Tailplane.
    w.Slab({at(0.5, 0.1, -5.0), at(3.2, 0.25, -6.3), at(3.2, 0.25, -7.0), at(0.5, 0.1, -7.0)},
           {at(0.5, -0.05, -5.0), at(3.2, 0.1, -6.3), at(3.2, 0.1, -7.0), at(0.5, -0.05, -7.0)}, wing);
  }
  // Fin, with a coloured top.
  w.Slab({{0.08, 0.5, -4.2}, {0.08, 2.6, -6.0}, {0.08, 2.6, -7.0}, {0.08, 0.5, -7.0}},
         {{-0.08, 0.5, -4.2}, {-0.08, 2.6, -6.0}, {-0.08, 2.6, -7.0}, {-0.08, 0.5, -7.0}}, wing);
  w.Slab({{0.08, 2.6, -6.0}, {0.08, 3.3, -6.7}, {0.08, 3.3, -7.3}, {0.08, 2.6, -7.0}},
         {{-0.08, 2.6, -6.0}, {-0.08, 3.3, -6.7}, {-0.08, 3.3, -7.3}, {-0.08, 2.6, -7.0}}, finTop);
  w.text.push_back("E");
  *faceCount = w.faceCount;
  return w.text;
}

alignas(16) unsigned char gWorkArea[1 << 18];

TEST(SurfPicture, ShadedJetOverTheGroundGrid) {
  int faces = 0;
  std::vector<std::string> text = JetText(&faces);
  std::vector<const char*> lines;
  for (const std::string& line : text) lines.push_back(line.c_str());
  lines.push_back(nullptr);
  DzSurfModel jet = {};
  ASSERT_EQ(DzLoadSurfLines(&jet, lines.data()), 1);
  ASSERT_EQ(jet.faceCount, faces);
  ASSERT_GE(faces, 300);

  const int width = 320, height = 240;
  DzFrameBuffer* fb = BindHeadless(width, height, 16);
  DzInitRenderState(gWorkArea, sizeof gWorkArea);
  DzProjection projection;
  DzGetDefaultProjection(&projection);
  DzSetProjection(&projection);
  DzSetShadMode(DZ_SHADE_LIT);

  // The jet flies at 4 m, banked a little and turning; the camera looks at it from ahead,
  // to its left and above.
  const DzPosAtt pose = {{0, 4, 0}, {-0x0600, 0x0100, 0x0900}};
  DzPosAtt eye = {{-13, 9, 15}, {0, 0, 0}};
  DzVector look = {pose.position.x - eye.position.x, pose.position.y - eye.position.y, pose.position.z - eye.position.z};
  DzDirectionToAttitude(&eye.attitude, &look);
  DzSetEye(&eye);
  const DzVector light = {-6000, 9000, 8000};
  DzSetLightPosition(&light);

  const DzColor sky = {200, 150, 255}, ground = {150, 110, 70}, grid = {100, 70, 40};
  DzDrawBackdrop(ground, sky);
  for (int v = -60; v <= 60; v += 6) {
    DzVector a = {float(v), 0, -60}, b = {float(v), 0, 60};
    DzLine3Now(&a, &b, grid);
    DzVector c = {-60, 0, float(v)}, d = {60, 0, float(v)};
    DzLine3Now(&c, &d, grid);
  }
  EXPECT_EQ(DzDrawSurfShadow(&jet, &pose), 0);
  EXPECT_EQ(DzQueueSurf(&jet, &pose), 0);
  DzFlushRenderList();
  std::string path = SaveFramePng(fb, "surf_aircraft");

  // The camera looks straight at the jet's origin, in the middle of the fuselage.
  EXPECT_NE(PixelValue(fb, width / 2, height / 2), ColorValue(fb, sky));
  std::set<unsigned> colours;
  int shadow = 0;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      colours.insert(PixelValue(fb, x, y));
      if (PixelValue(fb, x, y) == ColorValue(fb, DzColor{0, 0, 0})) shadow++;
    }
  // Sky, ground and grid, the shadow, and many shades of the jet's several colours.
  EXPECT_GE(colours.size(), 20u) << path;
  EXPECT_GE(shadow, 200) << path;
  DzFreeSurf(&jet);
}

}  // namespace
