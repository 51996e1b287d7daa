// The hard copy's state, shared by its 2D and 3D mirrors (eps_mirror.cpp, eps_mirror3.cpp).
#pragma once

#include "hardcopy/hardcopy.h"

// Valid while open is 1; render thread only.
struct EpsState {
  int open;
  DzEpsFile* eps;
  int pageWidth, pageHeight;  // points
  float pageScale;            // page points per drawing-area pixel
  DzProjection projection;    // what the 3D mirrors project with
};
EpsState* EpsStatePtr();
// The 3D table for render (eps_mirror3.cpp).
const struct DzEpsHooks* EpsHooksTable();
