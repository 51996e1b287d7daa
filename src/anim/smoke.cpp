// Smoke trails: per object up to four slots, each emitting one point per frame while the
// time lies in one of its intervals into a fixed buffer of strands, drawn each frame as
// ribbons, lines, boxes or wire tubes that widen and fade with age.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "memory/memory.h"
#include "render/render.h"

static ArSmokeStyle DefaultStyle() {
  ArSmokeStyle style = {};
  style.maxAge = 1.0f;
  style.initialWidth = 1.0f;
  style.maxWidth = 1.0f;
  style.color = {255, 255, 255};
  style.endColor = {255, 255, 255};
  return style;
}

// Fills the style set from the slot even when the trail cannot be set up. Each style whose bit is
// set in styleFlags takes the slot's values, and every other style keeps DefaultStyle. The trail's
// buffer is allocated only for a capacity of at least one; on 0 the trail stays zeroed, with no
// points and no capacity.
int ArSmokeSetup(ArSmokeStyleSet* set, ArSmokeTrail* trail, const ArSmokeSlot* slot, int capacity, int drop) {
  memset(set, 0, sizeof *set);
  set->steps[0] = set->steps[1] = set->steps[2] = 1;
  for (ArSmokeStyle& style : set->styles) style = DefaultStyle();
  set->flags = slot->styleFlags;
  for (int bit = 0; bit < AR_SMOKE_STYLES; ++bit) {
    if (!(set->flags & (1 << bit))) continue;
    ArSmokeStyle* style = &set->styles[bit];
    style->minAge = slot->minAge;
    style->maxAge = slot->maxAge;
    style->initialWidth = slot->initialWidth;
    style->maxWidth = slot->maxWidth;
    style->widthGrowth = slot->widthGrowth;
    style->color = slot->color;
    style->endColor = slot->endColor;
    style->fadeTime = slot->fadeTime;
  }
  // Steps below 1 become 1, so DrawTrail's backward walk always moves at least one point per
  // segment and cannot loop forever.
  for (int k = 0; k < 3; ++k) set->steps[k] = std::max(1, slot->steps[k]);
  set->boxes[0] = slot->boxes[0];
  set->boxes[1] = slot->boxes[1];

  memset(trail, 0, sizeof *trail);
  if (capacity < 1) return 0;
  trail->points = static_cast<ArSmokePoint*>(DzAlloc(sizeof(ArSmokePoint) * size_t(capacity)));
  if (!trail->points) return 0;
  trail->capacity = capacity;
  trail->drop = drop;
  return 1;
}

void ArSmokeClear(ArSmokeTrail* trail) {
  trail->pointCount = 0;
  trail->strandCount = 0;
}

void ArSmokeFree(ArSmokeTrail* trail) {
  DzFree(trail->points);
  trail->points = nullptr;
  trail->capacity = 0;
  // Clearing after the buffer is gone leaves no strand pointing into freed points.
  ArSmokeClear(trail);
}

// With all AR_MAX_STRANDS strands in use, the oldest strand is shifted out to make room, so
// starting a strand never fails.
int ArSmokeStartStrand(ArSmokeTrail* trail) {
  if (trail->strandCount == AR_MAX_STRANDS) {
    memmove(trail->strands[0], trail->strands[1], sizeof trail->strands[0] * (AR_MAX_STRANDS - 1));
    trail->strandCount = AR_MAX_STRANDS - 1;
  }
  // Start and end both point at the next free point. Until a point is added, the end lies past
  // pointCount - 1, and DrawTrail skips the strand because a > b.
  trail->strands[trail->strandCount][0] = trail->pointCount;
  trail->strands[trail->strandCount][1] = trail->pointCount;
  ++trail->strandCount;
  return 1;
}

int ArSmokeEndStrand(ArSmokeTrail* trail) {
  if (trail->strandCount == 0) return 0;
  // If no point was added since the start, the end becomes start - 1 and the strand draws nothing.
  trail->strands[trail->strandCount - 1][1] = trail->pointCount - 1;
  return 1;
}

