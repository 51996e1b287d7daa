// Fields in the share registry: the field kind's row, registered with the cache before the
// first use (the cache lies below this folder and cannot name the field record), and the
// typed load, release and package build over the cache's generic ones.
#include <cstring>

#include "cache/cache.h"
#include "field/field.h"

namespace {

static_assert(sizeof(DzField) <= sizeof(ArShareRecord::bytes), "a field record must fit the registry's record");

// The field record lives in the record's bytes, copied in and out.
DzField FieldOf(const ArShareRecord* record) {
  DzField field;
  memcpy(&field, record->bytes, sizeof field);
  return field;
}

void Store(ArShareRecord* record, const DzField& field) { memcpy(record->bytes, &field, sizeof field); }

int LoadFieldFile(ArShareRecord* record, const char* path) {
  DzField field;
  if (!ArLoadField(&field, path)) return 0;
  Store(record, field);
  return 1;
}

int LoadFieldLines(ArShareRecord* record, const char* const* lines) {
  DzField field;
  if (!ArLoadFieldLines(&field, lines)) return 0;
  Store(record, field);
  return 1;
}

void ReleaseField(ArShareRecord* record) {
  DzField field = FieldOf(record);
  ArFreeField(&field);
  Store(record, field);
}

// Copies of one load share every entry array; counts are compared too, as the registry's
// other kinds do.
int SameField(const ArShareRecord* a, const ArShareRecord* b) {
  const DzField x = FieldOf(a), y = FieldOf(b);
  return x.modelCount == y.modelCount && x.models == y.models && x.terrainCount == y.terrainCount &&
         x.terrains == y.terrains && x.groundPictureCount == y.groundPictureCount &&
         x.groundPictures == y.groundPictures && x.regionCount == y.regionCount && x.regions == y.regions &&
         x.standingPictureCount == y.standingPictureCount && x.standingPictures == y.standingPictures &&
         x.nestedCount == y.nestedCount && x.nested == y.nested;
}

const ArShareKind kFieldKind = {AR_SHARE_FIELD, AR_PACKAGE_FIELD, LoadFieldFile, LoadFieldLines, ReleaseField,
                                SameField, nullptr, nullptr, nullptr};

// Registering twice is harmless: the cache accepts the same row again.
bool Registered() { return ArRegisterShareKind(&kFieldKind) == 1; }

}  // namespace

int ArShareLoadField(DzField* field, const char* path) {
  if (!field || !Registered()) return 0;
  ArShareRecord record;
  if (!ArShareLoad(AR_SHARE_FIELD, &record, path)) return 0;
  *field = FieldOf(&record);
  return 1;
}

// A field without entry arrays holds nothing to give back, and its record cannot be told
// from any other empty field's: it leaves the registry alone.
int ArShareFreeField(DzField* field) {
  if (!field) return 1;
  const bool holdsArrays = field->models || field->terrains || field->groundPictures || field->regions ||
                           field->standingPictures || field->nested;
  if (holdsArrays && Registered()) {
    ArShareRecord record;
    memset(&record, 0, sizeof record);
    Store(&record, *field);
    ArShareFree(AR_SHARE_FIELD, &record);
  } else if (holdsArrays) {
    ArFreeField(field);
  }
  *field = ArDefaultField();
  return 1;
}

int ArPackageField(DzField* field, const char* name) {
  if (!field || !Registered()) return 0;
  ArShareRecord record;
  if (!ArPackageBuild(AR_SHARE_FIELD, &record, name)) return 0;
  *field = FieldOf(&record);
  return 1;
}
