// The animation runtime: motion-path animation files loaded into animation records,
// their paths evaluated tick by tick into frame tables, and played frame by frame with
// cameras, zoom, light, scenery, shadows, objects and smoke trails. Calls files/, cache/,
// field/, dynamodel/, surf/, render/, draw2d/ and display/ (frame pacing, blit). The steps
// of loading, evaluation and playback that only this folder calls are in anim_internal.h.
#pragma once

#include "display/display.h"
#include "dynamodel/dynamodel.h"
#include "field/field.h"
#include "math/math.h"
#include "surf/surf.h"

// Results: 1 on success, 0 on failure (a file that does not load, a missing object or
// camera); counts return their value.

enum {
  AR_MAX_CAMERAS = 8,
  AR_MAX_ZOOM_KEYS = 16,
  AR_MAX_OBJECTS = 64,
  AR_MAX_SEGMENTS = 128,
  AR_SMOKE_SLOTS = 4,
  AR_MAX_INTERVALS = 8,
  AR_MAX_STATE_KEYS = 8,
  AR_SMOKE_STYLES = 5,
  AR_MAX_STRANDS = 8,
  AR_DEPENDENCY_DEPTH = 32,
};
// The most frame-table memory one animation may take (bytes); preparing a longer one fails.
constexpr size_t AR_PREPARE_BUDGET = size_t(64) << 20;

// Move and turn modes of a path segment.
enum { AR_FWD, AR_ACC, AR_PRC, AR_MTL, AR_MTR, AR_MTS, AR_MSR, AR_KRP, AR_PRL };
enum { AR_HPB, AR_PYR, AR_KRA, AR_FCS };
// Camera kinds and light modes.
enum { AR_CAMERA_FIXED = 1, AR_CAMERA_RIDING = 2 };
enum { AR_LIGHT_NONE, AR_LIGHT_FIXED, AR_LIGHT_OBJECT };
// Shape kinds.
enum { AR_SHAPE_NONE, AR_SHAPE_SURF, AR_SHAPE_DYNAMODEL };

struct ArZoomKey {
  float time;  // seconds
  float zoomX, zoomY;
  float growthX, growthY;  // factor per second to the next key, computed at start
};

struct ArCamera {
  int kind;         // AR_CAMERA_FIXED or AR_CAMERA_RIDING
  int object;       // the object looked at or ridden
  DzVector point;   // fixed camera only
  int zoomKeyCount;
  ArZoomKey* zoomKeys;  // AR_MAX_ZOOM_KEYS entries, in ascending time
};

struct ArSmokeSlot {
  int defined;
  int styleFlags;  // bits 0-4: ribbon, centre line, ribbon edges, box, wire tube
  float minAge, maxAge;  // seconds
  float initialWidth, maxWidth, widthGrowth;  // growth in units per second
  DzColor color, endColor;
  float fadeTime;
  DzVector offset;  // emission point in the object's body axes
  int steps[3];     // level-of-detail steps
  DzVector boxes[2];  // level-of-detail half-sizes
  int intervalCount;
  float intervals[AR_MAX_INTERVALS][2];  // start, end seconds
};

struct ArStateKey {
  float time;
  int state;
};

struct ArSegment {
  int duration;  // ticks
  int moveMode;
  union {
    float f[4];
    int i[4];
  } move;
  int turnMode;
  int turn[3];
  int startTick, endTick;  // computed before play
  DzPosAtt startPose;      // captured when the segment's evaluation begins
};

struct ArSmokeStyle {
  float minAge, maxAge;
  float initialWidth, maxWidth, widthGrowth;
  DzColor color, endColor;
  float fadeTime;
};

struct ArSmokeStyleSet {
  int steps[3];
  DzVector boxes[3];
  int flags;
  ArSmokeStyle styles[AR_SMOKE_STYLES];
};

struct ArSmokePoint {
  DzVector position;
  DzAttitude attitude;
  float sinHeading, cosHeading, sinPitch, cosPitch, sinBank, cosBank;
  DzVector side;  // body x axis turned by the attitude
  DzVector up;    // body y axis turned by the attitude
  float time;     // seconds
};

