// Every allocation of a benchmark program counted: the heap bytes live now and the most live
// since the peak was last set. The replacement operators new and delete are defined here, so
// exactly one source file of a benchmark program includes this header.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace wb::bench {

inline std::atomic<std::size_t> liveHeapBytes{0};
inline std::atomic<std::size_t> peakHeapBytes{0};

inline void* CountedBlock(void* block) {
  if (!block) throw std::bad_alloc();
  const std::size_t live = liveHeapBytes += malloc_usable_size(block);
  std::size_t peak = peakHeapBytes.load();
  while (live > peak && !peakHeapBytes.compare_exchange_weak(peak, live)) {
  }
  return block;
}

inline void UncountedBlock(void* block) {
  if (!block) return;
  liveHeapBytes -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace wb::bench

void* operator new(std::size_t size) {
  return wb::bench::CountedBlock(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size) {
  return wb::bench::CountedBlock(std::malloc(size == 0 ? 1 : size));
}
void operator delete(void* block) noexcept {
  wb::bench::UncountedBlock(block);
}
void operator delete[](void* block) noexcept {
  wb::bench::UncountedBlock(block);
}
void operator delete(void* block, std::size_t) noexcept {
  wb::bench::UncountedBlock(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  wb::bench::UncountedBlock(block);
}
