// Attitudes and frames: rotation of vectors between an attitude's own axes and its parent
// space (bank, then pitch, then heading), the conversions between attitudes and their
// forward/up vectors, and the frame operations built on them (turn, slerp, relative,
// compose). Sines and cosines come from the look-up tables only.
#include <cmath>

#include "math/math.h"

// A frame at the origin with this attitude, for rotating by it.
static DzFrame RotationFrame(const DzAttitude& attitude) {
  DzPosAtt pose = {{0.0f, 0.0f, 0.0f}, attitude};
  DzFrame frame;
  DzFrameFromPose(&frame, &pose);
  return frame;
}

void DzBodyToWorld(DzVector* out, const DzFrame* frame, const DzVector* in) {
  float x = in->x, y = in->y, z = in->z;
  float x1 = x * frame->cosBank - y * frame->sinBank;
  float y1 = x * frame->sinBank + y * frame->cosBank;
  float z1 = z;
  float y2 = y1 * frame->cosPitch + z1 * frame->sinPitch;
  float z2 = z1 * frame->cosPitch - y1 * frame->sinPitch;
  float x2 = x1;
  out->x = x2 * frame->cosHeading - z2 * frame->sinHeading;
  out->y = y2;
  out->z = x2 * frame->sinHeading + z2 * frame->cosHeading;
}

void DzFramePoint(DzVector* out, const DzFrame* frame, const DzVector* in) {
  DzBodyToWorld(out, frame, in);
  out->x += frame->position.x;
  out->y += frame->position.y;
  out->z += frame->position.z;
}

void DzFramePoints(DzVector* out, const DzFrame* frame, const DzVector* in, int count) {
  for (int i = 0; i < count; ++i) DzFramePoint(&out[i], frame, &in[i]);
}

void DzWorldToBody(DzVector* out, const DzFrame* frame, const DzVector* in) {
  float x = in->x, y = in->y, z = in->z;
  float x1 = x * frame->cosHeading + z * frame->sinHeading;
  float z1 = z * frame->cosHeading - x * frame->sinHeading;
  float y1 = y;
  float z2 = z1 * frame->cosPitch + y1 * frame->sinPitch;
  float y2 = y1 * frame->cosPitch - z1 * frame->sinPitch;
  float x2 = x1;
  out->x = x2 * frame->cosBank + y2 * frame->sinBank;
  out->y = y2 * frame->cosBank - x2 * frame->sinBank;
  out->z = z2;
}

void DzFrameFromPose(DzFrame* out, const DzPosAtt* pose) {
  DzPosAtt p = *pose;
  out->position = p.position;
  out->attitude = p.attitude;
  out->sinHeading = DzSin(p.attitude.heading);
  out->cosHeading = DzCos(p.attitude.heading);
  out->sinPitch = DzSin(p.attitude.pitch);
  out->cosPitch = DzCos(p.attitude.pitch);
  out->sinBank = DzSin(p.attitude.bank);
  out->cosBank = DzCos(p.attitude.bank);
}

void DzFrameIdentity(DzFrame* out) {
  DzPosAtt zero = {{0.0f, 0.0f, 0.0f}, {0, 0, 0}};
  DzFrameFromPose(out, &zero);
}

// Body (0, 0, 1) and (0, 1, 0) carried to the parent space, written out.
void DzAttitudeToVectors(DzVector* forward, DzVector* up, const DzAttitude* attitude) {
  float sh = DzSin(attitude->heading), ch = DzCos(attitude->heading);
  float sp = DzSin(attitude->pitch), cp = DzCos(attitude->pitch);
  float sb = DzSin(attitude->bank), cb = DzCos(attitude->bank);
  *forward = {-sh * cp, sp, ch * cp};
  *up = {sh * sp * cb - ch * sb, cp * cb, -ch * sp * cb - sh * sb};
}

