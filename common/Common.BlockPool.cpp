#include "Common.BlockPool.h"

#include <sys/mman.h>

#include <cassert>
#include <cstdint>

namespace common {

namespace {
// The slab's record stands at its start; blocks follow it.
constexpr size_t kHeaderSize = 64;
}  // namespace

struct TBlockPool::TSlab {
  TSlab* Prev = nullptr;  // in the list of slabs with room
  TSlab* Next = nullptr;
  void* Free = nullptr;   // freed blocks, each holding the address of the next
  char* Bump = nullptr;   // the first block never handed out
  char* End = nullptr;    // the end of the last whole block
  uint32_t Live = 0;
  bool InRoom = false;

  bool IsFull(size_t BlockSize) const { return !Free && size_t(End - Bump) < BlockSize; }
};

TBlockPool::TBlockPool(size_t BlockSize) : FBlockSize(BlockSize) {
  assert(BlockSize % 8 == 0 && BlockSize >= sizeof(void*) && BlockSize <= (kSlabSize - kHeaderSize) / 16);
}

TBlockPool::~TBlockPool() {
  // Only empty slabs are left to a dying pool, and only the last one is still mapped.
  while (TSlab* slab = FRoom) {
    Unlink(slab);
    slab->~TSlab();
    munmap(slab, kSlabSize);
  }
}

void TBlockPool::LinkFront(TSlab* Slab) noexcept {
  Slab->Prev = nullptr;
  Slab->Next = FRoom;
  if (FRoom) FRoom->Prev = Slab;
  FRoom = Slab;
  Slab->InRoom = true;
}

void TBlockPool::Unlink(TSlab* Slab) noexcept {
  if (Slab->Prev)
    Slab->Prev->Next = Slab->Next;
  else
    FRoom = Slab->Next;
  if (Slab->Next) Slab->Next->Prev = Slab->Prev;
  Slab->Prev = Slab->Next = nullptr;
  Slab->InRoom = false;
}

TBlockPool::TSlab* TBlockPool::AddSlab() {
  static_assert(sizeof(TSlab) <= kHeaderSize);
  // Twice the size is mapped and cut down to a slab aligned to its size, so that a block finds its slab by
  // its address alone.
  void* raw = mmap(nullptr, 2 * kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kSlabSize - 1) & ~uintptr_t(kSlabSize - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (const uintptr_t tail = start + 2 * kSlabSize - (aligned + kSlabSize); tail > 0)
    munmap(reinterpret_cast<void*>(aligned + kSlabSize), tail);
  // A small user (a few points in a module) keeps to the first slab and to the pages it touches, whatever the
  // system's default for huge pages.
  madvise(reinterpret_cast<void*>(aligned), kSlabSize, FSlabCount > 0 ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  auto* slab = new (reinterpret_cast<void*>(aligned)) TSlab;
  slab->Bump = reinterpret_cast<char*>(aligned) + kHeaderSize;
  slab->End = slab->Bump + (kSlabSize - kHeaderSize) / FBlockSize * FBlockSize;
  LinkFront(slab);
  ++FSlabCount;
  return slab;
}

void* TBlockPool::Allocate() {
  const std::lock_guard<std::mutex> lock(FMutex);
  TSlab* slab = FRoom ? FRoom : AddSlab();
  void* block;
  if (slab->Free) {
    block = slab->Free;
    slab->Free = *static_cast<void**>(block);
  } else {
    block = slab->Bump;
    slab->Bump += FBlockSize;
  }
  ++slab->Live;
  if (slab->IsFull(FBlockSize)) Unlink(slab);
  return block;
}

void TBlockPool::Free(void* Block) noexcept {
  const std::lock_guard<std::mutex> lock(FMutex);
  auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(Block) & ~uintptr_t(kSlabSize - 1));
  *static_cast<void**>(Block) = slab->Free;
  slab->Free = Block;
  --slab->Live;
  if (!slab->InRoom) LinkFront(slab);
  // An empty slab stays only while it is the last with room, so that a count going up and down at a slab's
  // edge does not map and unmap a slab each time.
  if (slab->Live == 0 && (slab->Prev || slab->Next)) {
    Unlink(slab);
    slab->~TSlab();
    munmap(slab, kSlabSize);
    --FSlabCount;
  }
}

int32_t TBlockPool::GetSlabCount() {
  const std::lock_guard<std::mutex> lock(FMutex);
  return FSlabCount;
}

}  // namespace common
