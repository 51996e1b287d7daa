// Path evaluation before each play: segment ticks, frame tables, and the tick-by-tick
// evaluation of every move and turn mode, following dependencies between objects to a
// depth of 32. A frame costs one table look-up per object afterwards.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "memory/memory.h"

// Ticks a frame table may span: about a week at the default clock. A longer path is a
// broken file, not an animation, and fails preparation instead of exhausting memory.
enum { kMaxTableTicks = 1 << 24, kMaxTickMagnitude = 1 << 30 };
// Ticks evaluated between two looks at the stop request.
enum { kTicksPerStopCheck = 4096 };

// --- preparation state (render thread) -----------------------------------------------------------
// The bytes of frame tables the animation being prepared has taken so far.
static size_t tableBytes = 0;
static char diagnostic[160] = "";

const char* ArPrepareDiagnostic() { return diagnostic; }


// --- evaluation state (render thread, during ArPrepareAnimation) ----------------------------------
// Objects whose evaluation is under way. Asking for more ticks of such an object can only
// come back to the segment being evaluated, which the depth limit would reject after an
// exponential number of calls; it fails at once instead.
static unsigned char inProgress[AR_MAX_OBJECTS];

ArObject* ArObjectAt(const ArAnimation* animation, int index) {
  if (index < 0 || index >= animation->objectCount) return nullptr;
  return &animation->objects[index];
}

static void Rotate(DzVector* out, const DzAttitude* attitude, const DzVector* in, bool inverse) {
  DzPosAtt pose = {{0, 0, 0}, *attitude};
  DzFrame frame;
  DzFrameFromPose(&frame, &pose);
  if (inverse)
    DzWorldToBody(out, &frame, in);
  else
    DzBodyToWorld(out, &frame, in);
}

int ArGetTickPose(DzPosAtt* pose, const ArAnimation* animation, int index, int tick) {
  const ArObject* object = ArObjectAt(animation, index);
  if (!object) return 0;
  if (tick >= object->lastTick) {
    *pose = object->runningPose;
  } else if (tick < object->startTick) {
    *pose = object->initialPose;
  } else {
    int64_t i = int64_t(tick) - object->startTick;
    *pose = i < object->frameCount ? object->frames[i] : object->runningPose;
  }
  return 1;
}

int ArFreeFrameTables(ArAnimation* animation) {
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    DzFree(object->frames);
    object->frames = nullptr;
    object->frameCount = 0;
  }
  return 1;
}

// The ease-in-out curve of MTS and MSR: (1 - cos(pi f)) / 2 from the cosine table.
static float Ease(float f) { return (1.0f - DzCos(DzTruncInt(32768.0f * f))) * 0.5f; }

static int64_t Scaled(int64_t k, int change, int duration) {
  return duration > 0 ? k * change / duration : change;
}

// Binary angles wrap: only their low 16 bits count, so a sum is taken modulo 2^32 rather
// than left to overflow (angles in files can be any int).
static int AddAngle(int angle, int64_t change) { return int(uint32_t(int64_t(angle) + change)); }

static int ComputeSegment(ArAnimation* animation, int index, ArSegment* segment, int depth);

int ArComputeObjectTo(ArAnimation* animation, int index, int tick, int depth) {
  ArObject* object = ArObjectAt(animation, index);
  if (!object || !object->active || depth < 1) return 0;
  if (object->lastTick >= tick) return 1;
  if (object->segmentCount == 0 || inProgress[index]) return 0;
  inProgress[index] = 1;
  int ok = 1;
  int s = 0;
  while (s < object->segmentCount && object->segments[s].endTick <= object->lastTick) ++s;
  for (; ok && s < object->segmentCount && tick >= object->segments[s].startTick; ++s)
    ok = ComputeSegment(animation, index, &object->segments[s], depth - 1);
  inProgress[index] = 0;
  return ok;
}

