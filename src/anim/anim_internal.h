// Helpers shared by the animation runtime's files: tick conversion and object look-up.
#pragma once

#include "anim/anim.h"

// Truncation toward zero to an int, saturating at the int range (NaN gives 0) instead of
// the undefined conversion of an out-of-range float: tick counts read from files.
int ArTruncate(float value);

// The object at index, or null when the index names no object of the animation.
ArObject* ArObjectAt(const ArAnimation* animation, int index);
