// Memory for the whole library, below every other folder: the heap wrappers that
// loaders and long-lived records allocate through, and the three per-frame work areas
// that the 3D pipeline and the 2D clippers take scratch and render-list nodes from.
// Calls nothing but the C library. Render thread only.
#pragma once

#include <cstddef>

// Results: pointers are null when the memory is not there; nothing else fails.

// --- heap ----------------------------------------------------------------------------------------
void* DzAlloc(size_t size);
// Null is allowed and does nothing.
void DzFree(void* block);

// --- work areas ----------------------------------------------------------------------------------
// Bump-allocated areas that are emptied together at the start of each frame: nothing
// taken from them is freed piece by piece. The main area is the one marks refer to.

// A mark into the main work area (its used count).
typedef size_t DzWorkMark;

// Installs the main area (emptied); the caller keeps the memory for the program's life.
void DzSetMainWorkArea(void* base, size_t size);
void DzSetSecondWorkArea(void* base, size_t size);
void DzSetThirdWorkArea(void* base, size_t size);
// Empties all three areas.
void DzResetWorkAreas();
// size bytes rounded up to 4, from the third, second or main area, the first with room.
void* DzWorkAlloc(size_t size);
// DzWorkAlloc, but the main area gives the block only when reserve bytes (rounded up to 4)
// stay free in it after the block; null otherwise.
void* DzWorkAllocLeaving(size_t size, size_t reserve);
// size bytes from the main area only; *mark is the used count before, for DzWorkRelease.
void* DzWorkMarkAlloc(DzWorkMark* mark, size_t size);
// Gives back everything of the main area taken after the mark.
void DzWorkRelease(DzWorkMark mark);
// Bytes used in the main work area (for tests and the benchmarks).
size_t DzWorkUsed();
