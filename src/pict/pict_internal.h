// pict/'s own records: the payload of the picture's render-list node.
#pragma once

#include "math/math.h"

struct DzPicture;

// The payload of a DZ_NODE_PICT node: the picture's model-to-eye frame and whether its
// rectangle reaches in front of the near plane.
struct DzPictPayload {
  int crossesNear;
  DzFrame modelToEye;
  const DzPicture* picture;
};
