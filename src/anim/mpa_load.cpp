// The motion-path animation loader: three nested keyword loops (the file, one object
// block, one path block) that fill an animation record. Shapes and packages go through
// the resource cache. A failed load leaves nothing allocated.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "cache/cache.h"
#include "dynamodel/dynamodel.h"
#include "files/files.h"
#include "memory/memory.h"
#include "platform/platform.h"

enum { kLineSize = 128, kTopWords = 63, kBlockWords = 31, kPathSize = 256 };

// --- loader state (render thread, only during a load) ------------------------------------------
// The directory of the file being read (names in it are relative to it) and the text of
// the last diagnostic point, which nothing displays.
static char mpaDirectory[kPathSize] = "";
static char diagnostic[kPathSize] = "";

// The objects completed so far and the segments of the object being read, copied out to
// arrays of their exact size at EOO and END; allocated once per file.
struct LoadScratch {
  int segmentCount = 0;
  ArSegment* segments = nullptr;
  int completedObjects = 0;
  ArObject* objects = nullptr;
};
static LoadScratch gScratch;

// count zeroed entries of size bytes from the heap; null when there is no memory.
static void* ZeroedArray(size_t count, size_t size) {
  void* block = DzAlloc(count * size);
  if (block) memset(block, 0, count * size);
  return block;
}

const char* ArLoadDiagnostic() { return diagnostic; }

// One statement of a block: the words of a line and the index of the keyword it starts
// with. Lines without words are passed over.
struct Statement {
  char line[kLineSize];
  char* words[kTopWords + 1];
  int count;
  int key;
  float F(int i) const { return float(DzWordFloat(words[i])); }
  int N(int i) const { return DzWordInt(words[i]); }
  // Whether the statement can run: enough words for its row, none of them a number that is
  // not finite (a NaN position or an infinite speed would reach every pose). A statement
  // that cannot is reported.
  bool Runs(int arguments) const {
    if (count - 1 < arguments) {
      DzLoadFailure("%s needs %d argument%s", words[0], arguments, arguments == 1 ? "" : "s");
      return false;
    }
    for (int i = 1; i < count; ++i) {
      if (DzWordNotFinite(words[i])) {
        DzLoadFailure("%s: %s is not a finite number", words[0], words[i]);
        return false;
      }
    }
    return true;
  }
};

enum { kStopped = -2, kEndOfText = -1, kUnknown = 0, kMatched = 1 };

// Reads the next statement, keeping at most maxWords words: kMatched (key set), kUnknown
// (the first word matches no keyword of the table), kEndOfText, or kStopped when the stop
// request is set (looked at before every line, so that a huge file stops in time too).
static int NextStatement(Statement* st, int maxWords, const char* const* table) {
  do {
    if (ArStopping()) return kStopped;
    if (!DzReadLine(st->line, kLineSize)) return kEndOfText;
    DzSplitWords(&st->count, st->words, maxWords, st->line);
  } while (st->count == 0);
  return DzMatchKeyword(&st->key, st->words[0], table) ? kMatched : kUnknown;
}

// --- statement tables -----------------------------------------------------------------------------
// Each block reads its statements through one table of rows: the keyword, the number of
// words after it that the statement needs, and the handler (1 done, 0 failed). A line is
// matched against the keywords in row order, the first one it begins with winning, and
// the row's index is the number the diagnostics give. A statement with fewer words than
// its row asks for, or with a number that is not finite, fails without running. The one
// closing row ends the block. A failing statement of a row that fails the load ends it
// (a package whose lines were not taken would leave them to be read as statements).
template <typename Block>
struct StatementRow {
  const char* keyword;
  int arguments;
  int (*run)(Block& block, const Statement& st);
  bool closes = false;
  bool failsLoad = false;
};

constexpr bool BeginsWith(const char* word, const char* prefix) {
  for (; *prefix; ++prefix, ++word)
    if (*word != *prefix) return false;
  return true;
}

