// Reading FIELD text into a field record in two passes: the first counts the entry
// statements so that the six entry arrays can be allocated, the second fills them, each
// entry block resolving its resource (an earlier entry of the same list, a package of the
// file, then the file beside the field). Also the guard against fields that load
// themselves, and the release of everything a field holds.
#include <cstdio>
#include <cstring>

#include "cache/cache.h"
#include "field/field_internal.h"
#include "files/files.h"
#include "memory/memory.h"

namespace {

enum {
  LINE_BUFFER = 255,  // DzReadLine buffer: at most 254 characters a piece
  MAX_WORDS = 15,
  PATH_SIZE = 256,
};

const char* const kTopKeywords[] = {"FIELD", "PC2", "SRF", "TER", "RGN", "FLD", "GND", "SKY", "ENDF", "PLT", "PCK",
                                    nullptr};
enum { TOP_FIELD, TOP_PC2, TOP_SRF, TOP_TER, TOP_RGN, TOP_FLD, TOP_GND, TOP_SKY, TOP_ENDF, TOP_PLT, TOP_PCK };

// Regions read ARE where the others read FIL; the indices are the same.
const char* const kEntryKeywords[] = {"FIL", "POS", "ID", "TAG", "END", nullptr};
const char* const kRegionKeywords[] = {"ARE", "POS", "ID", "TAG", "END", nullptr};
enum { ENTRY_FIL, ENTRY_POS, ENTRY_ID, ENTRY_TAG, ENTRY_END };

// How entry resources are found: through packages and the share registry, or straight
// from their files (the direct loader).
enum Mode { SHARED, DIRECT };

using Statement = DzStatement<LINE_BUFFER, MAX_WORDS>;

// --- the fields being loaded -----------------------------------------------------------------------------------
// The normalised paths of the field files being loaded, outermost first (a line list
// holds an empty path), so that a field that names itself, directly or through others,
// fails instead of loading without end. Other spellings of one file escape the path test;
// the depth limit stops them. Render thread only.
struct LoadStack {
  char paths[DZ_FIELD_MAX_DEPTH][PATH_SIZE];
  int depth;
};
LoadStack loading = {};

bool EnterLoad(const char* path) {
  if (loading.depth >= DZ_FIELD_MAX_DEPTH) {
    DzLoadFailure("fields nested deeper than %d", int(DZ_FIELD_MAX_DEPTH));
    return false;
  }
  for (int i = 0; path[0] != '\0' && i < loading.depth; i++) {
    if (strcmp(loading.paths[i], path) == 0) {
      DzLoadFailure("the field %s contains itself", path);
      return false;
    }
  }
  strcpy(loading.paths[loading.depth++], path);
  return true;
}

void LeaveLoad() { loading.depth--; }

// --- entry blocks -----------------------------------------------------------------------------------------------
// What an entry block says; the resource is resolved at its END.
struct Block {
  int hasFile;
  char fileName[DZ_FIELD_NAME];
  DzPosAtt pose;
  float area[4];
  int id;
  char tag[DZ_FIELD_NAME];
};

// POS x y z h p b: a coordinate beyond the library's range fails the block.
bool ReadPose(DzPosAtt* pose, const Statement& s) {
  if (!DzWordCoordinate(&pose->position.x, s.Word(1)) || !DzWordCoordinate(&pose->position.y, s.Word(2)) ||
      !DzWordCoordinate(&pose->position.z, s.Word(3))) {
    DzLoadFailure("POS needs a position of three numbers within 1e9");
    return false;
  }
  pose->attitude = DzAttitude{DzWordInt(s.Word(4)), DzWordInt(s.Word(5)), DzWordInt(s.Word(6))};
  return true;
}

// Reads the block up to its END line. Lines matching no keyword are skipped; the text
// ending inside the block, a FIL without a name, a second FIL or a name too long to keep
// fail it. Unset fields stay zero: a zero pose, area and id, an empty tag.
bool ReadBlock(Block* block, bool region) {
  memset(block, 0, sizeof *block);
  Statement s;
  for (;;) {
    if (!s.Read()) {
      DzLoadFailure("the text ends inside an entry block");
      return false;
    }
    int keyword;
    if (!DzMatchKeyword(&keyword, s.words[0], region ? kRegionKeywords : kEntryKeywords)) continue;
    switch (keyword) {
      case ENTRY_FIL:
        if (region) {
          for (int i = 0; i < 4; i++) {
            if (!DzWordCoordinate(&block->area[i], s.Word(i + 1))) {
              DzLoadFailure("ARE needs four numbers within 1e9");
              return false;
            }
          }
          break;
        }
        if (s.count < 2 || block->hasFile || strlen(s.words[1]) >= DZ_FIELD_NAME) {
          if (s.count < 2 || block->hasFile)
            DzLoadFailure(s.count < 2 ? "FIL needs a file name" : "a second FIL in one entry block");
          else
            DzLoadFailure("FIL: a name of %d characters or more", int(DZ_FIELD_NAME));
          return false;
        }
        strcpy(block->fileName, s.words[1]);
        block->hasFile = 1;
        break;
      case ENTRY_POS:
        if (!ReadPose(&block->pose, s)) return false;
        break;
      case ENTRY_ID:
        block->id = DzWordInt(s.Word(1));
        break;
      case ENTRY_TAG:
        // Cut at 79 characters; TAG alone empties the tag.
        snprintf(block->tag, sizeof block->tag, "%s", s.Word(1));
        break;
      case ENTRY_END:
        if (!region && !block->hasFile) DzLoadFailure("an entry block without FIL");
        return region || block->hasFile;
    }
  }
}

// --- the load --------------------------------------------------------------------------------------------------
struct Loader {
  Mode mode;
  char directory[PATH_SIZE];  // FIL names are relative to it
  DzField* field;
  int capacity[6];  // per entry type, from the counting pass
};

// The file name beside the field, or false when it does not fit a path.
bool Beside(char* path, const Loader& loader, const char* name) {
  return snprintf(path, PATH_SIZE, "%s%s", loader.directory, name) < PATH_SIZE;
}

// Index of an earlier entry of the list with the same file name, or -1.
template <typename Entry>
int Earlier(const Entry* list, int count, const char* name) {
  for (int i = 0; i < count; i++)
    if (strcmp(list[i].fileName, name) == 0) return i;
  return -1;
}

// A resource named by FIL that no earlier entry holds: for the shared loader a package of
// the file first (when the kind has packages), then the file beside the field.
template <typename T>
bool Resolve(T* record, const Loader& loader, const char* name, int (*package)(T*, const char*),
             int (*shared)(T*, const char*), int (*direct)(T*, const char*)) {
  if (loader.mode == SHARED && package && package(record, name)) return true;
  char path[PATH_SIZE];
  if (!Beside(path, loader, name)) return false;
  return (loader.mode == SHARED ? shared : direct)(record, path) == 1;
}

// The next slot of a list takes the block's pose and file name and its resource: a copy
// of an earlier entry's of the same name, or resolved. Counted by the caller.
template <typename Entry, typename T>
Entry* Place(Entry* list, int count, int capacity, T Entry::*resource, const Block& block, const Loader& loader,
             int (*package)(T*, const char*), int (*shared)(T*, const char*), int (*direct)(T*, const char*)) {
  if (count >= capacity) return nullptr;
  Entry& e = list[count];
  const int k = Earlier(list, count, block.fileName);
  if (k >= 0) {
    e.*resource = list[k].*resource;
  } else if (!Resolve(&(e.*resource), loader, block.fileName, package, shared, direct)) {
    DzLoadFailure("FIL %s does not load", block.fileName);
    return nullptr;
  }
  e.pose = block.pose;
  strcpy(e.fileName, block.fileName);
  return &e;
}

template <typename Entry>
void Label(Entry* e, const Block& block) {
  e->id = block.id;
  strcpy(e->tag, block.tag);
}

// Reads one entry block of the type into the next slot of its list, counted only when
// the block succeeds. ID and TAG belong to models, terrain and regions only.
bool ReadEntry(Loader* loader, int type) {
  DzField* f = loader->field;
  const int* capacity = loader->capacity;
  Block block;
  if (!ReadBlock(&block, type == DZ_FIELD_REGION)) return false;
  switch (type) {
    case DZ_FIELD_GROUND_PICTURE:
      if (!Place(f->groundPictures, f->groundPictureCount, capacity[type], &DzFieldPicture::picture, block, *loader,
                 ArPackagePict, ArShareLoadPict, DzLoadPictFile))
        return false;
      f->groundPictureCount++;
      return true;
    case DZ_FIELD_STANDING_PICTURE:
      if (!Place(f->standingPictures, f->standingPictureCount, capacity[type], &DzFieldPicture::picture, block,
                 *loader, ArPackagePict, ArShareLoadPict, DzLoadPictFile))
        return false;
      f->standingPictureCount++;
      return true;
    case DZ_FIELD_MODEL: {
      DzFieldModel* e = Place(f->models, f->modelCount, capacity[type], &DzFieldModel::model, block, *loader,
                              ArPackageSurf, ArShareLoadSurf, DzLoadSurfFile);
      if (!e) return false;
      Label(e, block);
      f->modelCount++;
      return true;
    }
    case DZ_FIELD_TERRAIN: {
      DzFieldTerrain* e = Place(f->terrains, f->terrainCount, capacity[type], &DzFieldTerrain::terrain, block,
                                *loader, ArPackageTerrmesh, ArShareLoadTerrmesh, DzLoadTerrainFile);
      if (!e) return false;
      Label(e, block);
      f->terrainCount++;
      return true;
    }
    case DZ_FIELD_NESTED:
      if (!Place(f->nested, f->nestedCount, capacity[type], &DzFieldNested::field, block, *loader,
                 static_cast<int (*)(DzField*, const char*)>(nullptr), ArShareLoadField, DzLoadField))
        return false;
      f->nestedCount++;
      return true;
    case DZ_FIELD_REGION: {
      if (f->regionCount >= capacity[type]) return false;
      DzFieldRegion* e = &f->regions[f->regionCount];
      e->pose = block.pose;
      memcpy(e->area, block.area, sizeof e->area);
      Label(e, block);
      f->regionCount++;
      return true;
    }
  }
  return false;
}

// The entry type a top-level keyword opens, or -1.
int EntryType(int keyword) {
  switch (keyword) {
    case TOP_PC2:
      return DZ_FIELD_GROUND_PICTURE;
    case TOP_SRF:
      return DZ_FIELD_MODEL;
    case TOP_TER:
      return DZ_FIELD_TERRAIN;
    case TOP_RGN:
      return DZ_FIELD_REGION;
    case TOP_FLD:
      return DZ_FIELD_NESTED;
    case TOP_PLT:
      return DZ_FIELD_STANDING_PICTURE;
  }
  return -1;
}

// The counting pass: entry statements anywhere in the text, inside packages and blocks
// too, so that the arrays are never smaller than the parse needs.
void CountEntries(Loader* loader) {
  Statement s;
  while (s.Read()) {
    int keyword;
    if (!DzMatchKeyword(&keyword, s.words[0], kTopKeywords)) continue;
    const int type = EntryType(keyword);
    if (type >= 0 && loader->capacity[type] < 0x7fffffff) loader->capacity[type]++;
  }
}

// A zeroed array of count entries; no block for 0. False when memory runs out.
template <typename Entry>
bool Allocate(Entry** out, int count) {
  *out = nullptr;
  if (count <= 0) return true;
  *out = static_cast<Entry*>(DzAlloc(size_t(count) * sizeof(Entry)));
  if (!*out) return false;
  memset(*out, 0, size_t(count) * sizeof(Entry));
  return true;
}

bool AllocateLists(Loader* loader) {
  DzField* f = loader->field;
  const int* c = loader->capacity;
  return Allocate(&f->groundPictures, c[DZ_FIELD_GROUND_PICTURE]) && Allocate(&f->models, c[DZ_FIELD_MODEL]) &&
         Allocate(&f->standingPictures, c[DZ_FIELD_STANDING_PICTURE]) &&
         Allocate(&f->terrains, c[DZ_FIELD_TERRAIN]) && Allocate(&f->regions, c[DZ_FIELD_REGION]) &&
         Allocate(&f->nested, c[DZ_FIELD_NESTED]);
}

// The parsing pass, from the header line on.
bool ParseField(Loader* loader) {
  Statement s;
  if (!DzReadLine(s.text, LINE_BUFFER) || strncmp(s.text, "FIELD", 5) != 0) {
    DzLoadFailure("not a field: the first line is not FIELD");
    return false;
  }
  DzField* f = loader->field;
  while (s.Read()) {
    int keyword;
    if (!DzMatchKeyword(&keyword, s.words[0], kTopKeywords)) continue;
    const int type = EntryType(keyword);
    if (type >= 0) {
      if (!ReadEntry(loader, type)) return false;
      continue;
    }
    switch (keyword) {
      case TOP_GND:
        f->ground = DzColorRgb(DzWordInt(s.Word(1)), DzWordInt(s.Word(2)), DzWordInt(s.Word(3)));
        break;
      case TOP_SKY:
        f->sky = DzColorRgb(DzWordInt(s.Word(1)), DzWordInt(s.Word(2)), DzWordInt(s.Word(3)));
        break;
      case TOP_ENDF:
        return true;
      case TOP_PCK:
        // The direct loader knows no packages: its PCK line is skipped like any unknown one.
        if (loader->mode == SHARED && s.count < 2) DzLoadFailure("PCK needs a name and a count");
        if (loader->mode == SHARED && (s.count < 2 || !ArDefinePackage(s.words[1], DzWordInt(s.Word(2)))))
          return false;
        break;
    }
  }
  return true;
}

// Both passes over the source on top of the stack; restart() puts it back at its first
// line. On failure the field is emptied.
template <typename Restart>
int LoadFromSource(DzField* field, Mode mode, const char* directory, const char* guardPath, Restart restart) {
  *field = ArDefaultField();
  if (!EnterLoad(guardPath)) return 0;
  Loader loader = {};
  loader.mode = mode;
  loader.field = field;
  snprintf(loader.directory, sizeof loader.directory, "%s", directory);
  // Packages are visible to this file's statements only.
  const bool scoped = mode == SHARED;
  bool ok = !scoped || ArPushPackageScope();
  if (ok) {
    CountEntries(&loader);
    restart();
    ok = AllocateLists(&loader);
    if (!ok) DzLoadFailure("no memory for the field's entries");
    ok = ok && ParseField(&loader);
    if (scoped) ArPopPackageScope();
  }
  LeaveLoad();
  if (!ok) ArFreeField(field);
  return ok ? 1 : 0;
}

int LoadFile(DzField* field, const char* path, Mode mode) {
  if (!field) return 0;
  *field = ArDefaultField();
  if (!path || strlen(path) >= PATH_SIZE) return 0;
  char normalised[PATH_SIZE], directory[PATH_SIZE], name[PATH_SIZE];
  DzNormalizePath(normalised, path);
  FILE* file = DzOpenSource(normalised);
  if (!file) return 0;
  DzSplitPath(directory, name, normalised);
  const int result = LoadFromSource(field, mode, directory, normalised, [file] {
    rewind(file);
    DzSetSourceFile(file);
  });
  DzCloseSource(file);
  return result;
}

// --- release -----------------------------------------------------------------------------------------------------
// Each resource is released as often as it was loaded: an entry that copied an earlier
// one of its list (same file name) shares that entry's load.
template <typename Entry, typename Release>
void ReleaseList(Entry*& list, int& count, Release release) {
  for (int i = 0; i < count; i++)
    if (Earlier(list, i, list[i].fileName) < 0) release(list[i]);
  if (list) DzFree(list);
  list = nullptr;
  count = 0;
}

}  // namespace

