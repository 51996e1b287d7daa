// Printing and comparison helpers for the math tests: vectors within a tolerance and
// binary angles compared modulo a full turn.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "math/math.h"

inline std::ostream& operator<<(std::ostream& os, const DzVector& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const DzAttitude& a) {
  return os << "(heading " << a.heading << ", pitch " << a.pitch << ", bank " << a.bank << ")";
}

// a - b reduced to -0x8000..0x7FFF: angles that differ by whole turns are equal.
inline int AngleDiff(int a, int b) {
  int d = (a - b) & 0xFFFF;
  return d >= 0x8000 ? d - 0x10000 : d;
}

inline testing::AssertionResult VectorNear(const DzVector& got, const DzVector& want,
                                           float tolerance) {
  if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
      std::fabs(got.z - want.z) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "wanted " << want << ", got " << got << " (tolerance "
                                     << tolerance << ")";
}

inline testing::AssertionResult AttitudeNear(const DzAttitude& got, const DzAttitude& want,
                                             int tolerance) {
  if (std::abs(AngleDiff(got.heading, want.heading)) <= tolerance &&
      std::abs(AngleDiff(got.pitch, want.pitch)) <= tolerance &&
      std::abs(AngleDiff(got.bank, want.bank)) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "wanted " << want << ", got " << got
                                     << " (modulo 0x10000, tolerance " << tolerance << ")";
}