int ArSmokeAddPoint(ArSmokeTrail* trail, const DzPosAtt* pose, float time) {
  if (trail->strandCount == 0 || !trail->points) return 0;
  // A full buffer drops its oldest points instead of refusing the new one. For example, with
  // capacity 100 and drop 10, points 10..99 move to 0..89 and every strand index falls by 10,
  // clamped at 0. A strand that lay wholly in the dropped part collapses to [0,0].
  if (trail->pointCount == trail->capacity) {
    if (trail->drop < 1) return 0;
    int drop = std::min(trail->drop, trail->pointCount);
    memmove(trail->points, trail->points + drop, sizeof(ArSmokePoint) * size_t(trail->pointCount - drop));
    for (int s = 0; s < trail->strandCount; ++s)
      for (int e = 0; e < 2; ++e) trail->strands[s][e] = std::max(0, trail->strands[s][e] - drop);
    trail->pointCount -= drop;
  }
  ArSmokePoint* point = &trail->points[trail->pointCount];
  DzFrame frame;
  DzFrameFromPose(&frame, pose);
  point->position = pose->position;
  point->attitude = pose->attitude;
  point->sinHeading = frame.sinHeading, point->cosHeading = frame.cosHeading;
  point->sinPitch = frame.sinPitch, point->cosPitch = frame.cosPitch;
  point->sinBank = frame.sinBank, point->cosBank = frame.cosBank;
  // The body's x and y axes are turned into world space, and DrawSegment widens the trail along
  // them.
  DzVector side = {1, 0, 0}, up = {0, 1, 0};
  DzBodyToWorld(&point->side, &frame, &side);
  DzBodyToWorld(&point->up, &frame, &up);
  point->time = time;
  // Each new point becomes the end of the newest strand, so the open strand grows with every
  // frame.
  trail->strands[trail->strandCount - 1][1] = trail->pointCount;
  ++trail->pointCount;
  return 1;
}

void ArUpdateSmoke(ArObject* object, const ArAnimation*, float t) {
  for (int s = 0; s < AR_SMOKE_SLOTS; ++s) {
    if (!object->smokeSetUp[s]) continue;
    const ArSmokeSlot* slot = &object->smoke[s];
    int now = 0;
    for (int k = 0; k < slot->intervalCount; ++k)
      if (slot->intervals[k][0] <= t && t <= slot->intervals[k][1]) now = 1;
    ArSmokeTrail* trail = &object->smokeTrails[s];
    // A strand starts only on the frame emission switches on and ends on the frame it switches
    // off. Several intervals in a row therefore give separate strands.
    if (!object->smokeEmitting[s] && now) ArSmokeStartStrand(trail);
    if (object->smokeEmitting[s] && !now) ArSmokeEndStrand(trail);
    if (now) {
      DzFrame frame;
      DzFrameFromPose(&frame, &object->currentPose);
      DzVector offset;
      // The slot's offset is given in body axes. It is rotated by the current pose before being
      // added to the position.
      DzBodyToWorld(&offset, &frame, &slot->offset);
      DzPosAtt pose = object->currentPose;
      pose.position = {pose.position.x + offset.x, pose.position.y + offset.y, pose.position.z + offset.z};
      ArSmokeAddPoint(trail, &pose, t);
    }
    object->smokeEmitting[s] = now;
  }
}

// The step is the first box's step whose half-extents contain the eye-to-point distance on all
// three axes. For example, with boxes[0] = {10,10,10}, a point 5 away on each axis uses steps[0].
// Any point outside both boxes uses steps[2].
int ArSmokeStep(const ArSmokeStyleSet* set, const DzVector* eye, const DzVector* point) {
  float dx = std::abs(eye->x - point->x), dy = std::abs(eye->y - point->y), dz = std::abs(eye->z - point->z);
  for (int b = 0; b < 2; ++b)
    if (dx < set->boxes[b].x && dy < set->boxes[b].y && dz < set->boxes[b].z) return set->steps[b];
  return set->steps[2];
}

