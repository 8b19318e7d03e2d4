// Blocks of one size for the model's most numerous small objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace common {

// A drawing brings millions of points and lines, and filling fresh memory page by page was most of the time of
// its import. The pool hands out blocks of one size without a header from 2 MiB slabs; from the second slab on
// it asks the system for huge pages, so that one fault fills a whole slab. A slab whose blocks are all free goes
// back to the system unless it is the last one with room. The pool only decides where an object's bytes lie:
// objects are made and die exactly as before.
class TBlockPool {
 public:
  static constexpr size_t kSlabSize = size_t(2) << 20;

  // BlockSize: a multiple of 8, at least one pointer, well below the slab size.
  explicit TBlockPool(size_t BlockSize);
  // Every block must have been freed.
  ~TBlockPool();
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  // Throws std::bad_alloc when the system gives no memory.
  void* Allocate();
  // A block of this pool.
  void Free(void* Block) noexcept;

  size_t GetBlockSize() const { return FBlockSize; }
  int32_t GetSlabCount();

 private:
  struct TSlab;

  TSlab* AddSlab();
  void LinkFront(TSlab* Slab) noexcept;
  void Unlink(TSlab* Slab) noexcept;

  const size_t FBlockSize;
  std::mutex FMutex;
  TSlab* FRoom = nullptr;  // slabs with a free block, the one to take from first
  int32_t FSlabCount = 0;
};
// AddressSanitizer shows in __SANITIZE_ADDRESS__ with GCC and in __has_feature with clang (which GCC 12 lacks).
#if !defined(__SANITIZE_ADDRESS__) && defined(__has_feature)
#define RV_HAS_ASAN_FEATURE __has_feature(address_sanitizer)
#endif
// operator new and delete of a class whose objects come from a pool of their exact size; a derived class of another
// size takes the ordinary heap. Each module has its own pools (the common library is compiled into each).
template <class T>
struct TPooledNew {
#if defined(__SANITIZE_ADDRESS__) || RV_HAS_ASAN_FEATURE  // the heap: ASan still catches a use of a dead object
  static constexpr bool kIsOn = false;
#else
  static constexpr bool kIsOn = true;
#endif
  // An object goes back through its deleting destructor to the module that made it; a pool is never destroyed.
  static void* New(size_t Size) {
    static_assert(alignof(T) <= 8, "pool blocks are aligned to 8 bytes");
    if (!kIsOn || Size != sizeof(T)) return ::operator new(Size);
    return Pool().Allocate();
  }
  static void Delete(void* Block, size_t Size) noexcept {
    if (!kIsOn || Size != sizeof(T))
      ::operator delete(Block, Size);
    else
      Pool().Free(Block);
  }
  static TBlockPool& Pool() {
    static TBlockPool* const pool = new TBlockPool(sizeof(T));
    return *pool;
  }
};

}  // namespace common
