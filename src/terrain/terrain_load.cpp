// Reading TERRMESH text into a terrain record: the header, the grid statements, the
// grid-point lines in storage order, and at END the precomputation (triangles with their
// normals and centres, skirt quads, bounding box) that leaves drawing nothing to compute.
#include <cstdint>
#include <cstring>

#include "files/files.h"
#include "memory/memory.h"
#include "terrain/terrain.h"

namespace {

enum {
  LINE_BUFFER = 255,  // DzReadLine buffer: at most 254 characters a piece
  MAX_WORDS = 15,
  // The largest grid: a million points (about 200 MB of records) is far beyond what a
  // frame's render list can hold, and a larger NBL is refused rather than allocated and
  // filled.
  MAX_GRID_POINTS = 1 << 20,
};

const char* const kKeywords[] = {"NBL", "TMS", "BOT", "RIG", "LEF", "TOP", "BLO", "END", "REM", nullptr};
enum { KEY_NBL, KEY_TMS, KEY_BOT, KEY_RIG, KEY_LEF, KEY_TOP, KEY_BLO, KEY_END, KEY_REM };

using Statement = DzStatement<LINE_BUFFER, MAX_WORDS>;

// The terrain being read and how many grid-point lines have filled it.
struct Parse {
  DzTerrain terrain;
  int pointCount;  // (nx + 1) (nz + 1) once NBL is read
  int filled;
};

void FreeArrays(DzTerrain* terrain) {
  if (terrain->points) DzFree(terrain->points);
  for (DzVector*& quads : terrain->skirtQuads) {
    if (quads) DzFree(quads);
    quads = nullptr;
  }
  terrain->points = nullptr;
}

bool ReadGrid(Parse* parse, const Statement& s) {
  if (s.count < 3 || parse->terrain.points) {  // one NBL per terrain
    DzLoadFailure(s.count < 3 ? "NBL needs two cell counts" : "a second NBL");
    return false;
  }
  const int nx = DzWordInt(s.words[1]), nz = DzWordInt(s.words[2]);
  if (nx < 0 || nz < 0 || int64_t(nx + int64_t(1)) * (nz + int64_t(1)) > MAX_GRID_POINTS) {
    DzLoadFailure("NBL %s %s: a grid of %d points at most", s.words[1], s.words[2], int(MAX_GRID_POINTS));
    return false;
  }
  const int count = (nx + 1) * (nz + 1);
  parse->terrain.points = static_cast<DzTerrainPoint*>(DzAlloc(size_t(count) * sizeof(DzTerrainPoint)));
  if (!parse->terrain.points) {
    DzLoadFailure("no memory for a grid of %d points", count);
    return false;
  }
  memset(parse->terrain.points, 0, size_t(count) * sizeof(DzTerrainPoint));
  parse->terrain.nx = nx;
  parse->terrain.nz = nz;
  parse->pointCount = count;
  return true;
}

// BLO h [d [s1 r1 g1 b1 s2 r2 g2 b2]]: the next grid point. A point before NBL or past
// the grid has no record to fill and fails the load.
bool ReadPoint(Parse* parse, const Statement& s) {
  if (s.count < 2 || parse->filled >= parse->pointCount) {
    DzLoadFailure(s.count < 2                ? "BLO needs a height"
                  : parse->pointCount == 0 ? "BLO before NBL"
                                           : "more BLO lines than the grid has points");
    return false;
  }
  DzTerrainPoint& point = parse->terrain.points[parse->filled];
  if (!DzWordCoordinate(&point.height, s.words[1])) {
    DzLoadFailure("BLO: %s is no height (a number within 1e9)", s.words[1]);
    return false;
  }
  if (s.count >= 3) point.diagonal = s.words[2][0] == 'L' || s.words[2][0] == 'l';
  if (s.count >= 11) {
    point.firstOn = strcmp(s.words[3], "ON") == 0;
    point.firstColour = DzColorRgb(DzWordInt(s.words[4]), DzWordInt(s.words[5]), DzWordInt(s.words[6]));
    point.secondOn = strcmp(s.words[7], "ON") == 0;
    point.secondColour = DzColorRgb(DzWordInt(s.words[8]), DzWordInt(s.words[9]), DzWordInt(s.words[10]));
  }
  parse->filled++;
  return true;
}

// --- precomputation ----------------------------------------------------------------------------------------
DzVector Sub(const DzVector& a, const DzVector& b) { return DzVector{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The unit normal (p2 - p1) x (p1 - p0) and the centroid of a triangle; a degenerate
// triangle keeps a zero normal.
void Finish(const DzVector t[3], DzVector* normal, DzVector* centre) {
  const DzVector a = Sub(t[2], t[1]), b = Sub(t[1], t[0]);
  DzVector raw;
  DzCross(&raw, &a, &b);
  *normal = DzVector{0, 0, 0};
  DzNormalize(normal, &raw);
  *centre = DzVector{(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3, (t[0].z + t[1].z + t[2].z) / 3};
}

void BuildCells(DzTerrain* t) {
  const int row = t->nx + 1;
  auto at = [t, row](int j, int i) {
    return DzVector{float(j) * t->sx, t->points[j + i * row].height, float(i) * t->sz};
  };
  for (int i = 0; i < t->nz; i++) {
    for (int j = 0; j < t->nx; j++) {
      DzTerrainPoint& cell = t->points[j + i * row];
      const DzVector p00 = at(j, i), p10 = at(j + 1, i), p01 = at(j, i + 1), p11 = at(j + 1, i + 1);
      if (cell.diagonal) {
        cell.first[0] = p10, cell.first[1] = p11, cell.first[2] = p01;
        cell.second[0] = p00, cell.second[1] = p10, cell.second[2] = p01;
      } else {
        cell.first[0] = p00, cell.first[1] = p11, cell.first[2] = p01;
        cell.second[0] = p00, cell.second[1] = p10, cell.second[2] = p11;
      }
      Finish(cell.first, &cell.firstNormal, &cell.firstCentre);
      Finish(cell.second, &cell.secondNormal, &cell.secondCentre);
    }
  }
}

// Quad q of a skirt: from height 0 up to the edge's heights. Along x (bottom at z = 0, left
// at z = nz sz) a quad spans grid points j and j + 1; along z (right at x = nx sx, top at
// x = 0) points i and i + 1.
bool BuildSkirts(DzTerrain* t) {
  const int row = t->nx + 1;
  const float maxX = float(t->nx) * t->sx, maxZ = float(t->nz) * t->sz;
  auto h = [t, row](int j, int i) { return t->points[j + i * row].height; };
  for (int side = 0; side < DZ_SKIRTS; side++) {
    if (!t->skirts[side]) continue;
    const bool alongX = side == DZ_SKIRT_BOTTOM || side == DZ_SKIRT_LEFT;
    const int quads = alongX ? t->nx : t->nz;
    if (quads == 0) continue;
    DzVector* q = static_cast<DzVector*>(DzAlloc(size_t(quads) * 4 * sizeof(DzVector)));
    if (!q) {
      DzLoadFailure("no memory for a skirt");
      return false;
    }
    t->skirtQuads[side] = q;
    for (int k = 0; k < quads; k++, q += 4) {
      if (alongX) {
        const int i = side == DZ_SKIRT_BOTTOM ? 0 : t->nz;
        const float z = side == DZ_SKIRT_BOTTOM ? 0 : maxZ;
        const float x0 = float(k) * t->sx, x1 = float(k + 1) * t->sx;
        q[0] = {x0, 0, z}, q[1] = {x1, 0, z}, q[2] = {x1, h(k + 1, i), z}, q[3] = {x0, h(k, i), z};
      } else {
        const int j = side == DZ_SKIRT_RIGHT ? t->nx : 0;
        const float x = side == DZ_SKIRT_RIGHT ? maxX : 0;
        const float z0 = float(k) * t->sz, z1 = float(k + 1) * t->sz;
        q[0] = {x, 0, z0}, q[1] = {x, 0, z1}, q[2] = {x, h(j, k + 1), z1}, q[3] = {x, h(j, k), z0};
      }
    }
  }
  return true;
}

// The box reaches down to 0 whatever the heights, because the skirts do.
void BuildBox(DzTerrain* t, int pointCount) {
  float minY = 0, maxY = pointCount > 0 ? t->points[0].height : 0;
  for (int p = 0; p < pointCount; p++) {
    if (t->points[p].height > maxY) maxY = t->points[p].height;
    if (t->points[p].height < minY) minY = t->points[p].height;
  }
  const float maxX = float(t->nx) * t->sx, maxZ = float(t->nz) * t->sz;
  for (int k = 0; k < 8; k++)
    t->corners[k] = DzVector{(k & 1) ? maxX : 0, (k & 2) ? maxY : minY, (k & 4) ? maxZ : 0};
}

bool ParseTerrain(Parse* parse) {
  Statement s;
  const bool read = DzReadLine(s.text, LINE_BUFFER) != nullptr;
  if (read) DzUpperCase(s.text);
  if (!read || strncmp(s.text, "TERRMESH", 8) != 0) {
    DzLoadFailure("not a terrain: the first line is not TERRMESH");
    return false;
  }
  DzTerrain& t = parse->terrain;
  for (;;) {
    if (!s.Read()) {
      DzLoadFailure("the text ends before END");
      return false;
    }
    int keyword;
    if (!DzMatchKeyword(&keyword, s.words[0], kKeywords)) {
      DzLoadFailure("%s is no statement of a terrain", s.words[0]);
      return false;
    }
    switch (keyword) {
      case KEY_NBL:
        if (!ReadGrid(parse, s)) return false;
        break;
      case KEY_TMS:
        if (s.count < 3 || !DzWordCoordinate(&t.sx, s.words[1]) || !DzWordCoordinate(&t.sz, s.words[2])) {
          DzLoadFailure("TMS needs two cell sizes (numbers within 1e9)");
          return false;
        }
        break;
      case KEY_BOT:
      case KEY_RIG:
      case KEY_LEF:
      case KEY_TOP: {
        if (s.count < 4) {
          DzLoadFailure("%s needs red, green and blue", s.words[0]);
          return false;
        }
        const int side = keyword - KEY_BOT;  // the keywords follow the skirt order
        t.skirts[side] = 1;
        t.skirtColours[side] = DzColorRgb(DzWordInt(s.words[1]), DzWordInt(s.words[2]), DzWordInt(s.words[3]));
        break;
      }
      case KEY_BLO:
        if (!ReadPoint(parse, s)) return false;
        break;
      case KEY_END:
        BuildCells(&t);
        BuildBox(&t, parse->pointCount);
        return BuildSkirts(&t);
      case KEY_REM:
        break;
    }
  }
}

int LoadFromSource(DzTerrain* terrain) {
  Parse parse = {};
  parse.terrain.sx = parse.terrain.sz = DZ_TERRAIN_DEFAULT_CELL;
  if (!ParseTerrain(&parse)) {
    FreeArrays(&parse.terrain);
    return 0;
  }
  *terrain = parse.terrain;
  return 1;
}

}  // namespace

int DzLoadTerrainFile(DzTerrain* terrain, const char* name) { return DzParseFile(terrain, name, LoadFromSource); }

int DzLoadTerrainLines(DzTerrain* terrain, const char* const* lines) {
  return DzParseLines(terrain, lines, LoadFromSource);
}

void DzFreeTerrain(DzTerrain* terrain) {
  if (!terrain) return;
  FreeArrays(terrain);
  *terrain = DzTerrain{};
}