// --- drawing ----------------------------------------------------------------------------------------------

static DzVector Along(const DzVector& p, float h, const DzVector& d) {
  return {p.x + h * d.x, p.y + h * d.y, p.z + h * d.z};
}

// Channels move linearly from color to endColor over fadeTime and hold endColor after that. For
// example, with fadeTime 2 and age 1, a channel going from 0 to 255 gives 0 + trunc(1·255/2) =
// 127.
static DzColor ColorAt(const ArSmokeStyle& style, float age) {
  if (!(age < style.fadeTime)) return style.endColor;
  auto channel = [&](int from, int to) { return from + DzTruncInt(age * float(to - from) / style.fadeTime); };
  return {channel(style.color.green, style.endColor.green), channel(style.color.red, style.endColor.red),
          channel(style.color.blue, style.endColor.blue)};
}

static void DrawSegment(int bit, const ArSmokeStyle& style, const ArSmokePoint& newer, const ArSmokePoint& older,
                        float t) {
  float ageN = t - newer.time, ageO = t - older.time;
  // A segment is skipped when its newer end is younger than minAge or its older end is older than
  // maxAge.
  if (ageN < style.minAge || ageO > style.maxAge) return;
  DzColor color = ColorAt(style, ageN);
  // The half-width grows with age up to maxWidth. For example, with initialWidth 1, widthGrowth
  // 0.5, maxWidth 2 and age 1, it is min(2, 1.5)/2 = 0.75.
  float hN = std::min(style.maxWidth, style.initialWidth + style.widthGrowth * ageN) / 2;
  float hO = std::min(style.maxWidth, style.initialWidth + style.widthGrowth * ageO) / 2;
  const DzVector &Pi = newer.position, &Pj = older.position;
  const DzVector &Si = newer.side, &Sj = older.side, &Ui = newer.up, &Uj = older.up;
  switch (bit) {
    case 0: {
      // The ribbon between the two ends' side edges is drawn as two triangles.
      DzVector a[3] = {Along(Pi, hN, Si), Along(Pi, -hN, Si), Along(Pj, hO, Sj)};
      DzVector b[3] = {Along(Pj, hO, Sj), Along(Pi, -hN, Si), Along(Pj, -hO, Sj)};
      DzPolygon3(3, a, color);
      DzPolygon3(3, b, color);
      break;
    }
    case 1:
      DzLine3(&Pi, &Pj, color);
      break;
    case 2: {
      DzVector a0 = Along(Pi, hN, Si), a1 = Along(Pj, hO, Sj);
      DzVector b0 = Along(Pi, -hN, Si), b1 = Along(Pj, -hO, Sj);
      DzLine3(&a0, &a1, color);
      DzLine3(&b0, &b1, color);
      break;
    }
    case 3: {
      // Corners 0–3 lie along ±side and 4–7 along ±up. Each vertex's normal is its own outward
      // direction.
      DzVector corner[8] = {Along(Pi, hN, Si), Along(Pi, -hN, Si), Along(Pj, hO, Sj), Along(Pj, -hO, Sj),
                            Along(Pi, hN, Ui), Along(Pi, -hN, Ui), Along(Pj, hO, Uj), Along(Pj, -hO, Uj)};
      DzVector normal[8] = {Si, {-Si.x, -Si.y, -Si.z}, Sj, {-Sj.x, -Sj.y, -Sj.z},
                            Ui, {-Ui.x, -Ui.y, -Ui.z}, Uj, {-Uj.x, -Uj.y, -Uj.z}};
      static const int kQuads[4][4] = {{0, 2, 6, 4}, {4, 6, 3, 1}, {1, 3, 7, 5}, {5, 7, 2, 0}};
      for (const auto& q : kQuads) {
        for (int half = 0; half < 2; ++half) {
          // Each quad of kQuads is split into the triangles (q0,q1,q2) and (q0,q2,q3).
          int ids[3] = {q[0], q[1 + half], q[2 + half]};
          DzVector points[3], normals[3];
          for (int k = 0; k < 3; ++k) points[k] = corner[ids[k]], normals[k] = normal[ids[k]];
          DzPolygon3Smooth(3, points, normals, color);
        }
      }
      break;
    }
    case 4: {
      // Eight directions round the trail: up, up-side, side, side-down, and their opposites.
      auto ring = [](const DzVector& P, float h, const DzVector& S, const DzVector& U, DzVector out[8]) {
        DzVector d[8] = {U,
                         {0.8f * (U.x + S.x), 0.8f * (U.y + S.y), 0.8f * (U.z + S.z)},
                         S,
                         {0.8f * (S.x - U.x), 0.8f * (S.y - U.y), 0.8f * (S.z - U.z)},
                         {-U.x, -U.y, -U.z},
                         {-0.8f * (U.x + S.x), -0.8f * (U.y + S.y), -0.8f * (U.z + S.z)},
                         {-S.x, -S.y, -S.z},
                         {-0.8f * (S.x - U.x), -0.8f * (S.y - U.y), -0.8f * (S.z - U.z)}};
        for (int k = 0; k < 8; ++k) out[k] = Along(P, h, d[k]);
      };
      DzVector ri[8], rj[8];
      ring(Pi, hN, Si, Ui, ri);
      ring(Pj, hO, Sj, Uj, rj);
      // Each ring is closed around the newer point. Each newer vertex is also joined to the next
      // direction's vertex on the older ring, which makes the tube's wires spiral.
      for (int k = 0; k < 8; ++k) {
        DzLine3(&ri[k], &ri[(k + 1) % 8], color);
        DzLine3(&ri[k], &rj[(k + 1) % 8], color);
      }
      break;
    }
  }
}

