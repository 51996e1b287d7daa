// The three per-frame work areas: bump allocation in 4-byte units, marks into the main
// area, and the reset that starts every frame.
#include <cstdint>

#include "memory/memory.h"

namespace {

// A bump-allocated area: [base, base + used) is handed out, the rest is free.
struct WorkArea {
  size_t capacity;
  size_t used;
  unsigned char* base;
};

// --- work areas ----------------------------------------------------------------------------------
// One instance for the library, render thread only. All three are empty (no memory) until
// a program installs them.
struct WorkAreas {
  WorkArea main, second, third;
};
WorkAreas gAreas = {{0, 0, nullptr}, {0, 0, nullptr}, {0, 0, nullptr}};

// Sizes are rounded up to whole 4-byte units; 0 when the rounding would wrap.
size_t RoundUp4(size_t size) {
  if (size > SIZE_MAX - 3) return 0;
  return (size + 3) & ~size_t(3);
}

// used + size <= capacity, written so that neither side can wrap.
bool Fits(const WorkArea& area, size_t size) {
  return area.base != nullptr && area.used <= area.capacity && size <= area.capacity - area.used;
}

void* Take(WorkArea& area, size_t size) {
  void* block = area.base + area.used;
  area.used += size;
  return block;
}

}  // namespace

void DzSetMainWorkArea(void* base, size_t size) {
  gAreas.main = {size, 0, static_cast<unsigned char*>(base)};
}

void DzSetSecondWorkArea(void* base, size_t size) {
  gAreas.second = {size, 0, static_cast<unsigned char*>(base)};
}

void DzSetThirdWorkArea(void* base, size_t size) {
  gAreas.third = {size, 0, static_cast<unsigned char*>(base)};
}

void DzResetWorkAreas() {
  gAreas.main.used = 0;
  gAreas.second.used = 0;
  gAreas.third.used = 0;
}

// Third area first, then the second, then the main one: the optional areas take the
// load off the main area that the marks of DzWorkMarkAlloc refer to.
void* DzWorkAlloc(size_t size) {
  size_t rounded = RoundUp4(size);
  if (rounded < size) return nullptr;
  WorkArea* order[3] = {&gAreas.third, &gAreas.second, &gAreas.main};
  for (WorkArea* area : order)
    if (Fits(*area, rounded)) return Take(*area, rounded);
  return nullptr;
}

void* DzWorkAllocLeaving(size_t size, size_t reserve) {
  const size_t rounded = RoundUp4(size), kept = RoundUp4(reserve);
  if (rounded < size || kept < reserve) return nullptr;
  if (Fits(gAreas.third, rounded)) return Take(gAreas.third, rounded);
  if (Fits(gAreas.second, rounded)) return Take(gAreas.second, rounded);
  if (!Fits(gAreas.main, rounded)) return nullptr;
  if (kept > gAreas.main.capacity - gAreas.main.used - rounded) return nullptr;
  return Take(gAreas.main, rounded);
}

void* DzWorkMarkAlloc(DzWorkMark* mark, size_t size) {
  *mark = gAreas.main.used;
  size_t rounded = RoundUp4(size);
  if (rounded < size || !Fits(gAreas.main, rounded)) return nullptr;
  return Take(gAreas.main, rounded);
}

void DzWorkRelease(DzWorkMark mark) { gAreas.main.used = mark; }

size_t DzWorkUsed() { return gAreas.main.used; }
