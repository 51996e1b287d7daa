// The render state: projection and its view extents, projection and shading modes,
// eye, model transform with its 16-deep stack, shadow frame and light. Setting the eye starts a frame: the work areas (memory/) are emptied. The
// render list itself lives in list.cpp; this file only empties it.
#include <cstdint>
#include <cstdio>

#include "render/upcalls.h"

namespace {

enum { STACK_DEPTH = 16 };

struct RenderState {
  DzProjection projection;
  DzRenderExtents extents;
  int projectionMode;  // DZ_PROJ_...
  float orthoDist;
  int shadMode;  // DZ_SHADE_...
  DzFrame eye;
  DzFrame model;
  DzFrame modelToEye;  // always DzFrameRelative(model, eye)
  DzFrame shadow;
  DzFrame stack[STACK_DEPTH];
  int depth;
  DzVector light;     // world space
  DzVector eyeLight;  // the light seen from the eye
};

constexpr DzFrame kIdentity = {{0, 0, 0}, {0, 0, 0}, 0, 1, 0, 1, 0, 1};
constexpr DzVector kDefaultLight = {0, 10000, -5000};

// --- render state --------------------------------------------------------------------------------
// One instance for the library, touched only by the render thread. Valid from program
// start (identity frames, empty work areas); DzInitRenderState installs the main area.
RenderState gState = {
    {},
    {},
    0,
    128.0f,
    0,
    kIdentity,
    kIdentity,
    kIdentity,
    kIdentity,
    {},
    0,
    kDefaultLight,
    kDefaultLight,
};

void UpdateModelToEye() { DzFrameRelative(&gState.modelToEye, &gState.model, &gState.eye); }

// The eye-space light: world-to-body by the eye attitude of (light - eye position).
void UpdateEyeLight() {
  DzVector offset = {gState.light.x - gState.eye.position.x, gState.light.y - gState.eye.position.y,
                     gState.light.z - gState.eye.position.z};
  DzWorldToBody(&gState.eyeLight, &gState.eye, &offset);
}

}  // namespace

void DzInitRenderState(void* area, size_t size) {
  DzSetMainWorkArea(area, size);
  gState.projectionMode = DZ_PROJ_PERSPECTIVE;
  gState.orthoDist = 128.0f;
  gState.shadMode = DZ_SHADE_FLAT;
  DzClearRenderList();
  gState.eye = kIdentity;
  gState.model = kIdentity;
  gState.modelToEye = kIdentity;
  gState.shadow = kIdentity;
  gState.depth = 0;
  gState.light = kDefaultLight;
  UpdateEyeLight();
}

int DzSetProjectionMode(int mode) {
  if (mode != DZ_PROJ_PERSPECTIVE && mode != DZ_PROJ_ORTHO) {
    fprintf(stderr, "DzSetProjectionMode\n");
    fprintf(stderr, "  Warning : Illegal Parameter %d\n", mode);
    return 0;
  }
  gState.projectionMode = mode;
  return 1;
}

int DzSetShadMode(int mode) {
  if (mode != DZ_SHADE_FLAT && mode != DZ_SHADE_LIT) {
    fprintf(stderr, "DzSetShadMode\n");
    fprintf(stderr, "  Warning : Illegal Parameter %d\n", mode);
    return 0;
  }
  gState.shadMode = mode;
  return 1;
}

// Not (distance > 0) rejects zero, negative zero and also NaN, which would otherwise
// reach every orthographic projection.
int DzSetOrthoDist(float distance) {
  if (!(distance > 0.0f)) {
    fprintf(stderr, "DzSetOrthoDist\n");
    fprintf(stderr, "  Warning : Illegal Parameter %lf\n", double(distance));
    return 0;
  }
  gState.orthoDist = distance;
  return 1;
}

// The view of the whole drawing area: centred, a 70.5-degree horizontal field (the
// magnification is width / sqrt 2), square pixels, near 2.5 and far 10000 units.
void DzGetDefaultProjection(DzProjection* out) {
  int width, height;
  DzGetScreenSize(&width, &height);
  out->width = width;
  out->height = height;
  out->centerX = width / 2;
  out->centerY = height / 2;
  out->magX = (float)width * 0.70710677f;
  out->magY = out->magX;
  out->nearZ = 2.5f;
  out->farZ = 10000.0f;
}

void DzSetProjection(const DzProjection* projection) {
  const DzProjection& p = *projection;
  gState.projection = p;
  gState.extents.left = float(p.centerX) / p.magX;
  gState.extents.right = float(p.width - p.centerX) / p.magX;
  gState.extents.top = float(p.centerY) / p.magY;
  gState.extents.bottom = float(p.height - p.centerY) / p.magY;
  if (const DzImageHooks* image = DzImageHooksOn()) image->projectionSet(&gState.projection);
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->projectionSet(&gState.projection);
}

// Starts a frame: everything taken from the work areas and the render list of the
// previous frame is discarded here.
void DzSetEye(const DzPosAtt* eye) {
  DzFrameFromPose(&gState.eye, eye);
  DzResetWorkAreas();
  UpdateEyeLight();
  DzClearRenderList();
  DzResetModelTransform();
  if (const DzImageHooks* image = DzImageHooksOn()) image->frameStarted();
}

void DzSetLightPosition(const DzVector* position) {
  gState.light = *position;
  UpdateEyeLight();
  if (const DzImageHooks* image = DzImageHooksOn()) image->lightMoved();
}

void DzSetModelTransform(const DzPosAtt* pose) {
  DzFrameFromPose(&gState.model, pose);
  UpdateModelToEye();
}

void DzResetModelTransform() {
  gState.model = kIdentity;
  UpdateModelToEye();
}

// The local pose is given in the current model frame's coordinates.
int DzPushTransform(const DzPosAtt* local) {
  if (gState.depth >= STACK_DEPTH) return 1;
  gState.stack[gState.depth++] = gState.model;
  DzFrame child;
  DzFrameFromPose(&child, local);
  DzFrameCompose(&gState.model, &child, &gState.model);
  UpdateModelToEye();
  return 0;
}

int DzPopTransform() {
  if (gState.depth <= 0) return 1;
  gState.model = gState.stack[--gState.depth];
  UpdateModelToEye();
  return 0;
}

void DzSetShadowFrame(const DzPosAtt* pose) { DzFrameFromPose(&gState.shadow, pose); }

const DzProjection* DzGetProjection() { return &gState.projection; }
const DzRenderExtents* DzGetExtents() { return &gState.extents; }
int DzGetProjectionMode() { return gState.projectionMode; }
float DzGetOrthoDist() { return gState.orthoDist; }
int DzGetShadMode() { return gState.shadMode; }
const DzFrame* DzGetEyeFrame() { return &gState.eye; }
const DzFrame* DzGetModelFrame() { return &gState.model; }
const DzFrame* DzGetModelToEye() { return &gState.modelToEye; }
const DzFrame* DzGetShadowFrame() { return &gState.shadow; }
const DzVector* DzGetLightPosition() { return &gState.light; }
const DzVector* DzGetEyeLight() { return &gState.eyeLight; }
int DzGetTransformDepth() { return gState.depth; }

DzVector DzEyePoint(const DzVector* point) {
  DzVector out;
  DzFramePoint(&out, &gState.modelToEye, point);
  return out;
}

void DzEyePoints(DzVector* out, int count, const DzVector* points) {
  DzFramePoints(out, &gState.modelToEye, points, count);
}

DzVector DzEyeDirection(const DzVector* direction) {
  DzVector out;
  DzBodyToWorld(&out, &gState.modelToEye, direction);
  return out;
}
