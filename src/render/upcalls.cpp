// The consumers' installed tables: each is its consumer's switch, on while installed.
// The image renderer and the hard copy also mirror the public 2D family, so installing
// their table puts its 2D counterparts into draw2d's slot, and removing it takes them out.
#include "render/upcalls.h"

// --- the installed tables (render thread) --------------------------------------------------------
// Null while the consumer is off; set only by the consumers' begin and end calls.
static const DzImageHooks* gImageHooks = nullptr;
static const DzEpsHooks* gEpsHooks = nullptr;
static const DzCaptureHooks* gCaptureHooks = nullptr;

void DzSetImageHooks(const DzImageHooks* hooks) {
  gImageHooks = hooks;
  DzSetMirror2(DZ_MIRROR_IMAGE, hooks ? hooks->mirror2 : nullptr);
}

const DzImageHooks* DzImageHooksOn() { return gImageHooks; }

void DzSetEpsHooks(const DzEpsHooks* hooks) {
  gEpsHooks = hooks;
  DzSetMirror2(DZ_MIRROR_HARDCOPY, hooks ? hooks->mirror2 : nullptr);
}

const DzEpsHooks* DzEpsHooksOn() { return gEpsHooks; }

void DzSetCaptureHooks(const DzCaptureHooks* hooks) { gCaptureHooks = hooks; }

const DzCaptureHooks* DzCaptureHooksOn() { return gCaptureHooks; }