constexpr bool IsKeyword(const char* keyword) {
  if (!keyword || !*keyword) return false;
  for (; *keyword; ++keyword)
    if (!((*keyword >= 'A' && *keyword <= 'Z') || (*keyword >= '0' && *keyword <= '9'))) return false;
  return true;
}

// Every row can be reached: its keyword is capitals and digits and does not begin with an
// earlier row's keyword (that one would always win, which also rules out duplicates), its
// arguments fit in the words a line of the block keeps, and exactly one row closes the
// block. (Whether a row has a handler cannot be asked here: the sanitizer builds do not
// take function addresses as constants. The loader tests run every row.)
template <typename Block, size_t N>
consteval bool IsSoundTable(const StatementRow<Block> (&rows)[N], int maxWords) {
  int closing = 0;
  for (size_t i = 0; i < N; ++i) {
    if (!IsKeyword(rows[i].keyword)) return false;
    if (rows[i].arguments < 0 || rows[i].arguments > maxWords - 1) return false;
    for (size_t j = 0; j < i; ++j)
      if (BeginsWith(rows[i].keyword, rows[j].keyword)) return false;
    closing += rows[i].closes ? 1 : 0;
  }
  return closing == 1;
}

// The keywords of a table in row order, ended by a null entry, for DzMatchKeyword.
template <typename Block, size_t N>
consteval std::array<const char*, N + 1> KeywordsOf(const StatementRow<Block> (&rows)[N]) {
  std::array<const char*, N + 1> keywords{};
  for (size_t i = 0; i < N; ++i) keywords[i] = rows[i].keyword;
  keywords[N] = nullptr;
  return keywords;
}

template <typename Block>
static int Comment(Block&, const Statement&) {
  return 1;
}

// --- the path block -------------------------------------------------------------------------------------

static void SegmentDefaults(ArSegment* segment, float clock) {
  memset(segment, 0, sizeof *segment);
  segment->duration = DzTruncInt(1.0f / clock);
  segment->moveMode = AR_FWD;
  segment->move.f[0] = 100.0f;
  segment->turnMode = AR_HPB;
}

// The segment being read and the animation whose clock converts its times.
struct PathBlock {
  ArAnimation* animation;
  ArSegment* segment;
};

static int SetDuration(PathBlock& block, const Statement& st) {
  block.segment->duration = DzTruncInt(st.F(1) / block.animation->clock + 0.1f);
  return 1;
}

static int MoveForward(PathBlock& block, const Statement& st) {
  block.segment->moveMode = AR_FWD;
  block.segment->move.f[0] = st.F(1);
  return 1;
}

static int MoveAccelerating(PathBlock& block, const Statement& st) {
  block.segment->moveMode = AR_ACC;
  block.segment->move.f[0] = st.F(1);
  block.segment->move.f[1] = st.F(2);
  return 1;
}

// PRC, MTL, MTS: a vector in body axes.
template <int mode>
static int MoveByVector(PathBlock& block, const Statement& st) {
  ArSegment* segment = block.segment;
  segment->moveMode = mode;
  segment->move.f[0] = st.F(1), segment->move.f[1] = st.F(2), segment->move.f[2] = st.F(3);
  return 1;
}

// MTR, MSR: a point relative to an object.
template <int mode>
static int MoveToObjectPoint(PathBlock& block, const Statement& st) {
  ArSegment* segment = block.segment;
  segment->moveMode = mode;
  segment->move.i[0] = st.N(1);
  segment->move.f[1] = st.F(2), segment->move.f[2] = st.F(3), segment->move.f[3] = st.F(4);
  return 1;
}

// KRP, PRL: moving with an object.
template <int mode>
static int MoveWithObject(PathBlock& block, const Statement& st) {
  block.segment->moveMode = mode;
  block.segment->move.i[0] = st.N(1);
  return 1;
}

// HPB, PYR: three angle changes.
template <int mode>
static int TurnByAngles(PathBlock& block, const Statement& st) {
  ArSegment* segment = block.segment;
  segment->turnMode = mode;
  segment->turn[0] = st.N(1), segment->turn[1] = st.N(2), segment->turn[2] = st.N(3);
  return 1;
}

