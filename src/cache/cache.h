// Shared resource cache: a process-wide registry that loads each resource file once and
// hands out reference-counted copies of its record (the copies share the record's arrays),
// and packages, the inline texts a file carries under a name, visible only while that
// file loads. Calls files/ (line sources, path rule), surf/, pict/, terrain/ and memory/
// (DzAlloc). Kinds whose loaders live above the cache (fields, articulated models) register
// their row here.
// Render thread only: the registry and the scope stack are plain globals without locks.
#pragma once

#include "pict/pict.h"
#include "surf/surf.h"
#include "terrain/terrain.h"

// Results: 1 on success, 0 on failure; counts and switches return their value.

// Registry kind codes.
enum {
  AR_SHARE_SURF = 1,
  AR_SHARE_DYNAMODEL = 2,
  AR_SHARE_PICT = 3,
  AR_SHARE_TERRMESH = 4,
  AR_SHARE_FIELD = 5,
};

// What a package was last built as (the packages' own numbering, not the kind codes).
enum {
  AR_PACKAGE_NONE = 0,
  AR_PACKAGE_SURF = 1,
  AR_PACKAGE_PICT = 2,
  AR_PACKAGE_TERRMESH = 3,
  AR_PACKAGE_FIELD = 4,
  AR_PACKAGE_DYNAMODEL = 5,
};

enum {
  AR_SHARE_PATH = 256,   // registry keys and package names: at most 255 characters
  AR_PACKAGE_LINE = 128,  // a package line: at most 127 characters
  // The most lines a package may have: its line buffer must stay within an int's size.
  AR_PACKAGE_MAX_LINES = 0x7fffffff / AR_PACKAGE_LINE,
};

// A loaded record of any kind, held by value: room for the largest. Kinds below the cache
// have their record here; a kind registered from above keeps its record in bytes (its
// folder checks that it fits) and copies it in and out.
enum { AR_SHARE_RECORD_BYTES = 256 };
union ArShareRecord {
  DzSurfModel surf;
  DzPicture pict;
  DzTerrain terrain;
  alignas(8) unsigned char bytes[AR_SHARE_RECORD_BYTES];
};

struct ArShareEntry;  // one registry entry (cache/registry.cpp)

// One package: lineCount lines of at most 127 characters, read unparsed from the file
// that defines it. lines holds lineCount + 1 pointers, the last null; lines past the end of
// the file are empty.
struct ArPackage {
  ArPackage* next;  // next package of the same scope, older
  char name[AR_SHARE_PATH];
  int lineCount;
  const char** lines;
  char* buffer;  // lineCount x AR_PACKAGE_LINE characters
  char origin[AR_SHARE_PATH];  // the file the lines were read from (empty: unknown)
  int firstLine;               // the line of that file the package's first line was
  int builtKind;  // AR_PACKAGE_...: what built and entry hold
  ArShareRecord built;
  ArShareEntry* entry;    // the registry entry made for built
  unsigned entrySerial;  // the entry's serial, to tell whether it is still registered
};

// One file's packages; scopes stack as files load files.
struct ArPackageScope {
  ArPackageScope* enclosing;
  ArPackage* packages;  // newest first
};

// What the registry needs of a resource kind: its loaders, its release, and same(), which
// tells whether two records are copies of one loaded resource by the arrays they share.
// A kind whose users each hold a part of the record alone (the node tree of an articulated
// model) also gives copy (a user's own copy of a registered record: 1, or 0 when memory
// runs out), releaseCopy (frees what a user's copy holds alone) and enter (called once as
// a record enters the registry); they are null for kinds whose records are plain copies.
struct ArShareKind {
  int kind;         // registry kind code
  int packageKind;  // what a package built as this kind records
  int (*loadFile)(ArShareRecord* record, const char* path);
  int (*loadLines)(ArShareRecord* record, const char* const* lines);
  void (*release)(ArShareRecord* record);
  int (*same)(const ArShareRecord* a, const ArShareRecord* b);
  int (*copy)(ArShareRecord* out, const ArShareRecord* in);
  void (*releaseCopy)(ArShareRecord* record);
  void (*enter)(ArShareRecord* record);
};

