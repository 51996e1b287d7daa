// libFuzzer target for the FIELD loader: arbitrary bytes, cut into lines at '\n', go to
// ArLoadFieldLines, whose packages supply pictures, models, terrain and fields. A field
// that loads is drawn (both layers and the flush) into a small headless frame buffer,
// queried, and released; a field that fails must come back empty. Nothing may crash,
// hang or leak, and the registry must be as empty afterwards as before. Seed corpus:
// tests/data/field/ and the show's fields.
#include <cstddef>
#include <cstdint>

#include "cache/cache.h"
#include "field/field.h"
#include "fuzz_library.h"
#include "fuzz_lines.h"
#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartLibrary();
  FuzzLines lines(data, size);
  DzField field;
  if (ArLoadFieldLines(&field, lines.List()) == 1) {
    const DzPosAtt eye = {{0, 30, -200}, {0, -1500, 0}};
    const DzPosAtt placed = {{10, 0, 20}, {5000, 0, 0}};
    DzSetEye(&eye);
    DzDrawFieldGround(&field, &placed);
    DzDrawFieldScenery(&field, &placed);
    DzFlushRenderList();
    int id;
    char tag[DZ_FIELD_NAME];
    float height;
    DzVector forward, up;
    const DzVector point = {12, 0, 25};
    DzFieldRegionAt(&id, tag, &field, &placed, &point);
    DzFieldTerrainAt(&id, tag, &height, &forward, &up, &field, &placed, &point, 1234);
    DzFieldModelAt(&id, tag, &field, &placed, &point, 5);
    ArShareFreeField(&field);
  } else if (field.models || field.terrains || field.groundPictures || field.regions || field.standingPictures ||
             field.nested) {
    __builtin_trap();
  }
  for (int kind = AR_SHARE_SURF; kind <= AR_SHARE_FIELD; kind++)
    if (ArShareRefCount(kind, "*##SHARED##*") != 0) __builtin_trap();
  return 0;
}