// KRA, FCS: turning after an object.
template <int mode>
static int TurnWithObject(PathBlock& block, const Statement& st) {
  block.segment->turnMode = mode;
  block.segment->turn[0] = st.N(1);
  return 1;
}

static int AppendSegment(PathBlock&, const Statement&) {
  ++gScratch.segmentCount;
  return 1;
}

static constexpr StatementRow<PathBlock> kPathStatements[] = {
    {"REM", 0, Comment<PathBlock>},
    {"TIM", 1, SetDuration},
    {"FWD", 1, MoveForward},
    {"ACC", 2, MoveAccelerating},
    {"PRC", 3, MoveByVector<AR_PRC>},
    {"MTL", 3, MoveByVector<AR_MTL>},
    {"MTR", 4, MoveToObjectPoint<AR_MTR>},
    {"MTS", 3, MoveByVector<AR_MTS>},
    {"MSR", 4, MoveToObjectPoint<AR_MSR>},
    {"KRP", 1, MoveWithObject<AR_KRP>},
    {"HPB", 3, TurnByAngles<AR_HPB>},
    {"PYR", 3, TurnByAngles<AR_PYR>},
    {"KRA", 1, TurnWithObject<AR_KRA>},
    {"FCS", 1, TurnWithObject<AR_FCS>},
    {"EON", 0, AppendSegment, true},
    {"PRL", 1, MoveWithObject<AR_PRL>},
};
static_assert(IsSoundTable(kPathStatements, kBlockWords));
static constexpr auto kPathKeywords = KeywordsOf(kPathStatements);

// Reports why a block's statement loop ended without its closing row: the word that is no
// statement of the block, or the end of the text (a stop request is no failure).
static void ReportBlockEnd(int read, const Statement& st, const char* block) {
  if (read == kUnknown) DzLoadFailure("%s is no statement of %s", st.words[0], block);
  if (read == kEndOfText) DzLoadFailure("the file ends inside %s", block);
}

int ArLoadMpaPath(ArAnimation* animation) {
  if (gScratch.segmentCount >= AR_MAX_SEGMENTS) {
    DzLoadFailure("PTH: an object has %d path blocks at most", AR_MAX_SEGMENTS);
    return 0;
  }
  PathBlock block = {animation, &gScratch.segments[gScratch.segmentCount]};
  SegmentDefaults(block.segment, animation->clock);
  Statement st;
  int read;
  while ((read = NextStatement(&st, kBlockWords, kPathKeywords.data())) == kMatched) {
    const StatementRow<PathBlock>& row = kPathStatements[st.key];
    // No path statement fails once its words are there.
    if (!st.Runs(row.arguments)) return 0;
    row.run(block, st);
    if (row.closes) return 1;
  }
  ReportBlockEnd(read, st, "a path block");
  return 0;
}

// --- the object block ------------------------------------------------------------------------------------

static void ReleaseShape(ArObject* object) {
  if (object->shapeKind == AR_SHAPE_SURF) ArShareFreeSurf(&object->surf);
  if (object->shapeKind == AR_SHAPE_DYNAMODEL) ArShareFreeDynamodel(&object->dyn);
  object->shapeKind = AR_SHAPE_NONE;
  memset(&object->surf, 0, sizeof object->surf);
  memset(&object->dyn, 0, sizeof object->dyn);
}

// The shape kind a text's first line announces, AR_SHAPE_NONE for neither.
static int ShapeKindOf(char* header) {
  DzUpperCase(header);
  if (strncmp(header, "SURF", 4) == 0) return AR_SHAPE_SURF;
  if (strncmp(header, "DYNAMODEL", 9) == 0) return AR_SHAPE_DYNAMODEL;
  return AR_SHAPE_NONE;
}

// Loads the shape named in an SHP statement, from a package of this file or from a file
// beside it; the first line tells a SURF model from an articulated one.
static int TakeShape(ArObject* object, int kind, const char* name) {
  snprintf(object->shapeName, sizeof object->shapeName, "%s", name);
  object->shapeKind = kind;
  return 1;
}

