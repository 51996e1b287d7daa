// The hard copy's state, shared by its 2D and 3D mirrors (eps_mirror.cpp, eps_mirror3.cpp).
#pragma once

#include "hardcopy/hardcopy.h"

// Valid while the hard copy is open (DzEpsIsOpen); render thread only.
struct EpsState {
  DzEpsFile* eps;
  int pageWidth, pageHeight;  // points
  float pageScale;            // page points per drawing-area pixel
  DzProjection projection;    // what the 3D mirrors project with
};
EpsState* EpsStatePtr();
