// Articulated models in the share registry: the DYNAMODEL kind's row, the id that tells a
// registered model's copies apart from others, loads, package builds, copies and releases.
// The registry entry keeps a node tree of its own that owns the geometry; every user holds
// a separate tree sharing that geometry.
#include <cstring>

#include "cache/cache.h"
#include "dynamodel/dynamodel_internal.h"

static_assert(sizeof(ArDynModel) <= sizeof(ArShareRecord), "an articulated model must fit a registry record");

// --- the kind ---------------------------------------------------------------------------------------------
// Ids of registered models, from 0 up. Render thread only.
static int nextId = 0;

static ArDynModel ModelOf(const ArShareRecord* record) {
  ArDynModel model;
  memcpy(&model, record->bytes, sizeof model);
  return model;
}

static void Store(ArShareRecord* record, const ArDynModel& model) {
  memset(record, 0, sizeof *record);
  memcpy(record->bytes, &model, sizeof model);
}

static int LoadFile(ArShareRecord* record, const char* path) {
  ArDynModel model;
  if (!ArLoadDynModel(&model, path)) return 0;
  Store(record, model);
  return 1;
}

static int LoadLines(ArShareRecord* record, const char* const* lines) {
  ArDynModel model;
  if (!ArLoadDynModelLines(&model, lines)) return 0;
  Store(record, model);
  return 1;
}

static void Release(ArShareRecord* record) {
  ArDynModel model = ModelOf(record);
  ArDynFreeAll(&model);
  Store(record, model);
}

static void ReleaseCopy(ArShareRecord* record) {
  ArDynModel model = ModelOf(record);
  ArDynFreeTree(&model);
  Store(record, model);
}

// Copies of one registered model carry its id; an unregistered model's -1 matches none.
static int Same(const ArShareRecord* a, const ArShareRecord* b) {
  int id = ModelOf(a).id;
  return id >= 0 && id == ModelOf(b).id;
}

static int Copy(ArShareRecord* out, const ArShareRecord* in) {
  ArDynModel source = ModelOf(in);
  ArDynModel copy;
  if (!ArDynCopyTree(&copy, &source)) return 0;
  Store(out, copy);
  return 1;
}

static void Enter(ArShareRecord* record) {
  ArDynModel model = ModelOf(record);
  model.id = nextId++;
  Store(record, model);
}

static const ArShareKind dynKind = {AR_SHARE_DYNAMODEL, AR_PACKAGE_DYNAMODEL, LoadFile, LoadLines, Release,
                                    Same, Copy, ReleaseCopy, Enter};

// Registering again is harmless: the cache accepts the same row again.
static bool Registered() { return ArRegisterShareKind(&dynKind) == 1; }

// --- loads, copies, releases -----------------------------------------------------------------------------
int ArShareLoadDynamodel(ArDynModel* model, const char* path) {
  if (!model || !Registered()) return 0;
  ArShareRecord record;
  if (!ArShareLoad(AR_SHARE_DYNAMODEL, &record, path)) return 0;
  *model = ModelOf(&record);
  return 1;
}

int ArPackageDynamodel(ArDynModel* model, const char* name) {
  if (!model || !Registered()) return 0;
  ArShareRecord record;
  if (!ArPackageBuild(AR_SHARE_DYNAMODEL, &record, name)) return 0;
  *model = ModelOf(&record);
  return 1;
}

// Without its row the registry cannot hold the model: it is freed at once.
int ArShareFreeDynamodel(ArDynModel* model) {
  if (!model) return 1;
  ArShareRecord record;
  Store(&record, *model);
  if (Registered())
    ArShareFree(AR_SHARE_DYNAMODEL, &record);
  else
    Release(&record);
  memset(model, 0, sizeof *model);
  model->id = -1;
  return 1;
}

int ArCopyDynModel(ArDynModel* destination, const ArDynModel* source) {
  if (!destination || !source) return 0;
  ArShareRecord record;
  Store(&record, *source);
  ArDynModel copy;
  if (!ArDynCopyTree(&copy, source)) return 0;
  if (!Registered() || !ArShareAddUser(AR_SHARE_DYNAMODEL, &record)) {
    ArDynFreeTree(&copy);
    return 0;
  }
  *destination = copy;
  return 1;
}
