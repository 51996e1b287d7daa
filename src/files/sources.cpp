// The stack of line sources every loader reads through: a loader pushes an element, points
// it at an open stream or an in-memory list of lines, reads line by line and pops it, so a
// loader that calls another loader mid-file finds its own source untouched afterwards.
// Opening and closing streams, and owning line lists, stay with the caller.
#include <cstring>

#include "files/files.h"
#include "memory/memory.h"
#include "platform/platform.h"

// --- source stack ------------------------------------------------------------------------------------
// The bottom element is permanent and always DZ_SOURCE_NONE, so reading with nothing pushed ends at
// once. Render thread only.
static DzLineSource bottomSource = {nullptr, 0, 0, nullptr, nullptr, ""};
static DzLineSource* topSource = &bottomSource;

int DzPushSource() {
  DzLineSource* source = static_cast<DzLineSource*>(DzAlloc(sizeof(DzLineSource)));
  if (!source) return 0;
  source->next = topSource;
  source->kind = DZ_SOURCE_NONE;
  source->position = 0;
  source->lines = nullptr;
  source->file = nullptr;
  source->directory[0] = '\0';
  topSource = source;
  return 1;
}

// The bottom element never takes a source: a loader whose push failed would otherwise leave
// its stream behind as the reader of last resort, to be read after the loader closed it.
void DzSetSourceFile(FILE* file) {
  if (topSource == &bottomSource) return;
  topSource->kind = DZ_SOURCE_FILE;
  topSource->file = file;
  topSource->lines = nullptr;
  topSource->position = 0;
}

void DzSetSourceLines(const char* const* lines) {
  if (topSource == &bottomSource) return;
  topSource->kind = DZ_SOURCE_LINES;
  topSource->lines = lines;
  topSource->position = 0;
  topSource->file = nullptr;
}

// Stream lines keep their newline and come in pieces when longer than size - 1. List
// entries longer than size - 1 are cut: the rest of the entry is dropped, so the next call
// returns the next entry and the count of lines stays that of the list.
char* DzReadLine(char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  DzLineSource* source = topSource;
  if (source->kind == DZ_SOURCE_FILE) {
    if (!source->file) return nullptr;
    return fgets(buffer, size, source->file);
  }
  if (source->kind == DZ_SOURCE_LINES) {
    const char* entry = source->lines ? source->lines[source->position] : nullptr;
    if (!entry) {
      buffer[0] = '\0';
      return nullptr;
    }
    size_t length = strlen(entry);
    if (length > static_cast<size_t>(size - 1)) length = static_cast<size_t>(size - 1);
    memcpy(buffer, entry, length);
    buffer[length] = '\0';
    source->position++;
    return buffer;
  }
  return nullptr;
}

void DzPopSource() {
  if (topSource == &bottomSource) return;
  DzLineSource* source = topSource;
  topSource = source->next;
  DzFree(source);
}

int DzSourceKind() { return topSource->kind; }

FILE* DzOpenSource(const char* name) {
  char path[256];
  if (!name || strlen(name) >= sizeof path) return nullptr;
  DzNormalizePath(path, name);
  FILE* file = PfOpenRegularFile(path);
  if (!file) return nullptr;
  if (!DzPushSource()) {
    fclose(file);
    return nullptr;
  }
  DzSetSourceFile(file);
  char fileName[256];
  DzSplitPath(topSource->directory, fileName, path);
  return file;
}

void DzSourceDirectory(char* directory) {
  if (!directory) return;
  directory[0] = '\0';
  for (const DzLineSource* source = topSource; source; source = source->next) {
    if (source->directory[0] != '\0') {
      strcpy(directory, source->directory);
      return;
    }
  }
}

void DzCloseSource(FILE* file) {
  DzPopSource();
  if (file) fclose(file);
}

int DzPushSourceLines(const char* const* lines) {
  if (!DzPushSource()) return 0;
  DzSetSourceLines(lines);
  return 1;
}
