// The share registry: one entry per loaded resource (kind, normalised path, reference
// count, the record by value), so that a file is loaded once and every further user gets a
// copy of the record sharing its arrays; releases free the arrays with the last user.
// Also builds resources from packages. Each resource kind is one row of the kind table.
#include <cstring>

#include "cache/cache.h"
#include "files/files.h"
#include "memory/memory.h"

// The key of every entry built from a package. Such entries are found by their arrays on
// release, never by key on load, so a file of this name does not pick up a package's model.
static const char packageKey[] = "*##SHARED##*";

struct ArShareEntry {
  ArShareEntry* next;
  int refCount;
  char path[AR_SHARE_PATH];
  int kind;
  ArShareRecord data;
  int fromPackage;  // 1: built from a package, keyed packageKey
  unsigned serial;  // unique over the run: a package's remembered entry is checked by it
};

// --- kinds ---------------------------------------------------------------------------------------------
static int LoadSurfFile(ArShareRecord* record, const char* path) {
  return DzLoadSurfFile(&record->surf, path);
}

static int LoadSurfLines(ArShareRecord* record, const char* const* lines) {
  return DzLoadSurfLines(&record->surf, lines);
}

static void ReleaseSurf(ArShareRecord* record) { DzFreeSurf(&record->surf); }

static int SameSurf(const ArShareRecord* a, const ArShareRecord* b) {
  const DzSurfModel& x = a->surf;
  const DzSurfModel& y = b->surf;
  return x.indices == y.indices && x.vertices == y.vertices && x.work == y.work &&
         x.faces == y.faces && x.vertexCount == y.vertexCount && x.faceCount == y.faceCount;
}

static int LoadPictFile(ArShareRecord* record, const char* path) { return DzLoadPictFile(&record->pict, path); }

static int LoadPictLines(ArShareRecord* record, const char* const* lines) {
  return DzLoadPictLines(&record->pict, lines);
}

static void ReleasePict(ArShareRecord* record) { DzFreePict(&record->pict); }

static int SamePict(const ArShareRecord* a, const ArShareRecord* b) {
  return a->pict.count == b->pict.count && a->pict.elements == b->pict.elements;
}

static int LoadTerrainFile(ArShareRecord* record, const char* path) {
  return DzLoadTerrainFile(&record->terrain, path);
}

static int LoadTerrainLines(ArShareRecord* record, const char* const* lines) {
  return DzLoadTerrainLines(&record->terrain, lines);
}

static void ReleaseTerrain(ArShareRecord* record) { DzFreeTerrain(&record->terrain); }

static int SameTerrain(const ArShareRecord* a, const ArShareRecord* b) {
  const DzTerrain& x = a->terrain;
  const DzTerrain& y = b->terrain;
  for (int side = 0; side < DZ_SKIRTS; side++)
    if (x.skirtQuads[side] != y.skirtQuads[side]) return 0;
  return x.points == y.points;
}

// One row per kind whose loader lies below the cache; kinds from above are registered.
// A kind without a row loads nothing (result 0).
static const ArShareKind shareKinds[] = {
    {AR_SHARE_SURF, AR_PACKAGE_SURF, LoadSurfFile, LoadSurfLines, ReleaseSurf, SameSurf, nullptr, nullptr, nullptr},
    {AR_SHARE_PICT, AR_PACKAGE_PICT, LoadPictFile, LoadPictLines, ReleasePict, SamePict, nullptr, nullptr, nullptr},
    {AR_SHARE_TERRMESH, AR_PACKAGE_TERRMESH, LoadTerrainFile, LoadTerrainLines, ReleaseTerrain, SameTerrain, nullptr,
     nullptr, nullptr},
};

// The rows registered from above, one per remaining kind code. Render thread only.
enum { MAX_REGISTERED_KINDS = 4 };
static const ArShareKind* registeredKinds[MAX_REGISTERED_KINDS];
static int registeredCount = 0;

static const ArShareKind* FindKind(int kind) {
  for (const ArShareKind& row : shareKinds) {
    if (row.kind == kind) return &row;
  }
  for (int i = 0; i < registeredCount; i++) {
    if (registeredKinds[i]->kind == kind) return registeredKinds[i];
  }
  return nullptr;
}

int ArRegisterShareKind(const ArShareKind* row) {
  if (!row) return 0;
  const ArShareKind* known = FindKind(row->kind);
  if (known) return known == row;
  if (registeredCount >= MAX_REGISTERED_KINDS) return 0;
  registeredKinds[registeredCount++] = row;
  return 1;
}