static void Move(ArAnimation* animation, const ArSegment* segment, DzPosAtt* work, int j) {
  const DzPosAtt& start = segment->startPose;
  int k = j - segment->startTick, duration = segment->duration;
  float f = duration > 0 ? float(k) / float(duration) : 1.0f;
  float clock = animation->clock;
  DzVector v = {segment->move.f[0], segment->move.f[1], segment->move.f[2]};
  DzVector delta;
  switch (segment->moveMode) {
    case AR_FWD:
    case AR_ACC: {
      if (j <= segment->startTick) break;
      float speed = segment->move.f[0];
      if (segment->moveMode == AR_ACC) speed += (segment->move.f[1] - segment->move.f[0]) * f;
      float d = speed * clock;
      const DzAttitude& a = work->attitude;
      work->position.x += d * -DzCos(a.pitch) * DzSin(a.heading);
      work->position.y += d * DzSin(a.pitch);
      work->position.z += d * DzCos(a.pitch) * DzCos(a.heading);
      break;
    }
    case AR_PRC: {
      if (j <= segment->startTick) break;
      DzVector step = {v.x * clock, v.y * clock, v.z * clock};
      Rotate(&delta, &work->attitude, &step, false);
      work->position.x += delta.x, work->position.y += delta.y, work->position.z += delta.z;
      break;
    }
    case AR_MTL:
    case AR_MTS: {
      float e = segment->moveMode == AR_MTS ? Ease(f) : f;
      DzVector step = {v.x * e, v.y * e, v.z * e};
      Rotate(&delta, &start.attitude, &step, false);
      work->position = {start.position.x + delta.x, start.position.y + delta.y, start.position.z + delta.z};
      break;
    }
    case AR_MTR:
    case AR_MSR:
    case AR_KRP:
    case AR_PRL: {
      DzPosAtt ns = {}, nj = {};
      ArGetTickPose(&ns, animation, segment->move.i[0], segment->startTick);
      ArGetTickPose(&nj, animation, segment->move.i[0], j);
      if (segment->moveMode == AR_PRL) {
        work->position = {start.position.x + nj.position.x - ns.position.x,
                          start.position.y + nj.position.y - ns.position.y,
                          start.position.z + nj.position.z - ns.position.z};
        break;
      }
      // The start offset in the referenced object's body axes at the segment's start.
      DzVector offset = {start.position.x - ns.position.x, start.position.y - ns.position.y,
                         start.position.z - ns.position.z};
      DzVector local;
      Rotate(&local, &ns.attitude, &offset, true);
      if (segment->moveMode != AR_KRP) {
        float e = segment->moveMode == AR_MSR ? Ease(f) : f;
        DzVector target = {segment->move.f[1], segment->move.f[2], segment->move.f[3]};
        local = {local.x + e * (target.x - local.x), local.y + e * (target.y - local.y),
                 local.z + e * (target.z - local.z)};
      }
      Rotate(&delta, &nj.attitude, &local, false);
      work->position = {nj.position.x + delta.x, nj.position.y + delta.y, nj.position.z + delta.z};
      break;
    }
  }
}

static void Turn(ArAnimation* animation, ArSegment* segment, DzPosAtt* work, int j) {
  int k = j - segment->startTick, duration = segment->duration;
  const DzAttitude& a0 = segment->startPose.attitude;
  switch (segment->turnMode) {
    case AR_HPB:
      work->attitude.heading = AddAngle(a0.heading, Scaled(k, segment->turn[0], duration));
      work->attitude.pitch = AddAngle(a0.pitch, Scaled(k, segment->turn[1], duration));
      work->attitude.bank = AddAngle(a0.bank, Scaled(k, segment->turn[2], duration));
      break;
    case AR_PYR: {
      work->attitude.bank = AddAngle(work->attitude.bank, Scaled(1, segment->turn[2], duration));
      DzAttitude turned;
      DzTurnAttitude(&turned, &work->attitude, int(Scaled(1, segment->turn[0], duration)),
                     int(Scaled(1, segment->turn[1], duration)));
      work->attitude = turned;
      break;
    }
    case AR_KRA: {
      DzPosAtt ns = {}, nj = {};
      ArGetTickPose(&ns, animation, segment->turn[0], segment->startTick);
      ArGetTickPose(&nj, animation, segment->turn[0], j);
      DzVector forward, up, f1, u1, f2, u2;
      DzAttitudeToVectors(&forward, &up, &a0);
      Rotate(&f1, &ns.attitude, &forward, true);
      Rotate(&u1, &ns.attitude, &up, true);
      Rotate(&f2, &nj.attitude, &f1, false);
      Rotate(&u2, &nj.attitude, &u1, false);
      DzVectorsToAttitude(&work->attitude, &f2, &u2);
      break;
    }
    case AR_FCS: {
      DzPosAtt nj = {};
      ArGetTickPose(&nj, animation, segment->turn[0], j);
      DzVector direction = {nj.position.x - work->position.x, nj.position.y - work->position.y,
                            nj.position.z - work->position.z};
      DzDirectionToAttitude(&work->attitude, &direction);
      if (j == segment->startTick) segment->startPose.attitude = work->attitude;
      break;
    }
  }
}