DzField ArDefaultField() {
  DzField field = {};
  field.sky = DzColor{180, 32, 180};
  field.ground = DzColor{128, 32, 32};
  return field;
}

int ArLoadField(DzField* field, const char* path) { return LoadFile(field, path, SHARED); }

int DzLoadField(DzField* field, const char* path) { return LoadFile(field, path, DIRECT); }

int ArLoadFieldLines(DzField* field, const char* const* lines) {
  if (!field) return 0;
  *field = ArDefaultField();
  if (!lines) return 0;
  char directory[PATH_SIZE];
  DzSourceDirectory(directory);
  if (!DzPushSourceLines(lines)) return 0;
  const int result = LoadFromSource(field, SHARED, directory, "", [lines] { DzSetSourceLines(lines); });
  DzPopSource();
  return result;
}

// Directly loaded resources are in no registry entry, and the registry's releases then
// free them at once.
void ArFreeField(DzField* field) {
  if (!field) return;
  ReleaseList(field->models, field->modelCount, [](DzFieldModel& e) { ArShareFreeSurf(&e.model); });
  ReleaseList(field->terrains, field->terrainCount, [](DzFieldTerrain& e) { ArShareFreeTerrmesh(&e.terrain); });
  ReleaseList(field->groundPictures, field->groundPictureCount,
              [](DzFieldPicture& e) { ArShareFreePict(&e.picture); });
  ReleaseList(field->standingPictures, field->standingPictureCount,
              [](DzFieldPicture& e) { ArShareFreePict(&e.picture); });
  if (field->regions) DzFree(field->regions);
  field->regions = nullptr;
  field->regionCount = 0;
  ReleaseList(field->nested, field->nestedCount, [](DzFieldNested& e) { ArShareFreeField(&e.field); });
  *field = ArDefaultField();
}