// Loads the shape of that kind from the package or file; 0 with the reason reported.
static int LoadShapeOf(ArObject* object, int kind, const char* name, bool package) {
  int ok = 0;
  if (kind == AR_SHAPE_SURF) ok = package ? ArPackageSurf(&object->surf, name) : ArShareLoadSurf(&object->surf, name);
  if (kind == AR_SHAPE_DYNAMODEL)
    ok = package ? ArPackageDynamodel(&object->dyn, name) : ArShareLoadDynamodel(&object->dyn, name);
  if (kind == AR_SHAPE_NONE) DzLoadFailure("SHP %s: neither a SURF nor a DYNAMODEL model", name);
  else if (!ok) DzLoadFailure("SHP %s: the model does not load", name);
  return ok ? TakeShape(object, kind, name) : 0;
}

static int LoadShape(ArObject* object, const char* name) {
  ReleaseShape(object);
  char header[kLineSize];
  if (ArPackageHeader(header, name)) return LoadShapeOf(object, ShapeKindOf(header), name, true);
  char path[kPathSize];
  if (snprintf(path, sizeof path, "%s%s", mpaDirectory, name) >= int(sizeof path)) {
    DzLoadFailure("SHP %s: the path is 256 characters or more", name);
    return 0;
  }
  char normalized[kPathSize];
  DzNormalizePath(normalized, path);
  FILE* file = PfOpenRegularFile(normalized);
  if (!file) {
    DzLoadFailure("SHP %s: %s cannot be opened: it is missing, unreadable or not a regular file", name, normalized);
    return 0;
  }
  char first[kLineSize];
  bool read = fgets(first, sizeof first, file) != nullptr;
  fclose(file);
  return LoadShapeOf(object, read ? ShapeKindOf(first) : AR_SHAPE_NONE, path, false);
}

// FLD: a package of that name in this file, else the field file beside the animation
// through the registry. The name stays set when neither loads; the field is then empty in
// the default colours. A field named earlier in the file is released first.
static int LoadField(ArAnimation* animation, DzField* field, const char* name) {
  if (animation->fieldName[0] != '\0') ArShareFreeField(field);
  snprintf(animation->fieldName, sizeof animation->fieldName, "%s", name);
  if (ArPackageField(field, name)) return 1;
  char path[kPathSize];
  if (snprintf(path, sizeof path, "%s%s", mpaDirectory, name) < int(sizeof path) && ArShareLoadField(field, path))
    return 1;
  DzLoadFailure("FLD %s: the field does not load; the animation plays without it", name);
  *field = ArDefaultField();
  return 0;
}

static void ObjectDefaults(ArObject* object) {
  memset(object, 0, sizeof *object);
  object->active = 1;
  object->endTick = 10000;
  object->lastTick = -1;
}

// Frees what a scratch object holds (segments, shape) when its block fails.
static void DiscardObject(ArObject* object) {
  ReleaseShape(object);
  DzFree(object->segments);
  object->segments = nullptr;
}

// The object being read and the animation that owns its scratch segments.
struct ObjectBlock {
  ArAnimation* animation;
  ArObject* object;
};

static int SetShape(ObjectBlock& block, const Statement& st) { return LoadShape(block.object, st.words[1]); }

static int SetVirtual(ObjectBlock& block, const Statement&) {
  ReleaseShape(block.object);
  return 1;
}

static int SetTimeWindow(ObjectBlock& block, const Statement& st) {
  block.object->startTick = DzTruncInt(st.F(1) / block.animation->clock);
  block.object->endTick = DzTruncInt(st.F(2) / block.animation->clock);
  return 1;
}

static int SetInitialPosition(ObjectBlock& block, const Statement& st) {
  block.object->initialPose.position = {st.F(1), st.F(2), st.F(3)};
  return 1;
}

static int SetInitialAttitude(ObjectBlock& block, const Statement& st) {
  block.object->initialPose.attitude = {st.N(1), st.N(2), st.N(3)};
  return 1;
}

static int SetInitialState(ObjectBlock& block, const Statement& st) {
  block.object->initialState = st.N(1);
  return 1;
}