static bool RefersToObject(const ArAnimation* animation, int index) {
  return ArObjectAt(animation, index) != nullptr;
}

static int ComputeSegment(ArAnimation* animation, int index, ArSegment* segment, int depth) {
  ArObject* object = &animation->objects[index];
  DzPosAtt work = object->runningPose;
  segment->startPose = object->runningPose;

  int mode = segment->moveMode;
  if (mode == AR_MTR || mode == AR_MSR || mode == AR_KRP || mode == AR_PRL) {
    if (!RefersToObject(animation, segment->move.i[0])) return 0;
    if (!ArComputeObjectTo(animation, segment->move.i[0], segment->endTick, depth)) return 0;
  }
  if (segment->turnMode == AR_KRA || segment->turnMode == AR_FCS) {
    if (!RefersToObject(animation, segment->turn[0])) return 0;
    if (!ArComputeObjectTo(animation, segment->turn[0], segment->endTick, depth)) return 0;
  }

  for (int j = segment->startTick; j <= segment->endTick; ++j) {
    if ((j - segment->startTick) % kTicksPerStopCheck == kTicksPerStopCheck - 1 && ArStopping()) return 0;
    // A boundary tick shared with the previous segment is that segment's, except that a
    // facing segment computes its first tick again.
    if (j < object->lastTick || (j == object->lastTick && segment->turnMode != AR_FCS)) continue;
    Move(animation, segment, &work, j);
    Turn(animation, segment, &work, j);
    int64_t slot = int64_t(j) - object->startTick;
    if (slot >= 0 && slot < object->frameCount) object->frames[slot] = work;
    object->runningPose = work;
    object->lastTick = j;
  }
  return 1;
}

// Sets every segment's ticks and allocates the frame table; 0 when the path cannot be
// laid out (negative durations, a table beyond the limit, the animation's tables beyond
// AR_PREPARE_BUDGET, no memory).
static int LayOut(ArObject* object) {
  object->frames = nullptr;
  object->frameCount = 0;
  if (!object->active || object->segmentCount == 0) return 1;
  // Ticks stay far inside the int range, so that stepping through them cannot overflow.
  if (object->startTick < -kMaxTickMagnitude || object->startTick > kMaxTickMagnitude) return 0;
  int64_t tick = object->startTick;
  for (int s = 0; s < object->segmentCount; ++s) {
    ArSegment* segment = &object->segments[s];
    if (segment->duration < 0) return 0;
    segment->startTick = int(tick);
    tick += segment->duration;
    if (tick - object->startTick >= kMaxTableTicks) return 0;
    segment->endTick = int(tick);
  }
  int64_t length = tick - object->startTick + 1;
  const size_t bytes = sizeof(DzPosAtt) * size_t(length);
  if (bytes > AR_PREPARE_BUDGET - tableBytes) {
    snprintf(diagnostic, sizeof diagnostic, "its paths need more than %zu MB of frame tables",
             size_t(AR_PREPARE_BUDGET >> 20));
    return 0;
  }
  tableBytes += bytes;
  object->frames = static_cast<DzPosAtt*>(DzAlloc(bytes));
  if (!object->frames) return 0;
  object->frameCount = int(length);
  // Ticks the evaluation never reaches still hold a defined pose.
  for (int64_t i = 0; i < length; ++i) object->frames[i] = object->initialPose;
  return 1;
}

int ArPrepareAnimation(ArAnimation* animation) {
  // Tables of an earlier, failed preparation are freed here, so that memory stays bounded.
  ArFreeFrameTables(animation);
  tableBytes = 0;
  snprintf(diagnostic, sizeof diagnostic, "a path cannot be evaluated");
  for (int i = 0; i < animation->objectCount; ++i) {
    if (!LayOut(&animation->objects[i])) {
      ArFreeFrameTables(animation);
      return 0;
    }
  }
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    // Ticks from a negative start tick are evaluated too.
    object->lastTick = object->startTick <= 0 ? object->startTick - 1 : -1;
    object->runningPose = object->initialPose;
  }
  memset(inProgress, 0, sizeof inProgress);
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    if (!object->active || object->segmentCount == 0) continue;
    int last = object->segments[object->segmentCount - 1].endTick;
    if (ArStopping() || !ArComputeObjectTo(animation, i, last, AR_DEPENDENCY_DEPTH)) {
      ArFreeFrameTables(animation);
      return 0;
    }
  }
  return 1;
}