// --- share switch ----------------------------------------------------------------------------------
// 1 (the default) shares loads through the registry; any other value loads and frees
// every resource directly. Always 1.
int ArSetShareSwitch(int value);
int ArGetShareSwitch();

// --- loads and releases through the registry -----------------------------------------------------------
// Fills model from the file at path (path rule applied), loading the file only when no
// registered model of the same normalised path exists. 1, or 0 when the file fails to
// load (model untouched). A path too long to be a key (256 characters or more) loads
// unshared.
int ArShareLoadSurf(DzSurfModel* model, const char* path);
// The SURF line-list loader, without the registry.
int ArShareLoadSurfLines(DzSurfModel* model, const char* const* lines);
// Gives up one user of the model: frees its arrays when it was the last one, or at once
// when the model is not in the registry. The record is cleared. Always 1.
int ArShareFreeSurf(DzSurfModel* model);
// The reference count of the first registry entry of that kind whose key is path after
// the path rule (package-built entries have the key "*##SHARED##*"); 0 when none.
int ArShareRefCount(int kind, const char* path);

// Pictures and terrain meshes, as SURF models: through the registry, a line list without
// it, and the release.
int ArShareLoadPict(DzPicture* picture, const char* path);
int ArShareLoadPictLines(DzPicture* picture, const char* const* lines);
int ArShareFreePict(DzPicture* picture);
int ArShareLoadTerrmesh(DzTerrain* terrain, const char* path);
int ArShareLoadTerrmeshLines(DzTerrain* terrain, const char* const* lines);
int ArShareFreeTerrmesh(DzTerrain* terrain);

// --- kinds registered from above -------------------------------------------------------------------------
// A folder above the cache registers its kind's row once, before its first load; the row
// is kept by pointer. 1, or 0 when another row has the kind code or the table is full.
int ArRegisterShareKind(const ArShareKind* row);
// The registry's load, release and package build for a kind of any row, on its record
// held by value: 1 or 0 as ArShareLoadSurf, ArShareFreeSurf and ArPackageSurf.
int ArShareLoad(int kind, ArShareRecord* record, const char* path);
void ArShareFree(int kind, ArShareRecord* record);
int ArPackageBuild(int kind, ArShareRecord* record, const char* name);
// Counts one more user of the registered resource that record is a copy of. 1, or 0 when
// the registry does not hold it.
int ArShareAddUser(int kind, const ArShareRecord* record);

// --- packages ------------------------------------------------------------------------------------------
// 1, or 0 when no memory for the scope.
int ArPushPackageScope();
// Frees the top scope's packages (a resource built from one stays registered) and makes
// the enclosing scope the top. 1, or 0 when no scope is pushed.
int ArPopPackageScope();
// Creates a package in the top scope from the next count lines of the current line source.
// A line is one physical line: a longer one is cut to 127 characters and the rest of it
// skipped. 0 without reading anything (and a load failure recorded) when no scope is
// pushed, count is negative, above AR_PACKAGE_MAX_LINES or more lines than the rest of the
// source can hold (DzSourceLinesLeft), name is 256 characters or longer, or memory runs out.
int ArDefinePackage(const char* name, int count);
// The first package of the top scope called name (path rule applied, exact comparison)
// that has at least one line; null when none.
ArPackage* ArFindPackage(const char* name);
// Copies that package's first line into line (AR_PACKAGE_LINE bytes). 1, or 0 when none.
int ArPackageHeader(char* line, const char* name);
// Fills model from that package's lines: parsed at its first SURF build, shared through one
// registry entry by later builds. 1, or 0 when there is no such package or it fails to parse.
int ArPackageSurf(DzSurfModel* model, const char* name);
// The same for pictures and terrain meshes.
int ArPackagePict(DzPicture* picture, const char* name);
int ArPackageTerrmesh(DzTerrain* terrain, const char* name);
