// The sky/ground backdrop of a frame with scenery: the projected horizon of the current
// eye splits the drawing area into a ground part and a sky part, each filled with one
// colour (the sky second). Looking nearly straight up or down fills the screen at once.
// Also the ground grid that every animation frame shows.
#include "draw2d/draw2d.h"
#include "render/render.h"

namespace {

// Beyond 80 degrees of pitch the horizon is not computed at all.
constexpr int kSteepPitch = 14563;
// Half length of the horizon segment in pixels: long enough to cross any drawing area
// from any centre the horizon can have on it.
constexpr float kHorizonHalf = 16384.0f;

// Held to the int range; the horizon centre runs off to infinity as the pitch nears 90
// degrees.
int TruncCoord(float v) { return DzTruncHeld(v, -1000000000, 1000000000, -1000000000); }

struct Window {
  int xMin, yMin, xMax, yMax;
};

// The clip-window border from start to end, clockwise on the screen (right along the
// top, down the right, left along the bottom, up the left), passing at most four
// corners; with the horizon from end back to start it outlines one side of the horizon.
// A point found on no edge ends the walk, so it never loops. Writes at most 6 points.
int BorderPath(DzPoint2 start, DzPoint2 end, const Window& w, DzPoint2 out[6]) {
  int n = 0;
  DzPoint2 at = start;
  out[n++] = at;
  for (int corners = 0; corners < 4; ++corners) {
    if (at.y == w.yMin && at.x < w.xMax) {
      if (end.y == w.yMin && end.x > at.x) break;
      at = {w.xMax, w.yMin};
    } else if (at.x == w.xMax && at.y < w.yMax) {
      if (end.x == w.xMax && end.y > at.y) break;
      at = {w.xMax, w.yMax};
    } else if (at.y == w.yMax && at.x > w.xMin) {
      if (end.y == w.yMax && end.x < at.x) break;
      at = {w.xMin, w.yMax};
    } else if (at.x == w.xMin && at.y > w.yMin) {
      if (end.x == w.xMin && end.y < at.y) break;
      at = {w.xMin, w.yMin};
    } else {
      break;
    }
    out[n++] = at;
  }
  out[n++] = end;
  return n;
}

}  // namespace

void DzFillScreen(DzColor color) {
  const DzProjection* projection = DzGetProjection();
  DzBox2({0, 0}, {projection->width, projection->height}, color);
}

// The horizon of the eye's pitch and bank as a segment from P0 (left, when level) to
// P1, in screen coordinates: its centre sits h = -tan(pitch) x magY above the optical
// axis, turned by the bank.
void DzHorizonLine(int segment[4]) {
  const DzProjection* projection = DzGetProjection();
  const DzAttitude& attitude = DzGetEyeFrame()->attitude;
  const float h = -DzTan(attitude.pitch) * projection->magY;
  const float up[2] = {0.0f, h};
  float c[2];
  DzRotate2(c, up, -attitude.bank);
  const float centreX = float(projection->centerX) + c[0];
  const float centreY = float(projection->centerY) - c[1];
  const float along[2] = {kHorizonHalf, 0.0f};
  float d[2];
  DzRotate2(d, along, -attitude.bank);
  d[1] = -d[1];
  segment[0] = TruncCoord(centreX - d[0]);
  segment[1] = TruncCoord(centreY - d[1]);
  segment[2] = TruncCoord(centreX + d[0]);
  segment[3] = TruncCoord(centreY + d[1]);
}

// With clear, the screen is cleared first (DzClearScreen), and the frame buffer's clear
// is left out of the rows that the ground and sky paint whole.
static void DrawBackdrop(DzColor ground, DzColor sky, bool clear) {
  const int pitch = DzGetEyeFrame()->attitude.pitch;
  if (pitch > kSteepPitch || pitch < -kSteepPitch) {
    if (clear) DzClearScreen();
    DzFillScreen(pitch > 0 ? sky : ground);
    return;
  }
  const DzProjection* projection = DzGetProjection();
  DzPoint2 savedA, savedB;
  DzGetClipWindow(&savedA, &savedB);
  const Window window = {0, 0, projection->width, projection->height};
  DzSetClipWindow({window.xMin, window.yMin}, {window.xMax, window.yMax});
  int segment[4];
  DzHorizonLine(segment);
  DzPoint2 p0, p1;
  if (!DzClipLine2(&p0, &p1, {segment[0], segment[1]}, {segment[2], segment[3]})) {
    if (clear) DzClearScreen();
    DzFillScreen(pitch <= 0 ? ground : sky);
  } else {
    DzPoint2 groundPath[6], skyPath[6];
    const int groundCount = BorderPath(p1, p0, window, groundPath);
    const int skyCount = BorderPath(p0, p1, window, skyPath);
    if (clear) {
      DzClearScreenUnder(groundCount, groundPath, ground, skyCount, skyPath, sky);
    } else {
      DzPolygon2(groundCount, groundPath, ground);
      DzPolygon2(skyCount, skyPath, sky);
    }
  }
  DzSetClipWindow(savedA, savedB);
}

void DzDrawBackdrop(DzColor ground, DzColor sky) { DrawBackdrop(ground, sky, false); }

void DzClearToBackdrop(DzColor ground, DzColor sky) { DrawBackdrop(ground, sky, true); }

// 20 km square, a line every 500 m, drawn at once.
void DzDrawGroundGrid() {
  static const DzColor kGridColor = {0, 0, 255};  // pure blue
  for (int v = -10000; v <= 10000; v += 500) {
    DzVector a = {float(v), 0, -10000}, b = {float(v), 0, 10000};
    DzLine3Now(&a, &b, kGridColor);
    DzVector c = {-10000, 0, float(v)}, d = {10000, 0, float(v)};
    DzLine3Now(&c, &d, kGridColor);
  }
}
