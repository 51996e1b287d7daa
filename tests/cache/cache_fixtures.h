// Helpers shared by the cache tests: fixture paths, a line source over a list or a text
// held in a temporary stream, and a check that two model records share their arrays.
#pragma once

#include <cstdio>
#include <string>

#include "cache/cache.h"
#include "files/files.h"

inline std::string CacheData(const char* name) {
  return std::string(CONTRAIL_TEST_DATA) + "/cache/" + name;
}

// The current line source for the lifetime of the object: a list of lines, or text read
// from a temporary stream (physical lines, newlines kept).
class SourceScope {
 public:
  explicit SourceScope(const char* const* lines) {
    pushed_ = DzPushSource();
    DzSetSourceLines(lines);
  }
  explicit SourceScope(const char* text) : isStream_(true) {
    file_ = tmpfile();
    if (file_) {
      fputs(text, file_);
      rewind(file_);
    }
    pushed_ = DzPushSource();
    DzSetSourceFile(file_);
  }
  ~SourceScope() {
    if (pushed_) DzPopSource();
    if (file_) fclose(file_);
  }
  bool ok() const { return pushed_ && (file_ || !isStream_); }

 private:
  int pushed_ = 0;
  FILE* file_ = nullptr;
  bool isStream_ = false;
};

inline bool SameArrays(const DzSurfModel& a, const DzSurfModel& b) {
  return a.vertices == b.vertices && a.faces == b.faces && a.indices == b.indices && a.work == b.work;
}