struct ArSmokeTrail {
  int capacity;
  int drop;
  int pointCount;
  int strandCount;
  int strands[AR_MAX_STRANDS][2];  // first and last point index, oldest first
  ArSmokePoint* points;
};

struct ArObject {
  int active;
  int startTick, endTick;
  int shapeKind;
  char shapeName[256];
  DzSurfModel surf;  // the shape when shapeKind is AR_SHAPE_SURF
  ArDynModel dyn;    // the shape when shapeKind is AR_SHAPE_DYNAMODEL
  DzPosAtt initialPose;
  int initialState;
  int segmentCount;
  ArSegment* segments;
  ArSmokeSlot smoke[AR_SMOKE_SLOTS];
  int stateKeyCount;
  ArStateKey stateKeys[AR_MAX_STATE_KEYS];
  int frameCount;
  DzPosAtt* frames;  // one pose per tick from the start tick
  int lastTick;      // last computed tick, -1 before evaluation
  DzPosAtt runningPose;
  DzPosAtt currentPose;
  int stateA, stateB;
  float stateBlend;
  int smokeSetUp[AR_SMOKE_SLOTS];
  ArSmokeStyleSet smokeStyles[AR_SMOKE_SLOTS];
  ArSmokeTrail smokeTrails[AR_SMOKE_SLOTS];
  int smokeEmitting[AR_SMOKE_SLOTS];
};

struct ArAnimation {
  char name[256];
  char fieldName[256];
  int cameraCount;
  ArCamera cameras[AR_MAX_CAMERAS];
  int lightMode;
  DzVector lightPoint;  // AR_LIGHT_FIXED
  int lightObject;      // AR_LIGHT_OBJECT
  float clock;  // seconds per tick
  int objectCount;
  ArObject* objects;
  // Playback.
  float currentTime;
  DzVector lightPosition;
  // The view of the last frame, kept when the camera cannot be had.
  DzPosAtt lastEye;
  float lastZoomX, lastZoomY;
};

// --- loading ----------------------------------------------------------------------------------------
int ArLoadMPAFile(ArAnimation* animation, DzField* field, const char* path);
int ArLoadMPALines(ArAnimation* animation, DzField* field, const char* const* lines);
// The text composed at the last diagnostic point of the loader (never shown).
const char* ArLoadDiagnostic();

// --- preparation ----------------------------------------------------------------------------------------
int ArPrepareAnimation(ArAnimation* animation);
// Why the last preparation failed, for a person (it also fails, without a reason of its
// own, when the stop request is set).
const char* ArPrepareDiagnostic();
int ArFreeFrameTables(ArAnimation* animation);

// --- playback ----------------------------------------------------------------------------------------------
// The stop request: set by another thread (the window thread) to end ArPlayAnimation and
// the loading of the animation list; cleared before playing starts.
void ArSetStopRequest(int value);
int ArStopRequested();
int ArHasField(const ArAnimation* animation);
int ArStartAnimation(ArAnimation* animation, int trailCapacity, int trailDrop);
int ArPlayAnimation(ArAnimation* animation, DzField* field);
int ArStopAnimation(ArAnimation* animation);
void ArUnloadAnimation(ArAnimation* animation);
int ArRestartAnimation(ArAnimation* animation);
int ArGetPlayRange(const ArAnimation* animation, float* first, float* last);
int ArSetAnimationTime(ArAnimation* animation, float t);
int ArGetObjectPose(DzPosAtt* pose, const ArAnimation* animation, int object, float t);
int ArGetCameraPose(DzPosAtt* eye, const ArAnimation* animation, int camera);
int ArGetZoom(float* zoomX, float* zoomY, const ArAnimation* animation, int camera);
// Draws one frame at the animation's current time into the frame buffer (the body of the
// play loop between the wait and the blit): camera, projection, clear, eye, light; with a
// field the backdrop, grid and ground pictures, else the grid; shadows, the field's
// scenery, objects, smoke, flush.
void ArDrawFrame(ArAnimation* animation, DzField* field);
// The same seen from the file's camera number `camera` (ArDrawFrame shows camera 0, the
// screen saver's view).
void ArDrawFrameFrom(ArAnimation* animation, DzField* field, int camera);
int ArObjectCount(const ArAnimation* animation);
int ArObjectShapeKind(const ArAnimation* animation, int object);
