// TERRMESH terrain: a regular height grid in the x-z plane whose cells split into two
// coloured triangles each, closed on any edge by vertical skirts down to height 0.
// Loading with everything drawing needs computed once (triangles, normals, centres,
// skirt quads, bounding box), queuing the placed terrain into the render list, and the
// two queries that let objects follow the ground. Calls files/, math/ and render/.
// Loaders and queries return 1 or 0 as each line says.
#pragma once

#include "display/display.h"
#include "math/math.h"

// Skirts, in their order in the record and in drawing.
enum { DZ_SKIRT_BOTTOM = 0, DZ_SKIRT_RIGHT = 1, DZ_SKIRT_LEFT = 2, DZ_SKIRT_TOP = 3, DZ_SKIRTS = 4 };

// Cell size of a terrain without TMS.
constexpr float DZ_TERRAIN_DEFAULT_CELL = 100.0f;

// One grid point (j, i). The triangle fields describe the cell whose lower corner the
// point is, and mean something only for j < nx and i < nz. With P00, P10, P01, P11 the
// cell's corners (j, i), (j+1, i), (j, i+1), (j+1, i+1): diagonal 0 splits the cell into
// P00 P11 P01 (first) and P00 P10 P11 (second); diagonal 1 into P10 P11 P01 and P00 P10 P01.
struct DzTerrainPoint {
  float height;
  int diagonal;
  int firstOn, secondOn;  // 1: the triangle is drawn
  DzColor firstColour, secondColour;
  DzVector firstNormal, secondNormal;  // unit, upwards for an untilted cell
  DzVector firstCentre, secondCentre;
  DzVector first[3], second[3];
};

// A loaded terrain. The record belongs to the caller; the point array and the four skirt
// arrays belong to the terrain and to every copy of the record (the last user frees them
// with DzFreeTerrain). Grid point (j, i) lies at (j sx, height, i sz), index j + i (nx + 1).
struct DzTerrain {
  int nx, nz;  // cells along x and z
  float sx, sz;
  DzTerrainPoint* points;  // (nx + 1) x (nz + 1), row by row, x fastest
  int skirts[DZ_SKIRTS];   // 1: present
  DzColor skirtColours[DZ_SKIRTS];
  // Bounding box: corner k has x = nx sx if bit 0 else 0, y = the largest height if bit 1
  // else the smaller of 0 and the lowest height, z = nz sz if bit 2 else 0.
  DzVector corners[8];
  // Per present skirt its quads (4 points each), nx for bottom and left, nz for right and
  // top; null for an absent skirt.
  DzVector* skirtQuads[DZ_SKIRTS];
};

// --- loading -------------------------------------------------------------------------------------------
// On failure the record is left as it was and nothing stays allocated.
int DzLoadTerrainFile(DzTerrain* terrain, const char* name);
// The same from a null-terminated array of lines (the caller keeps the lines).
int DzLoadTerrainLines(DzTerrain* terrain, const char* const* lines);
// Frees the five arrays and leaves an empty terrain.
void DzFreeTerrain(DzTerrain* terrain);

// --- drawing ---------------------------------------------------------------------------------------------
// Queues the switched-on triangles (one-sided) and the skirts of the terrain placed at
// pose in the current model frame. 0 when queued or invisible, 1 when the transform stack
// was full or the work areas ran out (what was queued stays).
int DzDrawTerrain(const DzTerrain* terrain, const DzPosAtt* pose);

// --- queries ------------------------------------------------------------------------------------------------
// The world point (x, 0, z) taken into the coordinates of the terrain placed at pose lies
// over the terrain when strictly inside its x-z extent.
// 1 and the surface height there (in the terrain's own coordinates), or 0 and height 0.
int DzTerrainHeightAt(float* height, float x, float z, const DzTerrain* terrain, const DzPosAtt* pose);
// 1 with the world directions of an attitude of the given heading that follows the
// surface there: forward along the heading lifted onto the triangle's plane and up the
// triangle's normal (neither normalised). 0 when not over the terrain, with the forward
// vector (-sin heading, 0, cos heading) and up (0, 1, 0).
int DzTerrainOrientAt(DzVector* forward, DzVector* up, float x, float z, int heading, const DzTerrain* terrain,
                      const DzPosAtt* pose);
