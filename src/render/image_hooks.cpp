// The image renderer's table: installed by image/, consulted by the 3D calls.
#include "render/image_hooks.h"

// --- the installed table (render thread) -------------------------------------------------------
static const DzImageHooks* gImageHooks = nullptr;

void DzSetImageHooks(const DzImageHooks* hooks) { gImageHooks = hooks; }

const DzImageHooks* DzImageHooksOn() { return DzGetSwitches()->imageRender ? gImageHooks : nullptr; }
