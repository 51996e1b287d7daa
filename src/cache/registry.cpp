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
// What the registry needs of each kind. same() tells whether two records are copies of one
// loaded resource, by the arrays they point at.
struct ShareKind {
  int kind;         // registry kind code
  int packageKind;  // what a package built as this kind records
  int (*loadFile)(ArShareRecord* record, const char* path);
  int (*loadLines)(ArShareRecord* record, const char* const* lines);
  void (*release)(ArShareRecord* record);
  int (*same)(const ArShareRecord* a, const ArShareRecord* b);
};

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

// One row per kind that has a loader. A kind without a row loads nothing (result 0).
static const ShareKind shareKinds[] = {
    {AR_SHARE_SURF, AR_PACKAGE_SURF, LoadSurfFile, LoadSurfLines, ReleaseSurf, SameSurf},
};

static const ShareKind* FindKind(int kind) {
  for (const ShareKind& row : shareKinds) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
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

// A new entry with one user at the head of the list; null when memory runs out, and the
// record then stays its caller's alone.
static ArShareEntry* AddEntry(int kind, const char* key, const ArShareRecord* record, int fromPackage) {
  ArShareEntry* entry = static_cast<ArShareEntry*>(DzAlloc(sizeof(ArShareEntry)));
  if (!entry) return nullptr;
  memset(entry, 0, sizeof *entry);
  entry->refCount = 1;
  strcpy(entry->path, key);
  entry->kind = kind;
  entry->data = *record;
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
static int ShareLoad(int kind, ArShareRecord* record, const char* path) {
  const ShareKind* row = FindKind(kind);
  if (!row || !path) return 0;
  memset(record, 0, sizeof *record);
  char key[AR_SHARE_PATH];
  if (shareSwitch != 1 || !MakeKey(key, path)) return row->loadFile(record, path);

  ArShareEntry* entry = FindByKey(kind, key, 0);
  if (entry) {
    entry->refCount++;
    *record = entry->data;
    return 1;
  }
  if (!row->loadFile(record, key)) return 0;
  AddEntry(kind, key, record, 0);
  return 1;
}

// The registry is searched whatever the share switch says: a record loaded while sharing
// was on still has its entry, and freeing its arrays behind the entry's back would leave the
// entry handing out freed memory.
static void ShareFree(int kind, ArShareRecord* record) {
  const ShareKind* row = FindKind(kind);
  if (!row) return;
  ArShareEntry** link = &registryHead;
  for (ArShareEntry* entry = registryHead; entry; link = &entry->next, entry = entry->next) {
    if (entry->kind != kind || !row->same(&entry->data, record)) continue;
    if (--entry->refCount > 0) return;
    row->release(&entry->data);
    *link = entry->next;
    DzFree(entry);
    return;
  }
  row->release(record);
}

// A package keeps its build only while the build's entry is registered: once the last user
// has released it, its arrays are gone and the next build parses the lines again. With the
// share switch off, every build is its own unshared parse.
static int PackageBuild(int kind, ArShareRecord* record, const char* name) {
  const ShareKind* row = FindKind(kind);
  ArPackage* package = ArFindPackage(name);
  if (!row || !package) return 0;
  if (shareSwitch == 1 && package->builtKind == row->packageKind &&
      IsRegistered(package->entry, package->entrySerial)) {
    package->entry->refCount++;
    *record = package->built;
    return 1;
  }

  memset(record, 0, sizeof *record);
  if (!row->loadLines(record, package->lines)) return 0;
  if (shareSwitch != 1) return 1;
  // Whatever was built before is forgotten; its entry stays with its users.
  package->builtKind = AR_PACKAGE_NONE;
  package->entry = nullptr;
  ArShareEntry* entry = AddEntry(kind, packageKey, record, 1);
  if (!entry) return 1;  // loaded but unshared: not reused by later builds
  package->builtKind = row->packageKind;
  package->built = *record;
  package->entry = entry;
  package->entrySerial = entry->serial;
  return 1;
}

// --- SURF -----------------------------------------------------------------------------------------------------
int ArShareLoadSurf(DzSurfModel* model, const char* path) {
  if (!model) return 0;
  ArShareRecord record;
  if (!ShareLoad(AR_SHARE_SURF, &record, path)) return 0;
  *model = record.surf;
  return 1;
}

int ArShareLoadSurfLines(DzSurfModel* model, const char* const* lines) {
  if (!model || !lines) return 0;
  return DzLoadSurfLines(model, lines);
}

int ArShareFreeSurf(DzSurfModel* model) {
  if (!model) return 1;
  ArShareRecord record;
  memset(&record, 0, sizeof record);
  record.surf = *model;
  ShareFree(AR_SHARE_SURF, &record);
  memset(model, 0, sizeof *model);
  return 1;
}

int ArPackageSurf(DzSurfModel* model, const char* name) {
  if (!model) return 0;
  ArShareRecord record;
  if (!PackageBuild(AR_SHARE_SURF, &record, name)) return 0;
  *model = record.surf;
  return 1;
}

// --- inspection --------------------------------------------------------------------------------------------
int ArShareRefCount(int kind, const char* path) {
  char key[AR_SHARE_PATH];
  if (!MakeKey(key, path)) return 0;
  const ArShareEntry* entry = FindByKey(kind, key, 1);
  return entry ? entry->refCount : 0;
}
