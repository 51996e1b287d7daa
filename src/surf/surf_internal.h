// surf/'s own records: the payload of the model's render-list node.
#pragma once

#include "math/math.h"

struct DzSurfModel;

// The payload of a DZ_NODE_SURF node, all eye space.
struct DzSurfPayload {
  int crossesNear;
  DzFrame modelToEye;
  const DzSurfModel* model;
};