// --- registry state ----------------------------------------------------------------------------------
// A list, newest first; lookups take the first match. Render thread only.
static ArShareEntry* registryHead = nullptr;
static unsigned nextSerial = 1;
static int shareSwitch = 1;

int ArSetShareSwitch(int value) {
  shareSwitch = value;
  return 1;
}

int ArGetShareSwitch() { return shareSwitch; }

// The key of path: the path rule applied. 0 when the path is too long to be a key.
static int MakeKey(char* key, const char* path) {
  if (!path || strlen(path) >= AR_SHARE_PATH) return 0;
  DzNormalizePath(key, path);
  return 1;
}

static ArShareEntry* FindByKey(int kind, const char* key, int withPackages) {
  for (ArShareEntry* entry = registryHead; entry; entry = entry->next) {
    if (entry->kind != kind || (entry->fromPackage && !withPackages)) continue;
    if (strcmp(entry->path, key) == 0) return entry;
  }
  return nullptr;
}

// A user's record copied from a registered one: the kind's own copy, or the plain record.
static int CopyRecord(const ArShareKind* row, ArShareRecord* out, const ArShareRecord* in) {
  if (row->copy) return row->copy(out, in);
  *out = *in;
  return 1;
}

// A new entry with one user (the record's holder) at the head of the list; null when
// memory runs out, and the record then stays its caller's alone.
static ArShareEntry* AddEntry(const ArShareKind* row, const char* key, ArShareRecord* record, int fromPackage) {
  if (row->enter) row->enter(record);
  ArShareEntry* entry = static_cast<ArShareEntry*>(DzAlloc(sizeof(ArShareEntry)));
  if (!entry) return nullptr;
  memset(entry, 0, sizeof *entry);
  if (!CopyRecord(row, &entry->data, record)) {
    DzFree(entry);
    return nullptr;
  }
  entry->refCount = 1;
  strcpy(entry->path, key);
  entry->kind = row->kind;
  entry->fromPackage = fromPackage;
  entry->serial = nextSerial++;
  entry->next = registryHead;
  registryHead = entry;
  return entry;
}

static int IsRegistered(const ArShareEntry* wanted, unsigned serial) {
  for (const ArShareEntry* entry = registryHead; entry; entry = entry->next) {
    if (entry == wanted) return entry->serial == serial;
  }
  return 0;
}

// --- generic load, release and package build ---------------------------------------------------------------
// record is cleared first: a loader that reports success without filling it (a SURF text
// without its END line) must not leave stack garbage for the registry to hold and free.
int ArShareLoad(int kind, ArShareRecord* record, const char* path) {
  const ArShareKind* row = FindKind(kind);
  if (!row || !path) return 0;
  memset(record, 0, sizeof *record);
  char key[AR_SHARE_PATH];
  if (shareSwitch != 1 || !MakeKey(key, path)) return row->loadFile(record, path);

  ArShareEntry* entry = FindByKey(kind, key, 0);
  if (entry) {
    if (!CopyRecord(row, record, &entry->data)) return 0;
    entry->refCount++;
    return 1;
  }
  if (!row->loadFile(record, key)) return 0;
  AddEntry(row, key, record, 0);
  return 1;
}

// The registry is searched whatever the share switch says: a record loaded while sharing
// was on still has its entry, and freeing its arrays behind the entry's back would leave the
// entry handing out freed memory.
void ArShareFree(int kind, ArShareRecord* record) {
  const ArShareKind* row = FindKind(kind);
  if (!row) return;
  ArShareEntry** link = &registryHead;
  for (ArShareEntry* entry = registryHead; entry; link = &entry->next, entry = entry->next) {
    if (entry->kind != kind || !row->same(&entry->data, record)) continue;
    if (--entry->refCount == 0) {
      row->release(&entry->data);
      *link = entry->next;
      DzFree(entry);
    }
    if (row->releaseCopy) row->releaseCopy(record);
    return;
  }
  row->release(record);
}

int ArShareAddUser(int kind, const ArShareRecord* record) {
  const ArShareKind* row = FindKind(kind);
  if (!row || !record) return 0;
  for (ArShareEntry* entry = registryHead; entry; entry = entry->next) {
    if (entry->kind != kind || !row->same(&entry->data, record)) continue;
    entry->refCount++;
    return 1;
  }
  return 0;
}

