// libFuzzer target for the animation loader reading a real file: the bytes, as they are
// (NUL bytes, lines longer than the loader's buffer whose rest comes as the next piece, no
// final newline), are written to an animation file in a folder that also holds the show's
// models, fields and pictures, so that its SHP, FLD and PCK statements reach real
// resources. A file that loads is played and unloaded as the line-list target does; every
// failure is recorded as the loaders record it (file, line, reason). Seed corpus: the show's
// animation files.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "anim/anim.h"
#include "files/files.h"
#include "fuzz_library.h"
#include "fuzz_play.h"

namespace {

// A fresh folder with a link to every file of the show; the animation is written beside
// them. Made once per fuzzing process.
const std::string& ShowFolder() {
  static const std::string folder = [] {
    char name[] = "/tmp/contrail-fuzz-XXXXXX";
    if (!mkdtemp(name)) abort();
    DIR* show = opendir(CONTRAIL_SHOW_DATA);
    if (!show) abort();
    while (const dirent* entry = readdir(show)) {
      if (entry->d_name[0] == '.') continue;
      const std::string from = std::string(CONTRAIL_SHOW_DATA "/") + entry->d_name;
      if (symlink(from.c_str(), (std::string(name) + "/" + entry->d_name).c_str()) != 0) abort();
    }
    closedir(show);
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartLibrary();
  const std::string path = ShowFolder() + "/fuzz.mpa";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0) abort();
  static ArAnimation animation;
  static DzField field;
  field = ArDefaultField();
  DzClearLoadFailures();
  const int loaded = ArLoadMPAFile(&animation, &field, path.c_str());
  // Whatever the loaders recorded reads as text lines.
  const char* records = DzLoadFailures();
  if (!loaded && records[0] == '\0') abort();  // every failed load says why
  if (loaded) FuzzPlayAndUnload(&animation, &field);
  return 0;
}