void DzDirectionToAttitude(DzAttitude* out, const DzVector* direction) {
  float x = direction->x, y = direction->y, z = direction->z;
  if (std::fabs(x) <= DzEpsilon && std::fabs(z) <= DzEpsilon) {
    // Straight up or down; -0 counts as up.
    *out = {0, y >= 0.0f ? 16384 : -16384, 0};
    return;
  }
  float headingVector[2] = {z, -x};
  int heading = DzAngle2(headingVector);
  // Divide by the larger of cos and sin of the heading (at least about 0.7).
  float horizontal = std::fabs(z) > std::fabs(x) ? z / DzCos(heading) : -x / DzSin(heading);
  float pitchVector[2] = {horizontal, y};
  *out = {heading, DzAngle2(pitchVector), 0};
}

void DzVectorsToAttitude(DzAttitude* out, const DzVector* forward, const DzVector* up) {
  DzAttitude attitude;
  DzDirectionToAttitude(&attitude, forward);
  float sh = DzSin(attitude.heading), ch = DzCos(attitude.heading);
  float sp = DzSin(attitude.pitch), cp = DzCos(attitude.pitch);
  // The up vector seen in the frame of heading and pitch alone: what is left is the bank.
  float t1 = up->x * ch + up->z * sh;
  float t2 = up->z * ch - up->x * sh;
  float t3 = up->y * cp - t2 * sp;
  float bankVector[2] = {t3, -t1};
  attitude.bank = DzAngle2(bankVector);
  *out = attitude;
}

void DzTurnAttitude(DzAttitude* out, const DzAttitude* in, int pitchOffset, int headingOffset) {
  DzAttitude offset = {headingOffset, pitchOffset, 0};
  DzVector forward, up;
  DzAttitudeToVectors(&forward, &up, &offset);
  DzFrame frame = RotationFrame(*in);
  DzBodyToWorld(&forward, &frame, &forward);
  DzBodyToWorld(&up, &frame, &up);
  DzVectorsToAttitude(out, &forward, &up);
}

void DzSlerpAttitude(DzAttitude* out, const DzAttitude* a, const DzAttitude* b, float t) {
  DzVector forwardA, upA, forwardB, upB;
  DzAttitudeToVectors(&forwardA, &upA, a);
  DzAttitudeToVectors(&forwardB, &upB, b);
  DzVector forward, up;
  DzSlerpUnit(&forward, &forwardA, &forwardB, t);
  DzSlerpUnit(&up, &upA, &upB, t);
  DzVectorsToAttitude(out, &forward, &up);
}

void DzFrameRelative(DzFrame* out, const DzFrame* model, const DzFrame* eye) {
  DzVector offset = {model->position.x - eye->position.x, model->position.y - eye->position.y,
                     model->position.z - eye->position.z};
  DzPosAtt pose;
  DzWorldToBody(&pose.position, eye, &offset);
  DzVector forward, up;
  DzAttitudeToVectors(&forward, &up, &model->attitude);
  DzWorldToBody(&forward, eye, &forward);
  DzWorldToBody(&up, eye, &up);
  DzVectorsToAttitude(&pose.attitude, &forward, &up);
  DzFrameFromPose(out, &pose);
}

// Everything is read before out is written, so out may be the parent or the child.
void DzFrameCompose(DzFrame* out, const DzFrame* child, const DzFrame* parent) {
  DzVector turned;
  DzBodyToWorld(&turned, parent, &child->position);
  DzPosAtt pose;
  pose.position = {parent->position.x + turned.x, parent->position.y + turned.y,
                   parent->position.z + turned.z};
  DzVector forward, up;
  DzAttitudeToVectors(&forward, &up, &child->attitude);
  DzBodyToWorld(&forward, parent, &forward);
  DzBodyToWorld(&up, parent, &up);
  DzVectorsToAttitude(&pose.attitude, &forward, &up);
  DzFrameFromPose(out, &pose);
}
