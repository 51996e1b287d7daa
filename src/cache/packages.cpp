// Packages: inline texts that a file defines under a name (PCK) while it loads, kept in a
// stack of scopes, one per file being loaded, so that a package is seen only by the file
// that defines it. Building resources from packages is the registry's (registry.cpp).
#include <cstring>

#include "cache/cache.h"
#include "files/files.h"
#include "memory/memory.h"

// --- scope stack -------------------------------------------------------------------------------------
// Empty between file loads; one scope per file being loaded. Render thread only.
static ArPackageScope* topScope = nullptr;

// Lines past the end of the source all point here: nothing writes to package lines, and a
// large count over a short file then touches no more of the line buffer than was read.
static const char emptyLine[1] = "";

static void FreePackage(ArPackage* package) {
  DzFree(package->lines);
  DzFree(package->buffer);
  DzFree(package);
}

int ArPushPackageScope() {
  ArPackageScope* scope = static_cast<ArPackageScope*>(DzAlloc(sizeof(ArPackageScope)));
  if (!scope) return 0;
  scope->enclosing = topScope;
  scope->packages = nullptr;
  topScope = scope;
  return 1;
}

int ArPopPackageScope() {
  ArPackageScope* scope = topScope;
  if (!scope) return 0;
  while (scope->packages) {
    ArPackage* package = scope->packages;
    scope->packages = package->next;
    FreePackage(package);
  }
  topScope = scope->enclosing;
  DzFree(scope);
  return 1;
}

// A stream line longer than the buffer comes in pieces: a piece that fills the buffer
// without its newline has more of the same line behind it. Only a stream returns pieces:
// a list cuts a long entry itself.
static int PieceContinues(const char* piece) {
  size_t length = strlen(piece);
  return DzSourceKind() == DZ_SOURCE_FILE && length == AR_PACKAGE_LINE - 1 && piece[length - 1] != '\n';
}

// Reads one physical line into line (AR_PACKAGE_LINE bytes), dropping what does not fit.
// 0 at the end of the source.
static int ReadPackageLine(char* line) {
  if (!DzReadLine(line, AR_PACKAGE_LINE)) return 0;
  if (PieceContinues(line)) {
    char rest[AR_PACKAGE_LINE];
    while (DzReadLine(rest, AR_PACKAGE_LINE) && PieceContinues(rest)) {
    }
  }
  return 1;
}

int ArDefinePackage(const char* name, int count) {
  if (!topScope || !name) return 0;
  if (strlen(name) >= AR_SHARE_PATH) {
    DzLoadFailure("a package name of %d characters or more", AR_SHARE_PATH);
    return 0;
  }
  // A count the rest of the text cannot hold is a broken or cut file: refused before the
  // buffer for it is allocated.
  const long left = DzSourceLinesLeft();
  if (count < 0 || count > AR_PACKAGE_MAX_LINES || count > left) {
    DzLoadFailure("package %s of %d lines: the rest of the text holds %ld at most", name, count, left);
    return 0;
  }

  ArPackage* package = static_cast<ArPackage*>(DzAlloc(sizeof(ArPackage)));
  if (!package) return 0;
  memset(package, 0, sizeof *package);
  // One byte at least: an empty package still owns a buffer, and DzAlloc(0) may give null.
  size_t bufferBytes = count > 0 ? size_t(count) * AR_PACKAGE_LINE : 1;
  package->lines = static_cast<const char**>(DzAlloc((size_t(count) + 1) * sizeof(char*)));
  package->buffer = static_cast<char*>(DzAlloc(bufferBytes));
  if (!package->lines || !package->buffer) {
    DzLoadFailure("package %s of %d lines: no memory for it", name, count);
    FreePackage(package);
    return 0;
  }
  DzNormalizePath(package->name, name);
  DzSourcePlace(package->origin, &package->firstLine);
  package->firstLine++;
  package->lineCount = count;
  package->builtKind = AR_PACKAGE_NONE;

  int index = 0;
  for (; index < count; index++) {
    char* line = package->buffer + size_t(index) * AR_PACKAGE_LINE;
    if (!ReadPackageLine(line)) break;
    package->lines[index] = line;
  }
  for (; index < count; index++) package->lines[index] = emptyLine;
  package->lines[count] = nullptr;

  package->next = topScope->packages;
  topScope->packages = package;
  return 1;
}

// The header probe and every package build look up the same package, so that a name
// the probe took for a model is also the one that is built.
ArPackage* ArFindPackage(const char* name) {
  if (!topScope || !name || strlen(name) >= AR_SHARE_PATH) return nullptr;
  char key[AR_SHARE_PATH];
  DzNormalizePath(key, name);
  for (ArPackage* package = topScope->packages; package; package = package->next) {
    if (package->lineCount > 0 && strcmp(package->name, key) == 0) return package;
  }
  return nullptr;
}

int ArPackageHeader(char* line, const char* name) {
  const ArPackage* package = ArFindPackage(name);
  if (!package || !line) return 0;
  // Package lines are at most AR_PACKAGE_LINE - 1 characters.
  strcpy(line, package->lines[0]);
  return 1;
}
