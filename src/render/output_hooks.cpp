// The optional outputs' tables: the image renderer's, the hard copy's and the scene
// capture's, installed by their folders above render and consulted by the 3D calls while
// the matching render-state switch is on.
#include "render/capture_hooks.h"
#include "render/eps_hooks.h"
#include "render/image_hooks.h"

// --- the installed tables (render thread) --------------------------------------------------------
static const DzImageHooks* gImageHooks = nullptr;
static const DzEpsHooks* gEpsHooks = nullptr;
static const DzCaptureHooks* gCaptureHooks = nullptr;

void DzSetImageHooks(const DzImageHooks* hooks) { gImageHooks = hooks; }

const DzImageHooks* DzImageHooksOn() { return DzGetSwitches()->imageRender ? gImageHooks : nullptr; }

void DzSetEpsHooks(const DzEpsHooks* hooks) { gEpsHooks = hooks; }

const DzEpsHooks* DzEpsHooksOn() { return DzGetSwitches()->hardCopy ? gEpsHooks : nullptr; }

void DzSetCaptureHooks(const DzCaptureHooks* hooks) { gCaptureHooks = hooks; }

const DzCaptureHooks* DzCaptureHooksOn() { return DzGetSwitches()->capture ? gCaptureHooks : nullptr; }
