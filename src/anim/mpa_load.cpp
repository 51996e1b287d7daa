// The motion-path animation loader: three nested keyword loops (the file, one object
// block, one path block) that fill an animation record. Shapes and packages go through
// the resource cache. A failed load leaves nothing allocated.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "cache/cache.h"
#include "dynamodel/dynamodel.h"
#include "files/files.h"

enum { kLineSize = 128, kTopWords = 63, kBlockWords = 31, kPathSize = 256 };

// --- loader state (render thread, only during a load) ------------------------------------------
// The directory of the file being read (names in it are relative to it) and the text of
// the last diagnostic point, which nothing displays.
static char mpaDirectory[kPathSize] = "";
static char diagnostic[kPathSize] = "";

static const char* const kTopKeywords[] = {"REM", "FLD", "FXC", "CAM", "MAG", "OBJ",
                                           "CLK", "END", "FXL", "LIG", "NAM", "PCK", nullptr};
enum { kREM, kFLD, kFXC, kCAM, kMAG, kOBJ, kCLK, kEND, kFXL, kLIG, kNAM, kPCK };

static const char* const kObjectKeywords[] = {
    "REM", "SHP", "VIR", "TIM", "INP", "INA", "INS", "PTH", "SC1", "SC2", "SC3", "SC4", "SI1", "SI2",
    "SI3", "SI4", "STA", "EOO", "SB1", "SB2", "SB3", "SB4", "DED", "SO1", "SO2", "SO3", "SO4", nullptr};
enum { oREM, oSHP, oVIR, oTIM, oINP, oINA, oINS, oPTH, oSC1, oSI1 = 12, oSTA = 16, oEOO, oSB1, oDED = 22, oSO1 };

static const char* const kPathKeywords[] = {"REM", "TIM", "FWD", "ACC", "PRC", "MTL", "MTR", "MTS",
                                            "MSR", "KRP", "HPB", "PYR", "KRA", "FCS", "EON", "PRL", nullptr};
enum { pREM, pTIM, pFWD, pACC, pPRC, pMTL, pMTR, pMTS, pMSR, pKRP, pHPB, pPYR, pKRA, pFCS, pEON, pPRL };

const char* ArLoadDiagnostic() { return diagnostic; }

// Numbers as the standard conversions read them (the leading number of the word, 0 when
// there is none), but without their undefined results on overflow: integers saturate.
static int WordInt(const char* word) {
  errno = 0;
  long v = strtol(word, nullptr, 10);
  if (v > 2147483647L) return 2147483647;
  if (v < -2147483647L - 1) return -2147483647 - 1;
  return int(v);
}

static float WordFloat(const char* word) { return float(strtod(word, nullptr)); }

// One statement of a block: the words of a line and the index of the keyword it starts
// with. Lines without words are passed over.
struct Statement {
  char line[kLineSize];
  char* words[kTopWords + 1];
  int count;
  int key;
  float F(int i) const { return WordFloat(words[i]); }
  int N(int i) const { return WordInt(words[i]); }
};

enum { kEndOfText = -1, kUnknown = 0, kMatched = 1 };

// Reads the next statement, keeping at most maxWords words: kMatched (key set), kUnknown
// (the first word matches no keyword of the table) or kEndOfText.
static int NextStatement(Statement* st, int maxWords, const char* const* table) {
  do {
    if (!DzReadLine(st->line, kLineSize)) return kEndOfText;
    DzSplitWords(&st->count, st->words, maxWords, st->line);
  } while (st->count == 0);
  return DzMatchKeyword(&st->key, st->words[0], table) ? kMatched : kUnknown;
}

// --- the path block -------------------------------------------------------------------------------------

static void SegmentDefaults(ArSegment* segment, float clock) {
  memset(segment, 0, sizeof *segment);
  segment->duration = ArTruncate(1.0f / clock);
  segment->moveMode = AR_FWD;
  segment->move.f[0] = 100.0f;
  segment->turnMode = AR_HPB;
}

