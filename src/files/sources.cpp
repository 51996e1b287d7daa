// The stack of line sources every loader reads through: a loader pushes an element, points
// it at an open stream or an in-memory list of lines, reads line by line and pops it, so a
// loader that calls another loader mid-file finds its own source untouched afterwards.
// Opening and closing streams, and owning line lists, stay with the caller.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "memory/memory.h"
#include "platform/platform.h"

// --- source stack ------------------------------------------------------------------------------------
// The bottom element is permanent and always DZ_SOURCE_NONE, so reading with nothing pushed ends at
// once. The origin is that of the next list taken (a package's file and first line). Render
// thread only.
static DzLineSource bottomSource = {nullptr, 0, 0, nullptr, nullptr, "", "", 0, 0, 0};
static DzLineSource* topSource = &bottomSource;
static struct {
  char name[256];
  int firstLine;
} listOrigin = {"", 0};

int DzPushSource() {
  DzLineSource* source = static_cast<DzLineSource*>(DzAlloc(sizeof(DzLineSource)));
  if (!source) return 0;
  source->next = topSource;
  source->kind = DZ_SOURCE_NONE;
  source->position = 0;
  source->lines = nullptr;
  source->file = nullptr;
  source->directory[0] = '\0';
  source->name[0] = '\0';
  source->line = 0;
  source->midLine = 0;
  source->consumed = 0;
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
  topSource->line = 0;
  topSource->midLine = 0;
  topSource->consumed = 0;
}

void DzSetSourceLines(const char* const* lines) {
  if (topSource == &bottomSource) return;
  topSource->kind = DZ_SOURCE_LINES;
  topSource->lines = lines;
  topSource->position = 0;
  topSource->file = nullptr;
  // Entry k (from 0) is line firstLine + k of the file the list came from.
  strcpy(topSource->name, listOrigin.name);
  topSource->line = listOrigin.name[0] != '\0' ? listOrigin.firstLine - 1 : 0;
  topSource->midLine = 0;
  DzSetListOrigin(nullptr, 0);
}

void DzSetListOrigin(const char* name, int firstLine) {
  snprintf(listOrigin.name, sizeof listOrigin.name, "%s", name ? name : "");
  listOrigin.firstLine = firstLine;
}

void DzSourcePlace(char* name, int* line) {
  if (name) strcpy(name, topSource->name);
  if (line) *line = topSource->line;
}

long DzSourceLinesLeft() {
  const DzLineSource* source = topSource;
  long long left = 0;
  if (source->kind == DZ_SOURCE_FILE && source->file) {
    // The file's size less what was handed out: never less than what is left (a NUL byte
    // or a text mode's dropped carriage return only make the count larger). A size that
    // cannot be had bounds nothing.
    const long long size = PfFileSize(source->file);
    left = size < 0 ? 0x7fffffff : size - source->consumed;
  } else if (source->kind == DZ_SOURCE_LINES && source->lines) {
    for (int i = source->position; source->lines[i]; i++) left += long(strlen(source->lines[i])) + 1;
  }
  if (left > 0x7fffffff) left = 0x7fffffff;
  return left > 0 ? long(left) : 0;
}

// Stream lines keep their newline and come in pieces when longer than size - 1. List
// entries longer than size - 1 are cut: the rest of the entry is dropped, so the next call
// returns the next entry and the count of lines stays that of the list.
char* DzReadLine(char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  DzLineSource* source = topSource;
  if (source->kind == DZ_SOURCE_FILE) {
    if (!source->file || !fgets(buffer, size, source->file)) return nullptr;
    // A piece without its newline leaves the line's rest for the next read.
    if (!source->midLine) source->line++;
    const size_t length = strlen(buffer);
    source->midLine = length > 0 && buffer[length - 1] != '\n';
    source->consumed += static_cast<long long>(length);
    return buffer;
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
    source->line++;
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
  if (!name || strlen(name) >= sizeof path) {
    DzLoadFailure("a file name of 256 characters or more");
    return nullptr;
  }
  DzNormalizePath(path, name);
  FILE* file = PfOpenRegularFile(path);
  if (!file) {
    DzLoadFailure("%s cannot be opened: it is missing, unreadable or not a regular file", path);
    return nullptr;
  }
  if (!DzPushSource()) {
    DzLoadFailure("%s: no memory to read it", path);
    fclose(file);
    return nullptr;
  }
  DzSetSourceFile(file);
  strcpy(topSource->name, path);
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

// --- load failures ---------------------------------------------------------------------------------
// The records since the last clear, and how many did not fit. Render thread only.
enum { kMaxRecords = 8, kRecordSize = 512 };
static struct {
  char records[kMaxRecords][kRecordSize];
  int count;
  int dropped;
  char text[kMaxRecords * kRecordSize + 64];
} failures;

void DzLoadFailure(const char* format, ...) {
  if (failures.count >= kMaxRecords) {
    failures.dropped++;
    return;
  }
  char* record = failures.records[failures.count++];
  int used = 0;
  if (topSource->name[0] != '\0')
    used = snprintf(record, kRecordSize, "%s:%d: ", topSource->name, topSource->line);
  else if (topSource->kind == DZ_SOURCE_LINES)
    used = snprintf(record, kRecordSize, "line %d: ", topSource->line);
  if (used < 0 || used >= kRecordSize) used = 0;
  va_list args;
  va_start(args, format);
  vsnprintf(record + used, size_t(kRecordSize - used), format, args);
  va_end(args);
}

const char* DzLoadFailures() {
  int at = 0;
  failures.text[0] = '\0';
  for (int i = 0; i < failures.count; i++)
    at += snprintf(failures.text + at, sizeof failures.text - size_t(at), "%s\n", failures.records[i]);
  if (failures.dropped > 0)
    snprintf(failures.text + at, sizeof failures.text - size_t(at), "(and %d more)\n", failures.dropped);
  return failures.text;
}

const char* DzFirstLoadFailure() { return failures.count > 0 ? failures.records[0] : ""; }

void DzClearLoadFailures() {
  failures.count = 0;
  failures.dropped = 0;
}
