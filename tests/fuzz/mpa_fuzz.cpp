// libFuzzer target for the animation loader: arbitrary bytes, cut into lines at '\n', go
// to ArLoadMPALines (packages with SURF models included). A file that loads is prepared,
// started, set to a few times and unloaded, as the screen saver would; nothing may crash,
// hang or leak. Seed corpus: the show's animation files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "anim/anim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(char(data[i]));
    }
  }
  if (!line.empty()) lines.push_back(line);
  std::vector<const char*> pointers;
  for (const std::string& l : lines) pointers.push_back(l.c_str());
  pointers.push_back(nullptr);

  static ArAnimation animation;
  static DzField field;
  if (ArLoadMPALines(&animation, &field, pointers.data()) != 1) return 0;
  if (ArPrepareAnimation(&animation) == 1) {
    ArStartAnimation(&animation, 64, 8);
    float first, last;
    ArGetPlayRange(&animation, &first, &last);
    for (float t : {first, (first + last) / 2, last, last + 1})
      ArSetAnimationTime(&animation, t);
    ArStopAnimation(&animation);
    ArFreeFrameTables(&animation);
  }
  ArUnloadAnimation(&animation);
  return 0;
}