int ArLoadMpaPath(ArAnimation* animation) {
  if (animation->scratchSegmentCount >= AR_MAX_SEGMENTS) return 0;
  ArSegment* segment = &animation->scratchSegments[animation->scratchSegmentCount];
  SegmentDefaults(segment, animation->clock);
  Statement st;
  while (NextStatement(&st, kBlockWords, kPathKeywords) == kMatched) {
    // Statements with fewer arguments than they need are taken as unknown lines.
    static const int kArguments[] = {0, 1, 1, 2, 3, 3, 4, 3, 4, 1, 3, 3, 1, 1, 0, 1};
    if (st.count - 1 < kArguments[st.key]) return 0;
    auto f = [&](int i) { return st.F(i); };
    auto n = [&](int i) { return st.N(i); };
    switch (st.key) {
      case pREM: break;
      case pTIM: segment->duration = ArTruncate(f(1) / animation->clock + 0.1f); break;
      case pFWD: segment->moveMode = AR_FWD; segment->move.f[0] = f(1); break;
      case pACC: segment->moveMode = AR_ACC; segment->move.f[0] = f(1); segment->move.f[1] = f(2); break;
      case pPRC: case pMTL: case pMTS:
        segment->moveMode = st.key == pPRC ? AR_PRC : st.key == pMTL ? AR_MTL : AR_MTS;
        segment->move.f[0] = f(1), segment->move.f[1] = f(2), segment->move.f[2] = f(3);
        break;
      case pMTR: case pMSR:
        segment->moveMode = st.key == pMTR ? AR_MTR : AR_MSR;
        segment->move.i[0] = n(1);
        segment->move.f[1] = f(2), segment->move.f[2] = f(3), segment->move.f[3] = f(4);
        break;
      case pKRP: case pPRL:
        segment->moveMode = st.key == pKRP ? AR_KRP : AR_PRL;
        segment->move.i[0] = n(1);
        break;
      case pHPB: case pPYR:
        segment->turnMode = st.key == pHPB ? AR_HPB : AR_PYR;
        segment->turn[0] = n(1), segment->turn[1] = n(2), segment->turn[2] = n(3);
        break;
      case pKRA: case pFCS:
        segment->turnMode = st.key == pKRA ? AR_KRA : AR_FCS;
        segment->turn[0] = n(1);
        break;
      case pEON:
        ++animation->scratchSegmentCount;
        return 1;
    }
  }
  return 0;  // an unknown word, or the text ended inside the block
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
// beside it; the first line tells a SURF model from an articulated one. An articulated
// model's own FIL names resolve in this file's directory when it comes from a package.
static int TakeShape(ArObject* object, int kind, const char* name) {
  snprintf(object->shapeName, sizeof object->shapeName, "%s", name);
  object->shapeKind = kind;
  return 1;
}

static int LoadShape(ArObject* object, const char* name) {
  ReleaseShape(object);
  char header[kLineSize];
  if (ArPackageHeader(header, name)) {
    ArSetDynModelDirectory(mpaDirectory);
    int kind = ShapeKindOf(header);
    int ok = kind == AR_SHAPE_SURF ? ArPackageSurf(&object->surf, name)
                                   : kind == AR_SHAPE_DYNAMODEL && ArPackageDynamodel(&object->dyn, name);
    return ok ? TakeShape(object, kind, name) : 0;
  }
  char path[kPathSize];
  if (snprintf(path, sizeof path, "%s%s", mpaDirectory, name) >= int(sizeof path)) return 0;
  char normalized[kPathSize];
  DzNormalizePath(normalized, path);
  FILE* file = fopen(normalized, "r");
  if (!file) return 0;
  char first[kLineSize];
  bool read = fgets(first, sizeof first, file) != nullptr;
  fclose(file);
  if (!read) return 0;
  int kind = ShapeKindOf(first);
  int ok = kind == AR_SHAPE_SURF ? ArShareLoadSurf(&object->surf, path)
                                 : kind == AR_SHAPE_DYNAMODEL && ArShareLoadDynamodel(&object->dyn, path);
  return ok ? TakeShape(object, kind, path) : 0;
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
  free(object->segments);
  object->segments = nullptr;
}

static int DefineSmoke(ArSmokeSlot* slot, char** w) {
  slot->defined = 1;
  slot->styleFlags = WordInt(w[1]);
  slot->minAge = WordFloat(w[2]);
  slot->maxAge = WordFloat(w[3]);
  slot->initialWidth = WordFloat(w[4]);
  slot->maxWidth = WordFloat(w[5]);
  slot->widthGrowth = WordFloat(w[6]);
  // Written red, green, blue; components outside 0-255 are held to it, as every colour
  // computation after this one expects.
  auto component = [](const char* word) { return std::clamp(WordInt(word), 0, 255); };
  slot->color = {component(w[8]), component(w[7]), component(w[9])};
  slot->endColor = slot->color;
  slot->fadeTime = 1.0f;
  slot->offset = {0, 0, 0};
  slot->steps[0] = 1, slot->steps[1] = 2, slot->steps[2] = 3;
  slot->boxes[0] = {100, 100, 100};
  slot->boxes[1] = {500, 500, 500};
  return 1;
}

static int AddInterval(ArSmokeSlot* slot, float t0, float t1) {
  if (slot->intervalCount >= AR_MAX_INTERVALS || t0 == t1) return 0;
  if (t1 < t0) std::swap(t0, t1);
  slot->intervals[slot->intervalCount][0] = t0;
  slot->intervals[slot->intervalCount][1] = t1;
  ++slot->intervalCount;
  return 1;
}

static void AddStateKey(ArObject* object, float time, int state) {
  if (object->stateKeyCount >= AR_MAX_STATE_KEYS) return;
  // A key equal in time to an existing one goes before it.
  int at = 0;
  while (at < object->stateKeyCount && object->stateKeys[at].time < time) ++at;
  memmove(&object->stateKeys[at + 1], &object->stateKeys[at],
          sizeof(ArStateKey) * size_t(object->stateKeyCount - at));
  object->stateKeys[at] = {time, state};
  ++object->stateKeyCount;
}

static int CompleteObject(ArAnimation* animation, ArObject* object) {
  int n = animation->scratchSegmentCount;
  if (n > 0) {
    object->segments = static_cast<ArSegment*>(malloc(sizeof(ArSegment) * size_t(n)));
    if (!object->segments) return 0;
    memcpy(object->segments, animation->scratchSegments, sizeof(ArSegment) * size_t(n));
  }
  object->segmentCount = n;
  ++animation->completedObjects;
  return 1;
}

int ArLoadMpaObj(ArAnimation* animation) {
  if (animation->completedObjects >= AR_MAX_OBJECTS) return 0;
  ArObject* object = &animation->scratchObjects[animation->completedObjects];
  ObjectDefaults(object);
  animation->scratchSegmentCount = 0;
  Statement st;
  while (NextStatement(&st, kBlockWords, kObjectKeywords) == kMatched) {
    static const int kArguments[] = {0, 1, 0, 2, 3, 3, 1, 0, 9, 9, 9, 9, 2, 2, 2,
                                     2, 2, 0, 5, 5, 5, 5, 0, 3, 3, 3, 3};
    const int key = st.key;
    char** words = st.words;
    int ok = st.count - 1 >= kArguments[key];
    auto f = [&](int i) { return st.F(i); };
    auto n = [&](int i) { return st.N(i); };
    if (ok) switch (key) {
      case oREM: break;
      case oSHP: ok = LoadShape(object, words[1]); break;
      case oVIR: ReleaseShape(object); break;
      case oTIM:
        object->startTick = ArTruncate(f(1) / animation->clock);
        object->endTick = ArTruncate(f(2) / animation->clock);
        break;
      case oINP: object->initialPose.position = {f(1), f(2), f(3)}; break;
      case oINA: object->initialPose.attitude = {n(1), n(2), n(3)}; break;
      case oINS: object->initialState = n(1); break;
      case oPTH: ok = ArLoadMpaPath(animation); break;
      case oSTA: AddStateKey(object, f(1), n(2)); break;
      case oEOO: ok = CompleteObject(animation, object); if (ok) return 1; break;
      case oDED: object->active = 0; break;
      default:
        if (key >= oSC1 && key < oSC1 + 4) {
          ok = DefineSmoke(&object->smoke[key - oSC1], words);
        } else if (key >= oSI1 && key < oSI1 + 4) {
          ok = AddInterval(&object->smoke[key - oSI1], f(1), f(2));
        } else if (key >= oSB1 && key < oSB1 + 4) {
          ArSmokeSlot* slot = &object->smoke[key - oSB1];
          slot->steps[0] = n(1), slot->steps[1] = n(3), slot->steps[2] = n(5);
          slot->boxes[0] = {f(2), f(2), f(2)};
          slot->boxes[1] = {f(4), f(4), f(4)};
        } else if (key >= oSO1 && key < oSO1 + 4) {
          object->smoke[key - oSO1].offset = {f(1), f(2), f(3)};
        }
        break;
    }
    if (!ok) {
      snprintf(diagnostic, sizeof diagnostic, "ArLoadMpaObj(1) %d", key);
      break;
    }
  }
  // The block failed: its slot is reused by the next object block.
  DiscardObject(object);
  return 0;
}

// --- the file --------------------------------------------------------------------------------------------

static int AddCamera(ArAnimation* animation, int kind, int object, DzVector point) {
  if (animation->cameraCount >= AR_MAX_CAMERAS) return 0;
  ArZoomKey* keys = static_cast<ArZoomKey*>(calloc(AR_MAX_ZOOM_KEYS, sizeof(ArZoomKey)));
  if (!keys) return 0;
  ArCamera* camera = &animation->cameras[animation->cameraCount++];
  *camera = {kind, object, point, 0, keys};
  return 1;
}

static int AddZoomKey(ArAnimation* animation, float time, float zx, float zy) {
  if (animation->cameraCount == 0) return 0;
  ArCamera* camera = &animation->cameras[animation->cameraCount - 1];
  if (camera->zoomKeyCount >= AR_MAX_ZOOM_KEYS) return 0;
  int at = 0;
  while (at < camera->zoomKeyCount && camera->zoomKeys[at].time < time) ++at;
  memmove(&camera->zoomKeys[at + 1], &camera->zoomKeys[at],
          sizeof(ArZoomKey) * size_t(camera->zoomKeyCount - at));
  camera->zoomKeys[at] = {time, zx, zy, 1.0f, 1.0f};
  ++camera->zoomKeyCount;
  return 1;
}

static void FreeScratch(ArAnimation* animation) {
  free(animation->scratchSegments);
  free(animation->scratchObjects);
  animation->scratchSegments = nullptr;
  animation->scratchObjects = nullptr;
}

static int FinishFile(ArAnimation* animation) {
  int n = animation->completedObjects;
  ArObject* objects = static_cast<ArObject*>(malloc(sizeof(ArObject) * size_t(n > 0 ? n : 1)));
  if (!objects) return 0;
  memcpy(objects, animation->scratchObjects, sizeof(ArObject) * size_t(n));
  animation->objects = objects;
  animation->objectCount = n;
  animation->completedObjects = 0;
  FreeScratch(animation);
  return 1;
}

// Releases everything a failed load allocated, leaving an empty record.
static void DiscardLoad(ArAnimation* animation) {
  for (int i = 0; i < animation->completedObjects; ++i) DiscardObject(&animation->scratchObjects[i]);
  for (int i = 0; i < animation->cameraCount; ++i) free(animation->cameras[i].zoomKeys);
  FreeScratch(animation);
  memset(animation, 0, sizeof *animation);
}

int ArLoadMPALoop(ArAnimation* animation, DzField* field) {
  Statement st;
  int read;
  while ((read = NextStatement(&st, kTopWords, kTopKeywords)) != kEndOfText) {
    if (read == kUnknown) {
      snprintf(diagnostic, sizeof diagnostic, "ArLoadMPALoop(2)[%s]", st.words[0]);
      return 0;
    }
    static const int kArguments[] = {0, 1, 4, 1, 3, 0, 1, 0, 3, 1, 1, 2};
    const int key = st.key;
    char** words = st.words;
    int ok = st.count - 1 >= kArguments[key];
    auto f = [&](int i) { return st.F(i); };
    auto n = [&](int i) { return st.N(i); };
    if (ok) switch (key) {
      case kREM: break;
      case kFLD:
        // Scenery files join with their own reader; until then the statement fails and the
        // field keeps its default colours, so it is never drawn as loaded.
        snprintf(animation->fieldName, sizeof animation->fieldName, "%s", words[1]);
        *field = ArDefaultField();
        ok = 0;
        break;
      case kFXC: ok = AddCamera(animation, AR_CAMERA_FIXED, n(1), {f(2), f(3), f(4)}); break;
      case kCAM: ok = AddCamera(animation, AR_CAMERA_RIDING, n(1), {0, 0, 0}); break;
      case kMAG: ok = AddZoomKey(animation, f(1), f(2), f(3)); break;
      case kOBJ: ok = ArLoadMpaObj(animation); break;
      case kCLK: {
        // A clock that is not a positive number of seconds would divide every time by zero
        // or run time backwards: the statement fails and the clock stays.
        float clock = f(1);
        ok = clock > 0 && std::isfinite(clock);
        if (ok) animation->clock = clock;
        break;
      }
      case kEND: return FinishFile(animation);
      case kFXL: animation->lightMode = AR_LIGHT_FIXED; animation->lightPoint = {f(1), f(2), f(3)}; break;
      case kLIG: animation->lightMode = AR_LIGHT_OBJECT; animation->lightObject = n(1); break;
      case kNAM: snprintf(animation->name, sizeof animation->name, "%s", words[1]); break;
      case kPCK: ok = ArDefinePackage(words[1], n(2)); break;
    }
    if (!ok) snprintf(diagnostic, sizeof diagnostic, "ArLoadMPALoop(3)-%d", key);
  }
  return 0;  // the file ended before END
}

// Reads the header and runs the statement loop over the current text source.
static int LoadFromSource(ArAnimation* animation, DzField* field) {
  char line[kLineSize];
  if (!DzReadLine(line, kLineSize)) return 0;
  DzUpperCase(line);
  if (strncmp(line, "MOTIONPATH", 10) != 0) return 0;

  memset(animation, 0, sizeof *animation);
  animation->clock = 0.03f;
  animation->scratchSegments = static_cast<ArSegment*>(calloc(AR_MAX_SEGMENTS, sizeof(ArSegment)));
  animation->scratchObjects = static_cast<ArObject*>(calloc(AR_MAX_OBJECTS, sizeof(ArObject)));
  if (!animation->scratchSegments || !animation->scratchObjects) {
    DiscardLoad(animation);
    return 0;
  }
  if (!ArPushPackageScope()) {
    DiscardLoad(animation);
    return 0;
  }
  int result = ArLoadMPALoop(animation, field);
  ArPopPackageScope();
  if (result != 1) DiscardLoad(animation);
  return result;
}

int ArLoadMPAFile(ArAnimation* animation, DzField* field, const char* path) {
  char normalized[kPathSize];
  snprintf(normalized, sizeof normalized, "%s", path);
  DzNormalizePath(normalized, normalized);
  FILE* file = fopen(normalized, "r");
  if (!file) return 0;

  // The directory stays set after the load: line lists loaded later resolve their names
  // in the directory of the last file.
  char name[kPathSize];
  DzSplitPath(mpaDirectory, name, normalized);
  int result = 0;
  if (DzPushSource()) {
    DzSetSourceFile(file);
    result = LoadFromSource(animation, field);
    DzPopSource();
  }
  fclose(file);
  return result;
}

int ArLoadMPALines(ArAnimation* animation, DzField* field, const char* const* lines) {
  if (!DzPushSource()) return 0;
  DzSetSourceLines(lines);
  int result = LoadFromSource(animation, field);
  DzPopSource();
  return result;
}
