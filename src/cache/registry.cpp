// The share registry: one entry per loaded resource (kind, normalised path, reference
// count, the record by value), so that a file is loaded once and every further user gets a
// copy of the record sharing its arrays; releases free the arrays with the last user.
// Also builds resources from packages. Each resource kind is described by one ArShareKind
// row: SURF here, kinds whose loaders live above the cache in their own folders.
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

static const ArShareKind surfKind = {AR_SHARE_SURF, AR_PACKAGE_SURF, LoadSurfFile, LoadSurfLines,
                                     ReleaseSurf, SameSurf, nullptr, nullptr, nullptr};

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
int ArShareLoadKind(const ArShareKind* row, ArShareRecord* record, const char* path) {
  if (!row || !record || !path) return 0;
  memset(record, 0, sizeof *record);
  char key[AR_SHARE_PATH];
  if (shareSwitch != 1 || !MakeKey(key, path)) return row->loadFile(record, path);

  ArShareEntry* entry = FindByKey(row->kind, key, 0);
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
void ArShareFreeKind(const ArShareKind* row, ArShareRecord* record) {
  if (!row || !record) return;
  ArShareEntry** link = &registryHead;
  for (ArShareEntry* entry = registryHead; entry; link = &entry->next, entry = entry->next) {
    if (entry->kind != row->kind || !row->same(&entry->data, record)) continue;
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

int ArShareAddUser(const ArShareKind* row, const ArShareRecord* record) {
  if (!row || !record) return 0;
  for (ArShareEntry* entry = registryHead; entry; entry = entry->next) {
    if (entry->kind != row->kind || !row->same(&entry->data, record)) continue;
    entry->refCount++;
    return 1;
  }
  return 0;
}

// A package keeps its build only while the build's entry is registered: once the last user
// has released it, its arrays are gone and the next build parses the lines again. The
// package's record is the entry's own, so later builds copy from what the entry holds. With
// the share switch off, every build is its own unshared parse.
int ArPackageKind(const ArShareKind* row, ArShareRecord* record, const char* name) {
  ArPackage* package = ArFindPackage(name);
  if (!row || !record || !package) return 0;
  if (shareSwitch == 1 && package->builtKind == row->packageKind &&
      IsRegistered(package->entry, package->entrySerial)) {
    if (!CopyRecord(row, record, &package->built)) return 0;
    package->entry->refCount++;
    return 1;
  }

  memset(record, 0, sizeof *record);
  if (!row->loadLines(record, package->lines)) return 0;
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

// --- SURF -----------------------------------------------------------------------------------------------------
int ArShareLoadSurf(DzSurfModel* model, const char* path) {
  if (!model) return 0;
  ArShareRecord record;
  if (!ArShareLoadKind(&surfKind, &record, path)) return 0;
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
  ArShareFreeKind(&surfKind, &record);
  memset(model, 0, sizeof *model);
  return 1;
}

int ArPackageSurf(DzSurfModel* model, const char* name) {
  if (!model) return 0;
  ArShareRecord record;
  if (!ArPackageKind(&surfKind, &record, name)) return 0;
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
