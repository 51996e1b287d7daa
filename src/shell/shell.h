// The screen-saver shell: the window procedure, the render thread and its stop request,
// the built-in animation list, the endless play loop, frame pacing, the ground grid and
// the library start-up. Calls anim/ (loading and playback), draw2d/, display/, render/,
// files/ and the platform seam.
#pragma once

#include "saver/saver.h"

// Results: 1 on success, 0 on failure.

enum { AR_MAX_ANIMATIONS = 128 };

void ArRenderThread();
int ArLoadMpaList();
void ArPlayLoop();
struct ArAnimation;
struct DzField;
int ArPlayOneMpa(ArAnimation* animation, DzField* field);
// One frame drawn by draw(user) with the output of format on (PF_STILL_EPS: the hard copy;
// PF_STILL_VRML, PF_STILL_SURF: the scene capture) and written to path: 1 when written,
// 0 for another format or when the file could not be written.
int ArWriteFrameOutput(int format, const char* path, void (*draw)(void* user), void* user);
void ArCleanup();
// The main work area DzStartup installs, in bytes.
enum { DZ_WORK_AREA_SIZE = 0x40000 };
int DzStartup();
void DzShowCheck(const char* text);

// Read access for tests and tools.
int ArLoadedCount();
// The loaded animation in a slot (0 .. ArLoadedCount() - 1) and its scenery, null when it
// has none.
ArAnimation* ArAnimationAt(int slot);
DzField* ArFieldAt(int slot);
const char* ArLoadErrorMessage();
// Why the list's load failed: the first record its loaders left (file, line and reason, the
// innermost failure), empty when the list loaded or nothing was recorded.
const char* ArLoadErrorReason();
// Replaces the built-in list text (a copy is kept); null restores the built-in list.
void ArSetAnimationList(const char* list);
