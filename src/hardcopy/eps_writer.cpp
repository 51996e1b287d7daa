// The EPS writer: header and bounding box, the prologue's procedures, one group of lines
// per shape in page coordinates, and the trailer. It knows nothing of the drawing area:
// the mirror layer (eps_mirror.cpp) scales and clips before calling it.
#include <cstring>

#include "files/files.h"
#include "hardcopy/hardcopy.h"
#include "memory/memory.h"

namespace {

// The procedures every page body uses: L and m draw, @w sets the line width, K and k
// keep the stroke and fill colours (CMYK), S strokes, B fills even-odd then strokes,
// z picks the font, @t keeps a text and its place, T shows it.
const char* const kProlog[] = {
    "",
    "%%BeginProlog",
    "512 dict begin",
    "",
    "/L {",
    "    lineto",
    "} def",
    "",
    "/m {",
    "    moveto",
    "} def",
    "",
    "/@w {",
    "    pop",
    "    setlinewidth",
    "    pop",
    "    pop",
    "} def",
    "",
    "/K {",
    "    /fgColK exch def",
    "    /fgColY exch def",
    "    /fgColM exch def",
    "    /fgColC exch def",
    "} def",
    "",
    "/k {",
    "    /bgColK exch def",
    "    /bgColY exch def",
    "    /bgColM exch def",
    "    /bgColC exch def",
    "} def",
    "",
    "/S {",
    "    fgColC fgColM fgColY fgColK setcmykcolor",
    "    stroke",
    "} def",
    "",
    "/B {",
    "    bgColC bgColM bgColY bgColK setcmykcolor",
    "    eofill",
    "    fgColC fgColM fgColY fgColK setcmykcolor",
    "    stroke",
    "} def",
    "",
    "/z {",
    "    25 div",
    "    /fntSize exch def",
    "    /fntType exch def",
    "} def",
    "",
    "/@t {",
    "    /textString exch def",
    "    /textPosY exch def",
    "    /textPosX exch def",
    "} def",
    "",
    "/T {",
    "    fgColC fgColM fgColY fgColK setcmykcolor",
    "    fntType findfont",
    "    fntSize scalefont",
    "    setfont",
    "    textPosX textPosY m",
    "    textString show",
    "} def",
    "%%EndProlog",
    "",
    "%%BeginSetup",
    "%%EndSetup",
    "",
};

// 1/255: a channel's share of full ink.
constexpr double kInk = 0.003921569;

// The thinnest line PostScript draws, and the width of a dot.
const char kThinLine[] = "0 0 0 0 @w\n";
const char kDotLine[] = "0 2.0 2.0 0 @w\n";

// One straight stroke in the colour at the line width set by widthLine.
int Stroke(DzEpsFile* eps, const char* widthLine, float x0, float y0, float x1, float y1, int red, int green,
           int blue) {
  if (!eps) return -1;
  DzEpsSetColor(eps, red, green, blue);
  fputs(widthLine, eps->file);
  DzEpsMoveTo(eps, x0, y0);
  DzEpsLineTo(eps, x1, y1);
  fputs("S\n", eps->file);
  return 0;
}

}  // namespace

DzEpsFile* DzEpsOpen(const char* path, float x, float y, float width, float height, float referenceWidth,
                     float referenceHeight) {
  if (!path || strlen(path) > 255) return nullptr;
  char normalized[256];
  DzNormalizePath(normalized, path);
  DzEpsFile* eps = static_cast<DzEpsFile*>(DzAlloc(sizeof(DzEpsFile)));
  if (!eps) return nullptr;
  eps->file = fopen(normalized, "w");
  if (!eps->file) {
    DzFree(eps);
    return nullptr;
  }
  eps->originX = x;
  eps->originY = y;
  eps->width = width;
  eps->height = height;
  eps->referenceWidth = referenceWidth;
  eps->referenceHeight = referenceHeight;
  fprintf(eps->file, "%s\n", "%!PS-Adobe-2.0 EPSF-2.0");
  fprintf(eps->file, "%s %ld %ld %ld %ld\n", "%%BoundingBox:", long(x), long(y), long(x + width), long(y + height));
  for (const char* line : kProlog) fprintf(eps->file, "%s\n", line);
  return eps;
}