static void DrawTrail(const ArSmokeStyleSet* set, const ArSmokeTrail* trail, const DzVector* eye, float t) {
  if (trail->pointCount == 0) return;
  for (int s = 0; s < trail->strandCount; ++s) {
    int a = trail->strands[s][0];
    // The end is clamped to the last stored point, so a strand just started (end equal to
    // pointCount) is skipped.
    int b = std::min(trail->strands[s][1], trail->pointCount - 1);
    if (a > b) continue;
    for (int bit = 0; bit < AR_SMOKE_STYLES; ++bit) {
      if (!(set->flags & (1 << bit))) continue;
      const ArSmokeStyle& style = set->styles[bit];
      int i = b;
      while (i > a && t - trail->points[i].time < style.minAge) --i;
      while (i > a) {
        // The step depends on the newer point's distance from the eye, and j stops at a, so the
        // last segment ends exactly at the strand's start. For example, with a=0, b=10 and step 3,
        // the segments are 10–7, 7–4, 4–1 and 1–0.
        int j = std::max(a, i - ArSmokeStep(set, eye, &trail->points[i].position));
        DrawSegment(bit, style, trail->points[i], trail->points[j], t);
        i = j;
      }
    }
  }
}

// Only active objects are drawn, and only their set-up slots. Every trail uses the animation's
// current time for ages and the eye's position for steps.
void ArDrawSmoke(const ArAnimation* animation, const DzPosAtt* eye) {
  for (int i = 0; i < animation->objectCount; ++i) {
    const ArObject* object = &animation->objects[i];
    if (!object->active) continue;
    for (int s = 0; s < AR_SMOKE_SLOTS; ++s)
      if (object->smokeSetUp[s])
        DrawTrail(&object->smokeStyles[s], &object->smokeTrails[s], &eye->position, animation->currentTime);
  }
}
