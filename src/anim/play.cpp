// Playback of a prepared animation: start and stop, setting the animation time (light,
// poses, smoke, state blends), cameras and zoom, the frame-by-frame play loop, and the
// release of everything an animation holds.
#include <atomic>
#include <cmath>
#include <cstring>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "cache/cache.h"
#include "draw2d/draw2d.h"
#include "memory/memory.h"
#include "render/render.h"

// --- stop request -------------------------------------------------------------------------------
// The one value of the library that two threads touch at once.
static std::atomic<int> stopRequest{0};

void ArSetStopRequest(int value) { stopRequest.store(value); }
int ArStopRequested() { return stopRequest.load(); }

// Smallest key spacing (seconds) and smallest zoom for which a growth factor is computed.
static const float kZoomGuard = 0.0001f;

// Where the eye stands when an animation has no camera: above and behind the origin,
// looking at it.
static DzPosAtt DefaultEye() {
  DzPosAtt eye = {{0, 400, -2500}, {0, 0, 0}};
  DzVector toOrigin = {0, -400, 2500};
  DzDirectionToAttitude(&eye.attitude, &toOrigin);
  return eye;
}

int ArHasField(const ArAnimation* animation) { return animation->fieldName[0] != '\0'; }

int ArObjectCount(const ArAnimation* animation) { return animation->objectCount; }

int ArObjectShapeKind(const ArAnimation* animation, int index) {
  const ArObject* object = ArObjectAt(animation, index);
  return object ? object->shapeKind : 0;
}

int ArGetPlayRange(const ArAnimation* animation, float* first, float* last) {
  bool any = false;
  int firstTick = 0, lastTick = 0;
  for (int i = 0; i < animation->objectCount; ++i) {
    const ArObject* object = &animation->objects[i];
    if (!object->active || object->segmentCount == 0) continue;
    int a = object->segments[0].startTick, b = object->segments[object->segmentCount - 1].endTick;
    if (!any || a < firstTick) firstTick = a;
    if (!any || b > lastTick) lastTick = b;
    any = true;
  }
  *first = any ? float(firstTick) * animation->clock : 0.0f;
  *last = any ? float(lastTick) * animation->clock : 0.0f;
  return 1;
}

static void ComputeZoomGrowth(ArCamera* camera) {
  for (int k = 0; k + 1 < camera->zoomKeyCount; ++k) {
    ArZoomKey* key = &camera->zoomKeys[k];
    const ArZoomKey* next = &camera->zoomKeys[k + 1];
    float span = next->time - key->time;
    if (span >= kZoomGuard && key->zoomX >= kZoomGuard && key->zoomY >= kZoomGuard) {
      key->growthX = std::pow(next->zoomX / key->zoomX, 1.0f / span);
      key->growthY = std::pow(next->zoomY / key->zoomY, 1.0f / span);
    } else {
      key->growthX = key->growthY = 1.0f;
    }
  }
}

static void FreeTrails(ArObject* object) {
  for (int s = 0; s < AR_SMOKE_SLOTS; ++s) {
    if (!object->smokeSetUp[s]) continue;
    ArSmokeFree(&object->smokeTrails[s]);
    object->smokeSetUp[s] = 0;
  }
}

// An object back at the start of the time line: initial pose and state, not emitting.
static void ResetObject(ArObject* object) {
  object->currentPose = object->initialPose;
  object->stateA = object->stateB = object->initialState;
  object->stateBlend = 0;
  for (int s = 0; s < AR_SMOKE_SLOTS; ++s) object->smokeEmitting[s] = 0;
}

int ArStartAnimation(ArAnimation* animation, int capacity, int drop) {
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    if (!object->active) continue;
    ResetObject(object);
    FreeTrails(object);
    for (int s = 0; s < AR_SMOKE_SLOTS; ++s) {
      if (!object->smoke[s].defined) continue;
      object->smokeSetUp[s] =
          ArSmokeSetup(&object->smokeStyles[s], &object->smokeTrails[s], &object->smoke[s], capacity, drop);
    }
  }
  for (int c = 0; c < animation->cameraCount; ++c) ComputeZoomGrowth(&animation->cameras[c]);
  animation->currentTime = 0;
  animation->lastEye = DefaultEye();
  animation->lastZoomX = animation->lastZoomY = 1.0f;
  return 1;
}

int ArRestartAnimation(ArAnimation* animation) {
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    if (!object->active) continue;
    ResetObject(object);
    for (int s = 0; s < AR_SMOKE_SLOTS; ++s)
      if (object->smokeSetUp[s]) ArSmokeClear(&object->smokeTrails[s]);
  }
  animation->currentTime = 0;
  return 1;
}

