// What the field's files share among themselves: composing an entry's pose with the
// field's.
#pragma once

#include "field/field.h"

// The entry pose placed in the field's frame: position turned and moved, attitude turned
// through its forward and up vectors.
DzPosAtt ArComposeFieldPose(const DzPosAtt* entry, const DzFrame* field);
