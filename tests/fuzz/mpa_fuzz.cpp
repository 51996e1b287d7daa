// libFuzzer target for the animation loader: arbitrary bytes, cut into lines at '\n', go
// to ArLoadMPALines (packages with SURF models and fields included). A file that loads is
// prepared, started, set to a few times and drawn at each into a small headless frame
// buffer, with its field when it has one, then unloaded and its field released; nothing
// may crash, hang or leak. Seed corpus: the show's animation files.
#include <cstddef>
#include <cstdint>

#include "anim/anim.h"
#include "cache/cache.h"
#include "fuzz_library.h"
#include "fuzz_lines.h"
#include "fuzz_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartLibrary();
  FuzzLines lines(data, size);
  static ArAnimation animation;
  static DzField field;
  field = ArDefaultField();
  if (ArLoadMPALines(&animation, &field, lines.List()) != 1) return 0;
  FuzzPlayAndUnload(&animation, &field);
  return 0;
}