int ArStopAnimation(ArAnimation* animation) {
  for (int i = 0; i < animation->objectCount; ++i)
    if (animation->objects[i].active) FreeTrails(&animation->objects[i]);
  return 1;
}

void ArUnloadAnimation(ArAnimation* animation) {
  for (int c = 0; c < animation->cameraCount; ++c) DzFree(animation->cameras[c].zoomKeys);
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    // Every object that holds a shape counted one user in the cache when it was loaded,
    // inactive ones and repeated names included, so each releases once.
    if (object->shapeKind == AR_SHAPE_SURF) ArShareFreeSurf(&object->surf);
    if (object->shapeKind == AR_SHAPE_DYNAMODEL) ArShareFreeDynamodel(&object->dyn);
    DzFree(object->segments);
    DzFree(object->frames);
    FreeTrails(object);
  }
  DzFree(animation->objects);
  memset(animation, 0, sizeof *animation);
}

int ArGetObjectPose(DzPosAtt* pose, const ArAnimation* animation, int index, float t) {
  if (!ArObjectAt(animation, index)) return 0;
  float u = t / animation->clock;
  int i = DzTruncInt(u);
  DzPosAtt a, b;
  ArGetTickPose(&a, animation, index, i);
  ArGetTickPose(&b, animation, index, i == 2147483647 ? i : i + 1);
  float g = u - float(i);
  DzLerp(&pose->position, &a.position, &b.position, g);
  DzSlerpAttitude(&pose->attitude, &a.attitude, &b.attitude, g);
  return 1;
}

void ArUpdateState(ArObject* object, float t) {
  const ArStateKey* keys = object->stateKeys;
  int count = object->stateKeyCount;
  object->stateA = object->stateB = object->initialState;
  object->stateBlend = 0;
  if (count == 0) return;
  if (count == 1) {
    if (t < keys[0].time) {
      object->stateB = keys[0].state;
      object->stateBlend = t / keys[0].time;
    } else {
      object->stateA = object->stateB = keys[0].state;
    }
    return;
  }
  for (int i = 0; i + 1 < count; ++i) {
    float span = keys[i + 1].time - keys[i].time;
    if (keys[i].time <= t && t <= keys[i + 1].time && span > 0) {
      object->stateA = keys[i].state;
      object->stateB = keys[i + 1].state;
      object->stateBlend = (t - keys[i].time) / span;
    } else if (t >= keys[i + 1].time) {
      // Also two keys at the same time: the later key's state, unblended (no 0 / 0).
      object->stateA = object->stateB = keys[i + 1].state;
      object->stateBlend = 0;
    }
  }
}

int ArSetAnimationTime(ArAnimation* animation, float t) {
  animation->currentTime = t;
  float clock = animation->clock;
  if (animation->lightMode == AR_LIGHT_FIXED) {
    animation->lightPosition = animation->lightPoint;
  } else if (animation->lightMode == AR_LIGHT_OBJECT) {
    // The light follows its object tick by tick, not interpolated.
    DzPosAtt pose;
    if (ArGetTickPose(&pose, animation, animation->lightObject, DzTruncInt(t / clock)))
      animation->lightPosition = pose.position;
  }
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    if (!object->active) continue;
    if (!(float(object->startTick) * clock <= t && t <= float(object->endTick) * clock)) continue;
    ArGetObjectPose(&object->currentPose, animation, i, t);
    ArUpdateSmoke(object, animation, t);
    ArUpdateState(object, t);
  }
  return 1;
}

int ArGetCameraPose(DzPosAtt* eye, const ArAnimation* animation, int index) {
  if (index < 0 || index >= animation->cameraCount) return 0;
  const ArCamera* camera = &animation->cameras[index];
  DzPosAtt target;
  if (!ArGetObjectPose(&target, animation, camera->object, animation->currentTime)) return 0;
  if (camera->kind == AR_CAMERA_RIDING) {
    *eye = target;
    return 1;
  }
  if (camera->kind != AR_CAMERA_FIXED) return 0;
  DzVector direction = {target.position.x - camera->point.x, target.position.y - camera->point.y,
                        target.position.z - camera->point.z};
  eye->position = camera->point;
  DzDirectionToAttitude(&eye->attitude, &direction);
  return 1;
}

