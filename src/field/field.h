// FIELD scenery: the sky and ground colours of an animation and its placed entries
// (ground pictures, standing pictures, SURF models, terrain patches, regions and nested
// fields), the loaders that read a field file or line list and resolve each entry's
// resource (an earlier entry, a package, the share registry), the two drawing layers, and
// the accessors and queries on entries placed in the world. Calls cache/, surf/, pict/,
// terrain/, render/, files/ and math/. Loaders, accessors and queries return 1 or 0.
#pragma once

#include "display/display.h"
#include "math/math.h"
#include "pict/pict.h"
#include "surf/surf.h"
#include "terrain/terrain.h"

enum {
  DZ_FIELD_NAME = 80,  // file names and tags: at most 79 characters
  DZ_FIELD_MAX_DEPTH = 32,  // fields nested inside fields, the outermost counted
};

// Entry types of the accessors.
enum {
  DZ_FIELD_GROUND_PICTURE = 0,
  DZ_FIELD_MODEL = 1,
  DZ_FIELD_STANDING_PICTURE = 2,
  DZ_FIELD_TERRAIN = 3,
  DZ_FIELD_REGION = 4,
  DZ_FIELD_NESTED = 5,
};

struct DzFieldModel {
  DzPosAtt pose;
  DzSurfModel model;
  char fileName[DZ_FIELD_NAME];
  int id;
  char tag[DZ_FIELD_NAME];
};

struct DzFieldTerrain {
  DzPosAtt pose;
  DzTerrain terrain;
  char fileName[DZ_FIELD_NAME];
  int id;
  char tag[DZ_FIELD_NAME];
};

// Ground pictures (PC2) and standing pictures (PLT).
struct DzFieldPicture {
  DzPosAtt pose;
  DzPicture picture;
  char fileName[DZ_FIELD_NAME];
};

// A rectangle x0 <= x <= x1, z0 <= z <= z1 in the region's own axes.
struct DzFieldRegion {
  DzPosAtt pose;
  float area[4];  // x0, z0, x1, z1
  int id;
  char tag[DZ_FIELD_NAME];
};

struct DzFieldNested;

// A field, held by value. Each entry array is owned by the field (and by every copy of
// the record; the last user releases it with ArShareFreeField or ArFreeField).
struct DzField {
  DzColor sky;
  DzColor ground;
  int modelCount;
  DzFieldModel* models;
  int terrainCount;
  DzFieldTerrain* terrains;
  int groundPictureCount;
  DzFieldPicture* groundPictures;
  int regionCount;
  DzFieldRegion* regions;
  int standingPictureCount;
  DzFieldPicture* standingPictures;
  int nestedCount;
  DzFieldNested* nested;
};

struct DzFieldNested {
  DzPosAtt pose;
  DzField field;
  char fileName[DZ_FIELD_NAME];
};

// A field without entries, in the default colours: sky green 180, red 32, blue 180;
// ground green 128, red 32, blue 32.
DzField ArDefaultField();

// --- loading --------------------------------------------------------------------------------------------------
// Entry resources come from an earlier entry of the same list with the same file name
// (shared without the registry), then for pictures, models and terrain from a package of
// that name in the file, then from the file of that name beside the field through the
// share registry. A field that fails to load is left empty in the default colours and holds
// nothing. A field may not load itself, directly or through other fields, and nesting
// stops at DZ_FIELD_MAX_DEPTH.
int ArLoadField(DzField* field, const char* path);
// From a null-terminated array of lines; file names resolve in the directory of the file
// that carries the lines (the innermost file being read), or the current directory.
int ArLoadFieldLines(DzField* field, const char* const* lines);
// The library's direct loader of the same format: no packages (a PCK line is skipped), no
// share registry; entry resources are loaded straight from their files.
int DzLoadField(DzField* field, const char* path);
// Releases every resource the field's entries hold (each once, as it was loaded) and the
// entry arrays, nested fields included, and leaves an empty field in the default colours.
void ArFreeField(DzField* field);

// --- through the share registry ------------------------------------------------------------------------------
// As ArShareLoadSurf, ArShareFreeSurf and ArPackageSurf, for fields (kind AR_SHARE_FIELD).
// The last release frees what ArFreeField frees.
int ArShareLoadField(DzField* field, const char* path);
int ArShareFreeField(DzField* field);
int ArPackageField(DzField* field, const char* name);

// --- drawing -----------------------------------------------------------------------------------------------------
// The field placed at pose. Ground pictures are laid flat (pitched by -90 degrees about
// their own axes) and drawn at once, under everything drawn later; then nested fields'.
void DzDrawFieldGround(const DzField* field, const DzPosAtt* pose);
// Models, terrain patches and standing pictures queued into the render list; then nested
// fields'.
void DzDrawFieldScenery(const DzField* field, const DzPosAtt* pose);

// --- accessors ----------------------------------------------------------------------------------------------------
// Either output may be null. Always 1.
int DzFieldColours(DzColor* ground, DzColor* sky, const DzField* field);
// 0 for a type outside DZ_FIELD_GROUND_PICTURE..DZ_FIELD_NESTED.
int DzFieldCount(int* count, const DzField* field, int type);
// The entry's pose composed with the field's: 0 for a bad type or index.
int DzFieldEntryPose(DzPosAtt* out, const DzField* field, const DzPosAtt* pose, int type, int index);
// The id and tag (DZ_FIELD_NAME bytes) of a model, terrain or region entry; 0 and an
// empty tag for the other types. 0 for a bad type or index.
int DzFieldEntryTag(int* id, char* tag, const DzField* field, int type, int index);

// --- queries: the first entry in list order, then nested fields ------------------------------------------------
// The region containing the point (y ignored): 1 with its id and tag, else 0, id 0 and
// an empty tag.
int DzFieldRegionAt(int* id, char* tag, const DzField* field, const DzPosAtt* pose, const DzVector* point);
// The terrain patch under the point: 1 with its id, tag, the surface height and, when
// asked for, the forward and up vectors of the given heading following the surface. Else
// 0, id 0, empty tag, height 0 and the vectors of the attitude (heading, 0, 0).
int DzFieldTerrainAt(int* id, char* tag, float* height, DzVector* forward, DzVector* up, const DzField* field,
                     const DzPosAtt* pose, const DzVector* point, int heading);
// The model whose box, grown by margin, holds the point: 1 with its id and tag, else 0.
int DzFieldModelAt(int* id, char* tag, const DzField* field, const DzPosAtt* pose, const DzVector* point,
                   float margin);
