// The block pool: a bump allocator for the temporary lists a loader builds while parsing.
// Requests cost a pointer bump, nothing is freed one by one, and DzPoolFreeAll releases every
// block at the end of the load. Marks let a loader reuse the memory of a scratch array.
#include <cstdint>

#include "files/files.h"
#include "memory/memory.h"

// Requests are rounded up to this many bytes so that every handed-out address keeps the
// alignment of pointers and doubles, which the loaders' list nodes hold.
enum { POOL_ALIGN = 8 };

// The largest request the pool serves; anything above it (or a count*size that overflows)
// fails instead of wrapping into a small block.
static const int64_t POOL_MAX_REQUEST = INT32_MAX & ~(POOL_ALIGN - 1);

// --- pool state -----------------------------------------------------------------------------------
// Blocks 0..blockCount-1 are allocated (base may be null only for a block 0 whose allocation
// failed at DzPoolInit); blockCount 0 means no pool, and the first request opens block 0.
// Every block holds at least DZ_POOL_BLOCK_SIZE bytes. Render thread only; loads that use
// the pool never nest.
struct PoolBlock {
  int used;   // bytes handed out from the block
  int size;   // bytes allocated for the block
  char* base;
};

struct PoolState {
  PoolBlock blocks[DZ_POOL_BLOCKS];
  int blockCount;
  int current;
};

static PoolState pool = {};

void* DzPoolInit() {
  // Blocks of an earlier pool are left alone: a caller may still hold addresses in them.
  for (PoolBlock& block : pool.blocks) block = PoolBlock{0, 0, nullptr};
  pool.blockCount = 1;
  pool.current = 0;
  PoolBlock& first = pool.blocks[0];
  first.base = static_cast<char*>(DzAlloc(DZ_POOL_BLOCK_SIZE));
  if (first.base) {
    first.size = DZ_POOL_BLOCK_SIZE;
  } else {
    first.used = DZ_POOL_BLOCK_SIZE;  // marked full, so the first request opens a new block
  }
  return first.base;
}

void DzPoolFreeAll() {
  for (int i = 0; i < pool.blockCount; i++) {
    if (pool.blocks[i].base) DzFree(pool.blocks[i].base);
    pool.blocks[i] = PoolBlock{0, 0, nullptr};
  }
  pool.blockCount = 0;
  pool.current = 0;
}

void* DzPoolAlloc(int count, int size) {
  if (count < 0 || size < 0) return nullptr;
  if (pool.current >= DZ_POOL_BLOCKS) return nullptr;
  int64_t bytes = static_cast<int64_t>(count) * size;
  if (bytes > POOL_MAX_REQUEST) return nullptr;
  int request = static_cast<int>((bytes + POOL_ALIGN - 1) & ~static_cast<int64_t>(POOL_ALIGN - 1));

  if (pool.blockCount > 0) {
    PoolBlock& block = pool.blocks[pool.current];
    // Measured against the standard block size even for a larger block: a block opened for
    // one big request is full after it, so the next request opens a fresh block.
    if (block.base && DZ_POOL_BLOCK_SIZE - block.used >= request) {
      char* address = block.base + block.used;
      block.used += request;
      return address;
    }
  }
  if (pool.blockCount >= DZ_POOL_BLOCKS) return nullptr;
  int blockSize = request > DZ_POOL_BLOCK_SIZE ? request : DZ_POOL_BLOCK_SIZE;
  char* base = static_cast<char*>(DzAlloc(static_cast<size_t>(blockSize)));
  if (!base) return nullptr;
  // Always appended after the last block, even when a release made an earlier block
  // current: the blocks in between stay allocated, unused, until DzPoolFreeAll.
  pool.current = pool.blockCount++;
  pool.blocks[pool.current] = PoolBlock{request, blockSize, base};
  return base;
}

// The mark is the state before the allocation; DzPoolRelease(block, used) returns to it.
void* DzPoolAllocMark(int* block, int* used, int count, int size) {
  if (block) *block = pool.current;
  if (used) *used = pool.blockCount > 0 ? pool.blocks[pool.current].used : 0;
  return DzPoolAlloc(count, size);
}

// A mark that names no allocated block, or a used count outside the block, is ignored.
void DzPoolRelease(int block, int used) {
  if (block < 0 || block >= pool.blockCount) return;
  PoolBlock& target = pool.blocks[block];
  int limit = target.base ? target.size : DZ_POOL_BLOCK_SIZE;
  if (used < 0 || used > limit) return;
  pool.current = block;
  target.used = used;
}
