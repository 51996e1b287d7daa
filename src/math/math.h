// Binary angles and vector math: the fixed sine, cosine, tangent, arc and power tables
// with interpolated look-ups, vector helpers, and the attitude and frame conventions
// (heading, pitch, bank) that every other part of the library uses. Calls nothing else.
#pragma once

#include <climits>

// Results: a call that can fail returns 1 on success and 0 when its input is degenerate
// (as its line says); the angle look-ups return the binary angle.

// Three floats.
struct DzVector {
  float x, y, z;
};

// Binary angles: 0x10000 is a full turn. All zero looks along +z, up along +y.
struct DzAttitude {
  int heading, pitch, bank;
};

// The pose of every placed thing.
struct DzPosAtt {
  DzVector position;
  DzAttitude attitude;
};

// A pose with the sines and cosines of its attitude, always consistent with it.
struct DzFrame {
  DzVector position;
  DzAttitude attitude;
  float sinHeading, cosHeading, sinPitch, cosPitch, sinBank, cosBank;
};

// A 3D line (a point and a direction) and a plane (a point and a normal).
struct DzLine {
  DzVector point, direction;
};
struct DzPlane {
  DzVector point, normal;
};
// A 2D line: a point and a direction.
struct DzLine2D {
  float point[2], direction[2];
};

constexpr double DzEpsilon = 0.0001;

// --- float to int -----------------------------------------------------------------------------
// value truncated toward zero and held to [low, high], NaN giving nanValue: the library's
// one conversion of a float that may lie outside the int range, where a plain cast is
// undefined.
inline int DzTruncHeld(double value, int low, int high, int nanValue) {
  if (value > double(low) && value < double(high)) return int(value);
  if (value != value) return nanValue;
  return value <= double(low) ? low : high;
}
// Held to the whole int range, NaN giving 0.
inline int DzTruncInt(double value) { return DzTruncHeld(value, INT_MIN, INT_MAX, 0); }

// --- table look-ups ---------------------------------------------------------------------------
// Angles are binary angles; only their low 16 bits count. Angles returned lie in
// -0x8000..0x8000. Nothing here calls library trigonometry at run time.
float DzSin(int angle);
float DzCos(int angle);
// Entries at +-90 degrees hold +-40000000.
float DzTan(int angle);
// x outside -1..1 gives the end of the range.
int DzAsin(float x);
int DzAcos(float x);
// -0x4000..0x4000.
int DzAtan(float x);
// atan2(v[1], v[0]); 0 when both components are below DzEpsilon in magnitude.
int DzAngle2(const float v[2]);
// Length of (a, b) from one arctangent and one cosine look-up.
float DzHypot(float a, float b);
// x to the power 60, not interpolated: 0 below 0, 1 from 1 up.
float DzPow60(float x);

// --- vectors -----------------------------------------------------------------------------------------
// Outputs may be the same object as an input.
// Leaves out unwritten when the length is below DzEpsilon.
void DzNormalize(DzVector* out, const DzVector* in);
void DzNormalize2(float out[2], const float in[2]);
// Unit vector to the 1/31 quantisation of the table. Returns 1, or 0 with out = (0, 0, 0)
// when the largest component is below DzEpsilon in magnitude.
int DzUnitVectorFast(DzVector* out, const DzVector* in);
// out = a x b.
void DzCross(DzVector* out, const DzVector* a, const DzVector* b);
// A unit vector perpendicular to in (an axis when in lies in a coordinate plane).
void DzPerpendicular(DzVector* out, const DzVector* in);
// Unnormalised normal (p[i+1] - p[i]) x (p[i+2] - p[i+1]) of the corner closest to a right
// angle. Returns 1, or 0 with out = (0, 0, 0) when no corner is usable (fewer than three
// points, all corners straight). A corner with a zero-length edge counts as usable and
// gives a zero normal.
int DzPolygonNormal(DzVector* out, int count, const DzVector* points);
// The average of count points (count > 0): the float sums in order, each divided by count.
void DzAveragePoints(DzVector* out, int count, const DzVector* points);
// out = a + (b - a) t.
void DzLerp(DzVector* out, const DzVector* a, const DzVector* b, float t);
// Spherical interpolation of unit vectors; nearly opposite vectors go through
// DzPerpendicular(a) at t = 0.5.
void DzSlerpUnit(DzVector* out, const DzVector* a, const DzVector* b, float t);
// out = (x cos - y sin, y cos + x sin).
void DzRotate2(float out[2], const float in[2], int angle);
float DzDot(const DzVector* a, const DzVector* b);

// --- attitudes and frames -------------------------------------------------------------------------------
// Rotations by an attitude (cached in a frame): body axes to parent space and back.
void DzBodyToWorld(DzVector* out, const DzFrame* frame, const DzVector* in);
void DzWorldToBody(DzVector* out, const DzFrame* frame, const DzVector* in);
// A point of the frame's body into parent space: the rotation, then the frame's position.
void DzFramePoint(DzVector* out, const DzFrame* frame, const DzVector* in);
// DzFramePoint of each of count points; out and in do not overlap.
void DzFramePoints(DzVector* out, const DzFrame* frame, const DzVector* in, int count);
// Sets the frame's pose and refreshes its sines and cosines.
void DzFrameFromPose(DzFrame* out, const DzPosAtt* pose);
void DzFrameIdentity(DzFrame* out);
// The attitude's forward (body +z) and up (body +y) axes in the parent space.
void DzAttitudeToVectors(DzVector* forward, DzVector* up, const DzAttitude* attitude);
// Heading and pitch that look along direction; bank 0.
void DzDirectionToAttitude(DzAttitude* out, const DzVector* direction);
// The attitude with these forward and up axes, pitch within +-0x4000.
void DzVectorsToAttitude(DzAttitude* out, const DzVector* forward, const DzVector* up);
// Turns by pitch and heading offsets about the attitude's own axes.
void DzTurnAttitude(DzAttitude* out, const DzAttitude* in, int pitchOffset, int headingOffset);
// Interpolates through the forward and up vectors.
void DzSlerpAttitude(DzAttitude* out, const DzAttitude* a, const DzAttitude* b, float t);
// The model as seen from the eye.
void DzFrameRelative(DzFrame* out, const DzFrame* model, const DzFrame* eye);
// The child placed in the parent's space; out may be the parent (or the child).
void DzFrameCompose(DzFrame* out, const DzFrame* child, const DzFrame* parent);

// --- geometry helpers ----------------------------------------------------------------------------------------
// Vector from point to its foot on the line (line point minus point for a zero direction).
void DzLineOffset(DzVector* out, const DzVector* point, const DzLine* line);
float DzDistancePointLine2(const DzLine2D* line, const float point[2]);
float DzDistancePointLine(const DzLine* line, const DzVector* point);
// Plane through the first point with the DzPolygonNormal normal; 0 when that fails.
int DzPlaneFromPolygon(DzPlane* plane, int count, const DzVector* points);
// Leaves out unwritten when the plane's normal is zero.
void DzProjectOntoPlane(DzVector* out, const DzPlane* plane, const DzVector* point);
// Returns 1 with the crossing point, or 0 when the line is parallel to the plane.
int DzIntersectLinePlane(DzVector* out, const DzLine* line, const DzPlane* plane);
// The line through the frame's position along its up axis.
void DzFrameUpLine(DzLine* line, const DzFrame* frame);
