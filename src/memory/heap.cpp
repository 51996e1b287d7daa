// The heap wrappers: every long-lived allocation of the library goes through these two,
// so that a program can see or replace the library's use of the heap in one place.
#include <cstdlib>

#include "memory/memory.h"

void* DzAlloc(size_t size) { return std::malloc(size); }

void DzFree(void* block) { std::free(block); }