static int ReadPath(ObjectBlock& block, const Statement&) { return ArLoadMpaPath(block.animation); }

template <int slot>
static int DefineSmoke(ObjectBlock& block, const Statement& st) {
  static_assert(slot >= 0 && slot < AR_SMOKE_SLOTS);
  ArSmokeSlot* smoke = &block.object->smoke[slot];
  smoke->defined = 1;
  smoke->styleFlags = st.N(1);
  smoke->minAge = st.F(2);
  smoke->maxAge = st.F(3);
  smoke->initialWidth = st.F(4);
  smoke->maxWidth = st.F(5);
  smoke->widthGrowth = st.F(6);
  // Written red, green, blue; components outside 0-255 are held to it, as every colour
  // computation after this one expects.
  auto component = [&](int i) { return std::clamp(st.N(i), 0, 255); };
  smoke->color = {component(8), component(7), component(9)};
  smoke->endColor = smoke->color;
  smoke->fadeTime = 1.0f;
  smoke->offset = {0, 0, 0};
  smoke->steps[0] = 1, smoke->steps[1] = 2, smoke->steps[2] = 3;
  smoke->boxes[0] = {100, 100, 100};
  smoke->boxes[1] = {500, 500, 500};
  return 1;
}

template <int slot>
static int AddInterval(ObjectBlock& block, const Statement& st) {
  static_assert(slot >= 0 && slot < AR_SMOKE_SLOTS);
  ArSmokeSlot* smoke = &block.object->smoke[slot];
  float t0 = st.F(1), t1 = st.F(2);
  if (smoke->intervalCount >= AR_MAX_INTERVALS || t0 == t1) {
    DzLoadFailure("%s: %s", st.words[0], t0 == t1 ? "an interval of no length" : "a slot has 8 intervals at most");
    return 0;
  }
  if (t1 < t0) std::swap(t0, t1);
  smoke->intervals[smoke->intervalCount][0] = t0;
  smoke->intervals[smoke->intervalCount][1] = t1;
  ++smoke->intervalCount;
  return 1;
}

template <int slot>
static int SetSmokeDetail(ObjectBlock& block, const Statement& st) {
  static_assert(slot >= 0 && slot < AR_SMOKE_SLOTS);
  ArSmokeSlot* smoke = &block.object->smoke[slot];
  smoke->steps[0] = st.N(1), smoke->steps[1] = st.N(3), smoke->steps[2] = st.N(5);
  smoke->boxes[0] = {st.F(2), st.F(2), st.F(2)};
  smoke->boxes[1] = {st.F(4), st.F(4), st.F(4)};
  return 1;
}

template <int slot>
static int SetSmokeOffset(ObjectBlock& block, const Statement& st) {
  static_assert(slot >= 0 && slot < AR_SMOKE_SLOTS);
  block.object->smoke[slot].offset = {st.F(1), st.F(2), st.F(3)};
  return 1;
}

// A key equal in time to an existing one goes before it; keys beyond the last place are
// ignored without failing.
static int AddStateKey(ObjectBlock& block, const Statement& st) {
  ArObject* object = block.object;
  if (object->stateKeyCount >= AR_MAX_STATE_KEYS) return 1;
  const float time = st.F(1);
  int at = 0;
  while (at < object->stateKeyCount && object->stateKeys[at].time < time) ++at;
  memmove(&object->stateKeys[at + 1], &object->stateKeys[at],
          sizeof(ArStateKey) * size_t(object->stateKeyCount - at));
  object->stateKeys[at] = {time, st.N(2)};
  ++object->stateKeyCount;
  return 1;
}

static int CompleteObject(ObjectBlock& block, const Statement&) {
  ArObject* object = block.object;
  int n = gScratch.segmentCount;
  if (n > 0) {
    object->segments = static_cast<ArSegment*>(DzAlloc(sizeof(ArSegment) * size_t(n)));
    if (!object->segments) {
      DzLoadFailure("EOO: no memory for the object's path");
      return 0;
    }
    memcpy(object->segments, gScratch.segments, sizeof(ArSegment) * size_t(n));
  }
  object->segmentCount = n;
  ++gScratch.completedObjects;
  return 1;
}