// A package keeps its build only while the build's entry is registered: once the last user
// has released it, its arrays are gone and the next build parses the lines again. The
// package's record is the entry's own, so later builds copy from what the entry holds. With
// the share switch off, every build is its own unshared parse.
int ArPackageBuild(int kind, ArShareRecord* record, const char* name) {
  const ArShareKind* row = FindKind(kind);
  ArPackage* package = ArFindPackage(name);
  if (!row || !package) return 0;
  if (shareSwitch == 1 && package->builtKind == row->packageKind &&
      IsRegistered(package->entry, package->entrySerial)) {
    if (!CopyRecord(row, record, &package->built)) return 0;
    package->entry->refCount++;
    return 1;
  }

  memset(record, 0, sizeof *record);
  // Failures in the package's lines are reported at their lines in the defining file.
  DzSetListOrigin(package->origin, package->firstLine);
  const int loaded = row->loadLines(record, package->lines);
  DzSetListOrigin(nullptr, 0);
  if (!loaded) return 0;
  if (shareSwitch != 1) return 1;
  // Whatever was built before is forgotten; its entry stays with its users.
  package->builtKind = AR_PACKAGE_NONE;
  package->entry = nullptr;
  ArShareEntry* entry = AddEntry(row, packageKey, record, 1);
  if (!entry) return 1;  // loaded but unshared: not reused by later builds
  package->builtKind = row->packageKind;
  package->built = entry->data;
  package->entry = entry;
  package->entrySerial = entry->serial;
  return 1;
}

// --- typed entry points -----------------------------------------------------------------------------------
// Each kind's record is one member of the record union; these move it in and out.
template <typename T>
static int LoadAs(T* out, int kind, T ArShareRecord::*member, const char* path) {
  if (!out) return 0;
  ArShareRecord record;
  if (!ArShareLoad(kind, &record, path)) return 0;
  *out = record.*member;
  return 1;
}

template <typename T>
static int FreeAs(T* in, int kind, T ArShareRecord::*member) {
  if (!in) return 1;
  ArShareRecord record;
  memset(&record, 0, sizeof record);
  record.*member = *in;
  ArShareFree(kind, &record);
  memset(in, 0, sizeof *in);
  return 1;
}

template <typename T>
static int BuildAs(T* out, int kind, T ArShareRecord::*member, const char* name) {
  if (!out) return 0;
  ArShareRecord record;
  if (!ArPackageBuild(kind, &record, name)) return 0;
  *out = record.*member;
  return 1;
}

int ArShareLoadSurf(DzSurfModel* model, const char* path) {
  return LoadAs(model, AR_SHARE_SURF, &ArShareRecord::surf, path);
}

int ArShareFreeSurf(DzSurfModel* model) { return FreeAs(model, AR_SHARE_SURF, &ArShareRecord::surf); }

int ArPackageSurf(DzSurfModel* model, const char* name) {
  return BuildAs(model, AR_SHARE_SURF, &ArShareRecord::surf, name);
}

int ArShareLoadPict(DzPicture* picture, const char* path) {
  return LoadAs(picture, AR_SHARE_PICT, &ArShareRecord::pict, path);
}

int ArShareFreePict(DzPicture* picture) { return FreeAs(picture, AR_SHARE_PICT, &ArShareRecord::pict); }

int ArPackagePict(DzPicture* picture, const char* name) {
  return BuildAs(picture, AR_SHARE_PICT, &ArShareRecord::pict, name);
}

int ArShareLoadTerrmesh(DzTerrain* terrain, const char* path) {
  return LoadAs(terrain, AR_SHARE_TERRMESH, &ArShareRecord::terrain, path);
}

int ArShareFreeTerrmesh(DzTerrain* terrain) {
  return FreeAs(terrain, AR_SHARE_TERRMESH, &ArShareRecord::terrain);
}

int ArPackageTerrmesh(DzTerrain* terrain, const char* name) {
  return BuildAs(terrain, AR_SHARE_TERRMESH, &ArShareRecord::terrain, name);
}

// The line-list loaders, without the registry.
int ArShareLoadSurfLines(DzSurfModel* model, const char* const* lines) {
  return model && lines ? DzLoadSurfLines(model, lines) : 0;
}

int ArShareLoadPictLines(DzPicture* picture, const char* const* lines) {
  return picture && lines ? DzLoadPictLines(picture, lines) : 0;
}

int ArShareLoadTerrmeshLines(DzTerrain* terrain, const char* const* lines) {
  return terrain && lines ? DzLoadTerrainLines(terrain, lines) : 0;
}

// --- inspection --------------------------------------------------------------------------------------------
int ArShareRefCount(int kind, const char* path) {
  char key[AR_SHARE_PATH];
  if (!MakeKey(key, path)) return 0;
  const ArShareEntry* entry = FindByKey(kind, key, 1);
  return entry ? entry->refCount : 0;
}
