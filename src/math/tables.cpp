// The fixed sine, cosine, tangent, arc, power and unit-vector tables, built once on first
// use, and every look-up that reads them: DzSin/DzCos/DzTan, the arc functions, DzAngle2,
// DzHypot, DzPow60 and DzUnitVectorFast. Library trigonometry runs only in FillTables.
#include <cmath>

#include "math/math.h"

// --- tables ------------------------------------------------------------------------------
// 1024 steps over the range plus one closing entry, so that interpolating between entries
// 1023 and 1024 needs no special case.
constexpr int kEntries = 1025;
// Unit-vector table rows and columns run -31..32 (row/column index + 31).
constexpr int kUnitSize = 64;
constexpr int kUnitOffset = 31;

struct MathTables {
  float sine[kEntries], cosine[kEntries], tangent[kEntries];
  int arcsine[kEntries], arccosine[kEntries], atanSmall[kEntries], atanLarge[kEntries];
  float power[kEntries];
  // [i + 31][j + 31] = the unit vector of (j / 31, i / 31, 1).
  DzVector unit[kUnitSize][kUnitSize];
};

// Zero-initialised static storage, filled on the first look-up (from any thread: the
// function-local static below makes the fill happen once).
static MathTables storage;

// Float tables hold their values rounded to six decimal places.
static float Round6(double v) { return (float)(std::round(v * 1e6) / 1e6); }

static const MathTables* FillTables() {
  const double pi = 3.14159265358979323846;
  MathTables* t = &storage;
  for (int k = 0; k < kEntries; k++) {
    double turn = 2.0 * pi * k / 1024.0;
    t->sine[k] = Round6(std::sin(turn));
    t->cosine[k] = Round6(std::cos(turn));
    t->tangent[k] = Round6(std::tan(turn));
    double s = k / 512.0 - 1.0;
    // Casts truncate toward zero, as the arc tables require.
    t->arcsine[k] = (int)(std::asin(s) * 32768.0 / pi);
    t->arccosine[k] = (int)(std::acos(s) * 32768.0 / pi);
    t->atanSmall[k] = (int)(std::atan(k / 1024.0) * 32768.0 / pi);
    t->atanLarge[k] = (int)(std::atan((double)k) * 32768.0 / pi);
    t->power[k] = Round6(std::pow(k / 1024.0, 60.0));
  }
  // The poles of the tangent hold a large finite value instead of tan's rounding noise.
  t->tangent[256] = 40000000.0f;
  t->tangent[768] = -40000000.0f;
  for (int i = 0; i < kUnitSize; i++) {
    for (int j = 0; j < kUnitSize; j++) {
      double x = (j - kUnitOffset) / 31.0, y = (i - kUnitOffset) / 31.0;
      double length = std::sqrt(x * x + y * y + 1.0);
      t->unit[i][j] = {(float)(x / length), (float)(y / length), (float)(1.0 / length)};
    }
  }
  return t;
}

static const MathTables& Tables() {
  static const MathTables* const tables = FillTables();
  return *tables;
}

// --- look-ups ------------------------------------------------------------------------------
// Linear interpolation over 64 binary-angle units per entry; only the low 16 bits count.
static float LookUpAngle(const float* table, int angle) {
  int i = (angle & 0xFFC0) >> 6;
  int f = angle & 0x3F;
  return table[i] + (table[i + 1] - table[i]) * (float)f * 0.015625f;
}

// a in 0..0x10000 (1/64 of an entry per unit); integer division truncates toward zero.
// Entry i + 1 is read only when it weighs something, so a = 0x10000 stays in the table.
static int LookUpArc(const int* table, int a) {
  int i = a >> 6, f = a & 63;
  if (f == 0) return table[i];
  return table[i] + ((table[i + 1] - table[i]) * f) / 64;
}

float DzSin(int angle) { return LookUpAngle(Tables().sine, angle); }
float DzCos(int angle) { return LookUpAngle(Tables().cosine, angle); }
float DzTan(int angle) { return LookUpAngle(Tables().tangent, angle); }

// (x + 1) x 32768 truncated is the table position; a position <= 0 (also NaN) or past the
// end clamps to the end of the range.
int DzAsin(float x) {
  double scaled = ((double)x + 1.0) * 32768.0;
  if (!(scaled >= 1.0)) return -0x4000;
  if (scaled >= 65536.0) return 0x4000;
  return LookUpArc(Tables().arcsine, (int)scaled);
}