static int SetInactive(ObjectBlock& block, const Statement&) {
  block.object->active = 0;
  return 1;
}

static constexpr StatementRow<ObjectBlock> kObjectStatements[] = {
    {"REM", 0, Comment<ObjectBlock>},
    {"SHP", 1, SetShape},
    {"VIR", 0, SetVirtual},
    {"TIM", 2, SetTimeWindow},
    {"INP", 3, SetInitialPosition},
    {"INA", 3, SetInitialAttitude},
    {"INS", 1, SetInitialState},
    {"PTH", 0, ReadPath},
    {"SC1", 9, DefineSmoke<0>},
    {"SC2", 9, DefineSmoke<1>},
    {"SC3", 9, DefineSmoke<2>},
    {"SC4", 9, DefineSmoke<3>},
    {"SI1", 2, AddInterval<0>},
    {"SI2", 2, AddInterval<1>},
    {"SI3", 2, AddInterval<2>},
    {"SI4", 2, AddInterval<3>},
    {"STA", 2, AddStateKey},
    {"EOO", 0, CompleteObject, true},
    {"SB1", 5, SetSmokeDetail<0>},
    {"SB2", 5, SetSmokeDetail<1>},
    {"SB3", 5, SetSmokeDetail<2>},
    {"SB4", 5, SetSmokeDetail<3>},
    {"DED", 0, SetInactive},
    {"SO1", 3, SetSmokeOffset<0>},
    {"SO2", 3, SetSmokeOffset<1>},
    {"SO3", 3, SetSmokeOffset<2>},
    {"SO4", 3, SetSmokeOffset<3>},
};
static_assert(IsSoundTable(kObjectStatements, kBlockWords));
static constexpr auto kObjectKeywords = KeywordsOf(kObjectStatements);

int ArLoadMpaObj(ArAnimation* animation) {
  if (gScratch.completedObjects >= AR_MAX_OBJECTS) {
    DzLoadFailure("OBJ: an animation has %d objects at most", AR_MAX_OBJECTS);
    return 0;
  }
  ObjectBlock block = {animation, &gScratch.objects[gScratch.completedObjects]};
  ObjectDefaults(block.object);
  gScratch.segmentCount = 0;
  Statement st;
  int read;
  while ((read = NextStatement(&st, kBlockWords, kObjectKeywords.data())) == kMatched) {
    const StatementRow<ObjectBlock>& row = kObjectStatements[st.key];
    if (!st.Runs(row.arguments) || !row.run(block, st)) {
      snprintf(diagnostic, sizeof diagnostic, "ArLoadMpaObj(1) %d", st.key);
      read = kMatched;
      break;
    }
    if (row.closes) return 1;
  }
  ReportBlockEnd(read, st, "an object block");
  // The block failed: its slot is reused by the next object block.
  DiscardObject(block.object);
  return 0;
}

// --- the file --------------------------------------------------------------------------------------------

static int AddCamera(ArAnimation* animation, int kind, int object, DzVector point) {
  if (animation->cameraCount >= AR_MAX_CAMERAS) {
    DzLoadFailure("an animation has %d cameras at most", AR_MAX_CAMERAS);
    return 0;
  }
  ArZoomKey* keys = static_cast<ArZoomKey*>(ZeroedArray(AR_MAX_ZOOM_KEYS, sizeof(ArZoomKey)));
  if (!keys) {
    DzLoadFailure("no memory for a camera");
    return 0;
  }
  ArCamera* camera = &animation->cameras[animation->cameraCount++];
  *camera = {kind, object, point, 0, keys};
  return 1;
}

