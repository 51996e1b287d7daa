// What the animation fuzz targets do with a file that loads: prepare it, start it, set it
// to a few times and draw it at each into the small headless frame buffer (with its field
// when it has one), then unload it and release its field.
#pragma once

#include "anim/anim.h"
#include "cache/cache.h"

inline void FuzzPlayAndUnload(ArAnimation* animation, DzField* field) {
  if (ArPrepareAnimation(animation) == 1) {
    ArStartAnimation(animation, 64, 8);
    float first, last;
    ArGetPlayRange(animation, &first, &last);
    for (float t : {first, (first + last) / 2, last, last + 1}) {
      ArSetAnimationTime(animation, t);
      ArDrawFrame(animation, ArHasField(animation) ? field : nullptr);
    }
    ArStopAnimation(animation);
    ArFreeFrameTables(animation);
  }
  ArUnloadAnimation(animation);
  ArShareFreeField(field);
}