int DzAcos(float x) {
  double scaled = ((double)x + 1.0) * 32768.0;
  if (!(scaled >= 1.0)) return 0x8000;
  if (scaled >= 65536.0) return 0;
  return LookUpArc(Tables().arccosine, (int)scaled);
}

// y in 0..1.
static int AtanSmall(double y) { return LookUpArc(Tables().atanSmall, (int)(y * 65536.0)); }

// y >= 1; from y = 1024 on (and for NaN) the angle is taken as a right angle.
static int AtanLarge(double y) {
  double scaled = y * 64.0;
  if (!(scaled >= 0.0 && scaled < 65536.0)) return 0x4000;
  return LookUpArc(Tables().atanLarge, (int)scaled);
}

int DzAtan(float x) {
  if (x <= -1.0f) return -AtanLarge(-(double)x);
  if (x <= 0.0f) return -AtanSmall(-(double)x);
  if (x <= 1.0f) return AtanSmall(x);
  return AtanLarge(x);
}

int DzAngle2(const float v[2]) {
  float a = v[0], b = v[1];
  float absA = std::fabs(a), absB = std::fabs(b);
  if (absA < DzEpsilon && absB < DzEpsilon) return 0;
  // Dividing by the larger magnitude keeps the arctangent's argument within -1..1, off
  // the coarse large-argument table.
  if (absB <= absA) {
    int r = DzAtan(b / absA);
    if (a > 0) return r;
    if (b > 0) return 0x8000 - r;
    return -0x8000 - r;
  }
  int r = DzAtan(a / absB);
  return b > 0 ? 0x4000 - r : r - 0x4000;
}

// m / cos(atan(n / m)) with m the larger magnitude: no square root, and the ratio stays
// within 0..1.
float DzHypot(float a, float b) {
  float m = std::fabs(a), n = std::fabs(b);
  if (m == 0.0f && n == 0.0f) return 0.0f;
  if (n > m) {
    float swap = m;
    m = n;
    n = swap;
  }
  return m / DzCos(DzAtan(n / m));
}

float DzPow60(float x) {
  if (x >= 1.0f) return 1.0f;
  if (!(x >= 0.0f)) return 0.0f;
  return Tables().power[(int)(x * 1024.0f)];
}

// --- fast unit vector ----------------------------------------------------------------------
// Ratio within -1..1 to a table index -31..31, truncated toward zero. Ratios outside that
// range come only from infinite or NaN components and are held to the table.
static int RatioIndex(float ratio) { return DzTruncHeld(ratio * 31.0f, -31, 31, 0); }

int DzUnitVectorFast(DzVector* out, const DzVector* in) {
  float x = in->x, y = in->y, z = in->z;
  float absX = std::fabs(x), absY = std::fabs(y), absZ = std::fabs(z);
  // Ties go to y over x and to z over both.
  int axis = absX > absY && absZ < absX ? 0 : absZ < absY ? 1 : 2;
  float dominant = axis == 0 ? x : axis == 1 ? y : z;
  float magnitude = std::fabs(dominant);
  // The negated test also turns NaN away, before it could become an index.
  if (!(magnitude >= DzEpsilon) || (axis == 2 && z == 0.0f)) {
    *out = {0.0f, 0.0f, 0.0f};
    return 0;
  }
  const MathTables& t = Tables();
  DzVector result;
  if (axis == 2) {
    const DzVector& e = t.unit[RatioIndex(y / z) + kUnitOffset][RatioIndex(x / z) + kUnitOffset];
    result = {e.x, e.y, e.z};
  } else if (axis == 0) {
    const DzVector& e = t.unit[RatioIndex(y / x) + kUnitOffset][RatioIndex(z / x) + kUnitOffset];
    result = {e.z, e.y, e.x};
  } else {
    const DzVector& e = t.unit[RatioIndex(z / y) + kUnitOffset][RatioIndex(x / y) + kUnitOffset];
    result = {e.x, e.z, e.y};
  }
  if (dominant < 0.0f) result = {-result.x, -result.y, -result.z};
  *out = result;
  return 1;
}