int DzEpsClose(DzEpsFile* eps) {
  if (!eps) return -1;
  fprintf(eps->file, "\n%%%%Trailer\n showpage\n\n end\n");
  // A write that failed on the way (a full disc) shows in the stream's error flag or
  // in the final flush.
  const bool failed = ferror(eps->file) != 0;
  const bool closeFailed = fclose(eps->file) != 0;
  DzFree(eps);
  return failed || closeFailed ? -1 : 0;
}

int DzEpsSetColor(DzEpsFile* eps, int red, int green, int blue) {
  if (!eps) return -1;
  const double c = (255 - red) * kInk, m = (255 - green) * kInk, y = (255 - blue) * kInk;
  fprintf(eps->file, "%1.1f %1.1f %1.1f 0.0 K\n", c, m, y);
  fprintf(eps->file, "%1.1f %1.1f %1.1f 0.0 k\n", c, m, y);
  return 0;
}

// Both axes use the horizontal scale; the page's y axis points up.
int DzEpsPoint(DzEpsFile* eps, float x, float y) {
  if (!eps) return -1;
  const float scale = eps->width / eps->referenceWidth;
  fprintf(eps->file, "%.2f %.2f ", scale * x + eps->originX, eps->originY + eps->height - scale * y);
  return 0;
}

int DzEpsMoveTo(DzEpsFile* eps, float x, float y) {
  if (!eps) return -1;
  DzEpsPoint(eps, x, y);
  fputs("m\n", eps->file);
  return 0;
}

int DzEpsLineTo(DzEpsFile* eps, float x, float y) {
  if (!eps) return -1;
  DzEpsPoint(eps, x, y);
  fputs("L\n", eps->file);
  return 0;
}

int DzEpsFillRect(DzEpsFile* eps, float x0, float y0, float x1, float y1, int red, int green, int blue) {
  if (!eps) return -1;
  DzEpsSetColor(eps, red, green, blue);
  fputs(kThinLine, eps->file);
  DzEpsMoveTo(eps, x0, y0);
  DzEpsLineTo(eps, x1, y0);
  DzEpsLineTo(eps, x1, y1);
  DzEpsLineTo(eps, x0, y1);
  DzEpsLineTo(eps, x0, y0);
  fputs("B\n", eps->file);
  return 0;
}

int DzEpsLine(DzEpsFile* eps, float x0, float y0, float x1, float y1, int red, int green, int blue) {
  return Stroke(eps, kThinLine, x0, y0, x1, y1, red, green, blue);
}

// A dot is a stroke two points long and two points wide.
int DzEpsDot(DzEpsFile* eps, float x, float y, int red, int green, int blue) {
  return Stroke(eps, kDotLine, x, y, x, y + 2, red, green, blue);
}

int DzEpsPolygon(DzEpsFile* eps, int count, const DzPoint2* points, int red, int green, int blue) {
  if (!eps) return -1;
  if (count <= 0 || !points) return 0;
  DzEpsSetColor(eps, red, green, blue);
  fputs(kThinLine, eps->file);
  DzEpsMoveTo(eps, float(points[0].x), float(points[0].y));
  for (int i = 1; i < count; ++i) DzEpsLineTo(eps, float(points[i].x), float(points[i].y));
  DzEpsLineTo(eps, float(points[0].x), float(points[0].y));
  fputs("B\n", eps->file);
  return 0;
}

// Parentheses and backslashes would end or escape the PostScript string: each gets a
// backslash in front.
int DzEpsText(DzEpsFile* eps, const char* text, float x, float y, int red, int green, int blue) {
  if (!eps) return -1;
  DzEpsSetColor(eps, red, green, blue);
  fputs("/Times-Roman 333 z\n", eps->file);
  DzEpsPoint(eps, x, y);
  fputc('(', eps->file);
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '(' || *c == ')' || *c == '\\') fputc('\\', eps->file);
    fputc(*c, eps->file);
  }
  fputs(") @t\nT\n", eps->file);
  return 0;
}