int ArGetZoom(float* zoomX, float* zoomY, const ArAnimation* animation, int index) {
  if (index < 0 || index >= animation->cameraCount) return 0;
  const ArCamera* camera = &animation->cameras[index];
  int n = camera->zoomKeyCount;
  float t = animation->currentTime;
  const ArZoomKey* keys = camera->zoomKeys;
  if (n == 0) {
    *zoomX = *zoomY = 1.0f;
  } else if (t < keys[0].time) {
    *zoomX = keys[0].zoomX, *zoomY = keys[0].zoomY;
  } else if (t >= keys[n - 1].time) {
    *zoomX = keys[n - 1].zoomX, *zoomY = keys[n - 1].zoomY;
  } else {
    *zoomX = keys[0].zoomX, *zoomY = keys[0].zoomY;  // replaced by the pair that holds t
    for (int k = 0; k + 1 < n; ++k) {
      if (keys[k].time <= t && t <= keys[k + 1].time) {
        float since = t - keys[k].time;
        *zoomX = keys[k].zoomX * std::pow(keys[k].growthX, since);
        *zoomY = keys[k].zoomY * std::pow(keys[k].growthY, since);
        break;
      }
    }
  }
  return 1;
}

// An articulated shape takes its nodes' poses from the object's current state pair before
// each pass: nodes that lack a state keep the pose they had.
static void PoseShape(ArObject* object) {
  ArDynBlendStates(&object->dyn, -1, object->stateA, object->stateB, object->stateBlend);
}

void ArDrawShadows(ArAnimation* animation) {
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    if (!object->active) continue;
    if (object->shapeKind == AR_SHAPE_SURF) DzDrawSurfShadow(&object->surf, &object->currentPose);
    if (object->shapeKind == AR_SHAPE_DYNAMODEL) {
      PoseShape(object);
      ArDynDrawShadow(&object->dyn, &object->currentPose);
    }
  }
}

// Articulated shapes are queued face by face, so that their parts' faces interleave by depth.
void ArDrawObjects(ArAnimation* animation) {
  for (int i = 0; i < animation->objectCount; ++i) {
    ArObject* object = &animation->objects[i];
    if (!object->active) continue;
    if (object->shapeKind == AR_SHAPE_SURF) DzQueueSurf(&object->surf, &object->currentPose);
    if (object->shapeKind == AR_SHAPE_DYNAMODEL) {
      PoseShape(object);
      ArDynDrawFaces(&object->dyn, &object->currentPose);
    }
  }
}

void ArDrawFrame(ArAnimation* animation, DzField* field) { ArDrawFrameFrom(animation, field, 0); }

void ArDrawFrameFrom(ArAnimation* animation, DzField* field, int camera) {
  // When the camera cannot be had, the view of the previous frame stays.
  DzPosAtt eye;
  if (ArGetCameraPose(&eye, animation, camera)) {
    // Rebuilt from its forward and up vectors: the same rotation, in the normalised form
    // (pitch within +-90 degrees) that the backdrop's horizon test expects.
    DzTurnAttitude(&eye.attitude, &eye.attitude, 0, 0);
    animation->lastEye = eye;
  } else {
    eye = animation->lastEye;
  }
  float zoomX = 1, zoomY = 1;
  if (ArGetZoom(&zoomX, &zoomY, animation, camera)) {
    animation->lastZoomX = zoomX, animation->lastZoomY = zoomY;
  } else {
    zoomX = animation->lastZoomX, zoomY = animation->lastZoomY;
  }
  DzVector light = animation->lightPosition;

  DzProjection projection;
  DzGetDefaultProjection(&projection);
  projection.magX *= zoomX;
  projection.magY *= zoomY;
  DzSetProjection(&projection);
  DzSetEye(&eye);
  DzSetLightPosition(&light);
  // The field lies at the world's origin. Its ground pictures are drawn at once over the
  // backdrop and the grid, under everything queued; its scenery is queued with the objects.
  // The backdrop clears the screen itself: the eye decides which rows it paints whole.
  const DzPosAtt origin = {{0, 0, 0}, {0, 0, 0}};
  if (field) {
    DzColor ground, sky;
    DzFieldColours(&ground, &sky, field);
    DzClearToBackdrop(ground, sky);
    DzDrawGroundGrid();
    DzDrawFieldGround(field, &origin);
  } else {
    DzClearScreen();
    DzDrawGroundGrid();
  }
  ArDrawShadows(animation);
  if (field) DzDrawFieldScenery(field, &origin);
  ArDrawObjects(animation);
  ArDrawSmoke(animation, &eye);
  DzFlushRenderList();
}

int ArPlayAnimation(ArAnimation* animation, DzField* field) {
  float first, last;
  ArGetPlayRange(animation, &first, &last);
  DzWaitFrame();
  float t = first;
  while (last > t) {
    DzPollEvents();
    if (ArStopRequested()) return 1;
    float dt = DzWaitFrame() * 1.0f;
    ArSetAnimationTime(animation, t);
    ArDrawFrame(animation, field);
    DzBlitFrame();
    t += dt;
  }
  return 1;
}