static int AddZoomKey(ArAnimation* animation, float time, float zx, float zy) {
  if (animation->cameraCount == 0) {
    DzLoadFailure("MAG before any camera");
    return 0;
  }
  ArCamera* camera = &animation->cameras[animation->cameraCount - 1];
  if (camera->zoomKeyCount >= AR_MAX_ZOOM_KEYS) {
    DzLoadFailure("MAG: a camera has %d zoom keys at most", AR_MAX_ZOOM_KEYS);
    return 0;
  }
  int at = 0;
  while (at < camera->zoomKeyCount && camera->zoomKeys[at].time < time) ++at;
  memmove(&camera->zoomKeys[at + 1], &camera->zoomKeys[at],
          sizeof(ArZoomKey) * size_t(camera->zoomKeyCount - at));
  camera->zoomKeys[at] = {time, zx, zy, 1.0f, 1.0f};
  ++camera->zoomKeyCount;
  return 1;
}

static void FreeScratch() {
  DzFree(gScratch.segments);
  DzFree(gScratch.objects);
  gScratch = LoadScratch();
}

// Moves the completed objects into their final array and frees the scratch arrays.
static int FinishObjects(ArAnimation* animation) {
  int n = gScratch.completedObjects;
  ArObject* objects = static_cast<ArObject*>(DzAlloc(sizeof(ArObject) * size_t(n > 0 ? n : 1)));
  if (!objects) {
    DzLoadFailure("END: no memory for the objects");
    return 0;
  }
  memcpy(objects, gScratch.objects, sizeof(ArObject) * size_t(n));
  animation->objects = objects;
  animation->objectCount = n;
  gScratch.completedObjects = 0;
  FreeScratch();
  return 1;
}

// Releases everything a failed load allocated, leaving an empty record.
static void DiscardLoad(ArAnimation* animation) {
  for (int i = 0; i < gScratch.completedObjects; ++i) DiscardObject(&gScratch.objects[i]);
  for (int i = 0; i < animation->cameraCount; ++i) DzFree(animation->cameras[i].zoomKeys);
  FreeScratch();
  memset(animation, 0, sizeof *animation);
}

// The animation being read and the field record its FLD statement fills.
struct FileBlock {
  ArAnimation* animation;
  DzField* field;
};

static int SetField(FileBlock& block, const Statement& st) {
  return LoadField(block.animation, block.field, st.words[1]);
}

static int AddFixedCamera(FileBlock& block, const Statement& st) {
  return AddCamera(block.animation, AR_CAMERA_FIXED, st.N(1), {st.F(2), st.F(3), st.F(4)});
}

static int AddRidingCamera(FileBlock& block, const Statement& st) {
  return AddCamera(block.animation, AR_CAMERA_RIDING, st.N(1), {0, 0, 0});
}

static int AddZoom(FileBlock& block, const Statement& st) {
  return AddZoomKey(block.animation, st.F(1), st.F(2), st.F(3));
}

static int ReadObject(FileBlock& block, const Statement&) { return ArLoadMpaObj(block.animation); }

// A clock that is not a positive number of seconds would divide every time by zero or
// run time backwards: the statement fails and the clock stays.
static int SetClock(FileBlock& block, const Statement& st) {
  const float clock = st.F(1);
  if (!(clock > 0 && std::isfinite(clock))) {
    DzLoadFailure("CLK %s: the clock is a positive number of seconds; it stays at %g", st.words[1],
                  double(block.animation->clock));
    return 0;
  }
  block.animation->clock = clock;
  return 1;
}

static int FinishFile(FileBlock& block, const Statement&) { return FinishObjects(block.animation); }

static int SetFixedLight(FileBlock& block, const Statement& st) {
  block.animation->lightMode = AR_LIGHT_FIXED;
  block.animation->lightPoint = {st.F(1), st.F(2), st.F(3)};
  return 1;
}

static int SetObjectLight(FileBlock& block, const Statement& st) {
  block.animation->lightMode = AR_LIGHT_OBJECT;
  block.animation->lightObject = st.N(1);
  return 1;
}

static int SetName(FileBlock& block, const Statement& st) {
  snprintf(block.animation->name, sizeof block.animation->name, "%s", st.words[1]);
  return 1;
}

static int DefinePackage(FileBlock&, const Statement& st) { return ArDefinePackage(st.words[1], st.N(2)); }

