// The block pool: where requests land (current block, a fresh block for a large request),
// returning to a mark, the 128-block limit, and requests that must fail without harm.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "files/files.h"

namespace {

TEST(BlockPool, RequestsBumpThroughTheFirstBlock) {
  char* base = static_cast<char*>(DzPoolInit());
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(DzPoolAlloc(3, 5), base);
  // 15 bytes are rounded up to 16.
  EXPECT_EQ(DzPoolAlloc(1, 8), base + 16);
  // Odd sizes still leave every address aligned for the pointers and doubles of list nodes.
  DzPoolAlloc(1, 3);
  auto address = reinterpret_cast<uintptr_t>(DzPoolAlloc(1, sizeof(void*)));
  EXPECT_EQ(address % alignof(void*), 0u);
  EXPECT_EQ(address % alignof(double), 0u);
  DzPoolFreeAll();
}

TEST(BlockPool, LargeRequestOpensItsOwnBlock) {
  ASSERT_NE(DzPoolInit(), nullptr);
  int block = -1, used = -1;
  char* big = static_cast<char*>(DzPoolAllocMark(&block, &used, 1, 200000));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(block, 0);
  EXPECT_EQ(used, 0);
  memset(big, 0x5A, 200000);  // the whole request is ours (a sanitizer build checks this)

  // The new block is current and holds exactly the request, so a small request does not
  // fit behind it and opens block 2.
  char* small = static_cast<char*>(DzPoolAllocMark(&block, &used, 1, 16));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(used, 200000);
  DzPoolAllocMark(&block, &used, 1, 16);
  EXPECT_EQ(block, 2);
  EXPECT_EQ(used, 16);
  EXPECT_NE(small, big + 200000);
  DzPoolFreeAll();
}

TEST(BlockPool, ReleaseToAMarkReusesItsMemory) {
  ASSERT_NE(DzPoolInit(), nullptr);
  DzPoolAlloc(1, 40);
  int block = -1, used = -1;
  void* first = DzPoolAllocMark(&block, &used, 10, 4);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(DzPoolAlloc(1, 24), nullptr);
  EXPECT_NE(DzPoolAlloc(1, 24), nullptr);
  DzPoolRelease(block, used);
  EXPECT_EQ(DzPoolAlloc(10, 4), first);

  // Across blocks: the blocks opened after the mark stay; the next new block comes after them.
  int mark = -1, markUsed = -1;
  void* again = DzPoolAllocMark(&mark, &markUsed, 1, 8);
  EXPECT_NE(DzPoolAlloc(1, 200000), nullptr);  // block 1
  EXPECT_NE(DzPoolAlloc(1, 8), nullptr);       // block 2
  DzPoolRelease(mark, markUsed);
  EXPECT_EQ(DzPoolAlloc(1, 8), again);
  EXPECT_NE(DzPoolAlloc(1, DZ_POOL_BLOCK_SIZE), nullptr);
  int current = -1, currentUsed = -1;
  DzPoolAllocMark(&current, &currentUsed, 0, 0);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(currentUsed, DZ_POOL_BLOCK_SIZE);

  // A mark that names no block, or bytes outside its block, is ignored.
  DzPoolRelease(99, 0);
  DzPoolRelease(0, -4);
  DzPoolRelease(0, DZ_POOL_BLOCK_SIZE + 8);
  DzPoolAllocMark(&current, &currentUsed, 0, 0);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(currentUsed, DZ_POOL_BLOCK_SIZE);
  DzPoolFreeAll();
}

TEST(BlockPool, FailsCleanlyAfter128Blocks) {
  ASSERT_NE(DzPoolInit(), nullptr);
  int block = -1, used = -1;
  void* first = DzPoolAllocMark(&block, &used, 1, 64);
  for (int i = 1; i < DZ_POOL_BLOCKS; i++) {
    ASSERT_NE(DzPoolAlloc(1, DZ_POOL_BLOCK_SIZE), nullptr) << "block " << i;
  }
  EXPECT_EQ(DzPoolAlloc(1, DZ_POOL_BLOCK_SIZE), nullptr);
  EXPECT_EQ(DzPoolAlloc(1, 8), nullptr);  // the last block is full too
  // The pool is intact: memory below a mark is still there to reuse.
  DzPoolRelease(block, used);
  EXPECT_EQ(DzPoolAlloc(1, 64), first);
  DzPoolFreeAll();
}

TEST(BlockPool, BadRequestsFailAndChangeNothing) {
  struct {
    const char* name;
    int count, size;
  } cases[] = {
      {"negative count", -1, 16},
      {"negative size", 16, -1},
      {"product wraps 32 bits to 65536", 65536, 65537},
      {"product far beyond int", INT_MAX, INT_MAX},
      {"product wraps to a negative int", 0x10000, 0x8000},
  };
  char* base = static_cast<char*>(DzPoolInit());
  ASSERT_NE(base, nullptr);
  for (const auto& c : cases) {
    EXPECT_EQ(DzPoolAlloc(c.count, c.size), nullptr)
        << c.name << ", given " << c.count << " x " << c.size;
  }
  EXPECT_EQ(DzPoolAlloc(1, 8), base);
  DzPoolFreeAll();

  // After DzPoolFreeAll a request opens a block of its own rather than using freed memory.
  void* fresh = DzPoolAlloc(1, 8);
  EXPECT_NE(fresh, nullptr);
  DzPoolFreeAll();
}

}  // namespace
