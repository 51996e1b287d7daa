// The animation runtime's own steps, shared by its files: the loader's blocks, path
// evaluation, the passes of a frame, smoke trails and tick conversion.
#pragma once

#include "anim/anim.h"


// The object at index, or null when the index names no object of the animation.
ArObject* ArObjectAt(const ArAnimation* animation, int index);

// --- loading steps ---------------------------------------------------------------------------------
// The statements after the header, up to END; then one OBJ block and one PATH block.
int ArLoadMPALoop(ArAnimation* animation, DzField* field);
int ArLoadMpaObj(ArAnimation* animation);
int ArLoadMpaPath(ArAnimation* animation);

// --- the stop request's looks ------------------------------------------------------------------------
// Loading and preparation look at the stop request through ArStopping: 1 when it is set.
// Each look first calls the probe (tests that need a slow load or preparation set one;
// null for none).
int ArStopping();
void ArSetStopProbe(void (*probe)());

// --- path evaluation ---------------------------------------------------------------------------------
// Evaluates the object's path up to tick (its dependencies first, depth deep at most).
int ArComputeObjectTo(ArAnimation* animation, int object, int tick, int depth);
int ArGetTickPose(DzPosAtt* pose, const ArAnimation* animation, int object, int tick);

// --- the passes of a frame -----------------------------------------------------------------------------
void ArUpdateState(ArObject* object, float t);
void ArDrawShadows(ArAnimation* animation);
void ArDrawObjects(ArAnimation* animation);

// --- smoke trails ---------------------------------------------------------------------------------------------
int ArSmokeSetup(ArSmokeStyleSet* set, ArSmokeTrail* trail, const ArSmokeSlot* slot, int capacity, int drop);
int ArSmokeStartStrand(ArSmokeTrail* trail);
int ArSmokeEndStrand(ArSmokeTrail* trail);
int ArSmokeAddPoint(ArSmokeTrail* trail, const DzPosAtt* pose, float time);
void ArUpdateSmoke(ArObject* object, const ArAnimation* animation, float t);
void ArDrawSmoke(const ArAnimation* animation, const DzPosAtt* eye);
void ArSmokeClear(ArSmokeTrail* trail);
void ArSmokeFree(ArSmokeTrail* trail);
// Level-of-detail step of a point seen from the eye.
int ArSmokeStep(const ArSmokeStyleSet* set, const DzVector* eye, const DzVector* point);
