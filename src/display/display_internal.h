// display/'s own steps, shared by its files.
#pragma once

#include "display/display.h"

// Writes the frame rate and the processor load of the last second into the frame
// buffer's bottom-left corner, white on a black box (before the blit, with -fps).
void DzDrawFrameStats(DzFrameBuffer* fb, int width, int height);