static constexpr StatementRow<FileBlock> kFileStatements[] = {
    {"REM", 0, Comment<FileBlock>},
    {"FLD", 1, SetField},
    {"FXC", 4, AddFixedCamera},
    {"CAM", 1, AddRidingCamera},
    {"MAG", 3, AddZoom},
    {"OBJ", 0, ReadObject},
    {"CLK", 1, SetClock},
    {"END", 0, FinishFile, true},
    {"FXL", 3, SetFixedLight},
    {"LIG", 1, SetObjectLight},
    {"NAM", 1, SetName},
    {"PCK", 2, DefinePackage, false, true},
};
static_assert(IsSoundTable(kFileStatements, kTopWords));
static constexpr auto kFileKeywords = KeywordsOf(kFileStatements);

int ArLoadMPALoop(ArAnimation* animation, DzField* field) {
  FileBlock block = {animation, field};
  Statement st;
  int read;
  while ((read = NextStatement(&st, kTopWords, kFileKeywords.data())) != kEndOfText) {
    if (read == kStopped) return 0;
    if (read == kUnknown) {
      snprintf(diagnostic, sizeof diagnostic, "ArLoadMPALoop(2)[%s]", st.words[0]);
      DzLoadFailure("%s is no statement of an animation file", st.words[0]);
      return 0;
    }
    const StatementRow<FileBlock>& row = kFileStatements[st.key];
    const int ok = st.Runs(row.arguments) && row.run(block, st);
    if (row.closes || (!ok && row.failsLoad)) return ok;
    // Any other failing statement is skipped.
    if (!ok) snprintf(diagnostic, sizeof diagnostic, "ArLoadMPALoop(3)-%d", st.key);
  }
  DzLoadFailure("the file ends before END");
  return 0;
}

// Reads the header and runs the statement loop over the current text source.
static int LoadFromSource(ArAnimation* animation, DzField* field) {
  char line[kLineSize];
  const bool read = DzReadLine(line, kLineSize) != nullptr;
  if (read) DzUpperCase(line);
  if (!read || strncmp(line, "MOTIONPATH", 10) != 0) {
    DzLoadFailure("not an animation: the first line is not MOTIONPATH");
    return 0;
  }

  memset(animation, 0, sizeof *animation);
  animation->clock = 0.03f;
  gScratch.segments = static_cast<ArSegment*>(ZeroedArray(AR_MAX_SEGMENTS, sizeof(ArSegment)));
  gScratch.objects = static_cast<ArObject*>(ZeroedArray(AR_MAX_OBJECTS, sizeof(ArObject)));
  if (!gScratch.segments || !gScratch.objects || !ArPushPackageScope()) {
    DzLoadFailure("no memory to load the animation");
    DiscardLoad(animation);
    return 0;
  }
  int result = ArLoadMPALoop(animation, field);
  ArPopPackageScope();
  if (result != 1) {
    // The animation is not played: the field it loaded goes with it.
    if (animation->fieldName[0] != '\0') ArShareFreeField(field);
    DiscardLoad(animation);
  }
  return result;
}

int ArLoadMPAFile(ArAnimation* animation, DzField* field, const char* path) {
  char normalized[kPathSize];
  snprintf(normalized, sizeof normalized, "%s", path);
  DzNormalizePath(normalized, normalized);
  // Opened as a line source that knows its directory, so that packages of this file (a
  // field's text inline) name their files beside it too.
  FILE* file = DzOpenSource(normalized);
  if (!file) return 0;

  // The directory stays set after the load: line lists loaded later resolve their names
  // in the directory of the last file.
  char name[kPathSize];
  DzSplitPath(mpaDirectory, name, normalized);
  const int result = LoadFromSource(animation, field);
  DzCloseSource(file);
  return result;
}

int ArLoadMPALines(ArAnimation* animation, DzField* field, const char* const* lines) {
  if (!DzPushSource()) return 0;
  DzSetSourceLines(lines);
  int result = LoadFromSource(animation, field);
  DzPopSource();
  return result;
}
