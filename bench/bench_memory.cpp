// The counting allocator of the benchmark program.  The C library lets a
// program replace malloc and its relatives; these forward to the C
// library's own implementation and keep the number of bytes in use (the
// usable size of every live block) and its high-water mark.  Every
// allocation in the process passes here: the library's, the peers', the
// C++ runtime's.

#include "bench_memory.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZUVA_BENCH_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZUVA_BENCH_COUNT_HEAP 0
#endif
#endif
#ifndef ZUVA_BENCH_COUNT_HEAP
#define ZUVA_BENCH_COUNT_HEAP 1
#endif

namespace {

std::atomic<int64_t> in_use{0};
std::atomic<int64_t> peak{0};

}  // namespace

namespace zuva_bench {

bool heap_is_counted() { return ZUVA_BENCH_COUNT_HEAP != 0; }
int64_t heap_in_use() { return in_use.load(std::memory_order_relaxed); }
void reset_heap_peak() { peak.store(heap_in_use(), std::memory_order_relaxed); }
int64_t heap_peak() { return peak.load(std::memory_order_relaxed); }

}  // namespace zuva_bench

#if ZUVA_BENCH_COUNT_HEAP

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void *__libc_pvalloc(size_t size);
void __libc_free(void *block);
}

namespace {

int64_t usable(void *block) { return block == nullptr ? 0 : static_cast<int64_t>(malloc_usable_size(block)); }

void add(int64_t bytes) {
  const int64_t now = in_use.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t high = peak.load(std::memory_order_relaxed);
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
}

void *counted(void *block) {
  add(usable(block));
  return block;
}

}  // namespace

extern "C" {

void *malloc(size_t size) { return counted(__libc_malloc(size)); }

void *calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }

void free(void *block) {
  add(-usable(block));
  __libc_free(block);
}

void *realloc(void *block, size_t size) {
  const int64_t old_size = usable(block);
  void *moved = __libc_realloc(block, size);
  // A failed resize keeps the old block; size 0 frees it.
  if (moved != nullptr)
    add(usable(moved) - old_size);
  else if (size == 0)
    add(-old_size);
  return moved;
}

void *memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }

void *aligned_alloc(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }

void *valloc(size_t size) { return counted(__libc_valloc(size)); }

void *pvalloc(size_t size) { return counted(__libc_pvalloc(size)); }

int posix_memalign(void **block, size_t alignment, size_t size) {
  if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void *aligned = counted(__libc_memalign(alignment, size));
  if (aligned == nullptr) return ENOMEM;
  *block = aligned;
  return 0;
}

}  // extern "C"

#endif  // ZUVA_BENCH_COUNT_HEAP
