#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Common.BlockPool.h"
#include "Common.Geometry.Classes.h"

using namespace common;

namespace {

constexpr size_t kBlock = 104;
// Blocks a slab holds: the slab less its 64-byte record, in whole blocks.
constexpr size_t kPerSlab = (TBlockPool::kSlabSize - 64) / kBlock;

// Fills a block with its number, word by word, so that any overlap of two blocks shows in either.
void stamp(void* Block, uint64_t Number) {
  auto* words = static_cast<uint64_t*>(Block);
  for (size_t i = 0; i < kBlock / 8; ++i) words[i] = Number * 131 + i;
}

bool hasStamp(const void* Block, uint64_t Number) {
  const auto* words = static_cast<const uint64_t*>(Block);
  for (size_t i = 0; i < kBlock / 8; ++i)
    if (words[i] != Number * 131 + i) return false;
  return true;
}

}  // namespace

// Blocks over three slabs keep what was written into them, wherever they lie; freed in a random order the slabs
// go back until one stays, and that one is filled again before a new slab is mapped.
TEST(BlockPool, BlocksNeverOverlapAndEmptySlabsGoBackButTheLast) {
  TBlockPool pool(kBlock);
  const size_t n = 2 * kPerSlab + 1000;
  std::vector<void*> blocks;
  for (size_t i = 0; i < n; ++i) {
    blocks.push_back(pool.Allocate());
    ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % 8, 0u);
    stamp(blocks.back(), i);
  }
  EXPECT_EQ(pool.GetSlabCount(), 3);
  for (size_t i = 0; i < n; ++i) ASSERT_TRUE(hasStamp(blocks[i], i)) << "block " << i;

  std::mt19937 random(71);
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  // Half freed, then as many taken again: the freed blocks come back and the others keep their stamps.
  for (size_t k = 0; k < n / 2; ++k) pool.Free(blocks[order[k]]);
  for (size_t k = 0; k < n / 2; ++k) {
    blocks[order[k]] = pool.Allocate();
    stamp(blocks[order[k]], order[k] + n);
  }
  EXPECT_EQ(pool.GetSlabCount(), 3);
  for (size_t i = 0; i < n; ++i) {
    const bool renewed = std::find(order.begin(), order.begin() + n / 2, i) != order.begin() + n / 2;
    ASSERT_TRUE(hasStamp(blocks[i], renewed ? i + n : i)) << "block " << i;
  }

  for (void* block : blocks) pool.Free(block);
  EXPECT_EQ(pool.GetSlabCount(), 1);
  blocks.clear();
  for (size_t i = 0; i < kPerSlab; ++i) blocks.push_back(pool.Allocate());
  EXPECT_EQ(pool.GetSlabCount(), 1);
  blocks.push_back(pool.Allocate());
  EXPECT_EQ(pool.GetSlabCount(), 2);
  for (void* block : blocks) pool.Free(block);
  EXPECT_EQ(pool.GetSlabCount(), 1);
}

// Pooled points and lines reuse a dead object's bytes at once. A weak reference to the dead one must not take
// the new object at its address for it, and a line that dies must release both its ends: one pooled, one of a
// derived class of another size from the heap.
TEST(BlockPool, APooledObjectAtADeadObjectsAddressIsANewObject) {
  auto notifier = Make<TNotifier>();
  auto points = Make<TKVPointList>(notifier);
  IPtr<IKVPoint> first = points->CreateNew(500000.5, 6000000.25);
  const TWeakRef<IKVPoint> weakFirst(first);
  first.reset();
  EXPECT_FALSE(weakFirst.IsAlive());

  // Whether the address comes back depends on the allocator; the answers must not.
  IPtr<IKVPoint> second = points->CreateNew(500001.5, 6000001.25);
  EXPECT_FALSE(weakFirst.IsReferenceTo(second.get()));
  EXPECT_FALSE(weakFirst.Lock());
  EXPECT_EQ(second->GetX(), 500001.5);

  auto lines = Make<TKVLineList>(notifier);
  IPtr<IKVLine> line = lines->AddNew(second, Make<TKVLine1D>(notifier, 1, 2), false);
  const TWeakRef<IKVLine> weakLine(line);
  const TWeakRef<IKVPoint> weakEnd(line->GetPoint2());
  EXPECT_EQ(line->GetID(), 1);
  lines.reset();
  line.reset();
  EXPECT_FALSE(weakLine.IsAlive());
  EXPECT_FALSE(weakEnd.IsAlive());
  // Only our reference is left on the first end (AddRef answers the new count).
  EXPECT_EQ(second->AddRef(), 2);
  second->Release();
}
