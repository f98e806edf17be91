// Heap accounting for the benchmarks: the benchmark program replaces the
// C allocator's entry points with counting ones (bench_memory.cpp), so that
// the peak heap of one analysis, or of one run of a peer detector, can be
// read.  Under a sanitizer, which owns the allocator, nothing is counted.
#ifndef ZUVA_BENCH_MEMORY_H
#define ZUVA_BENCH_MEMORY_H

#include <cstdint>

namespace zuva_bench {

// Whether this build counts the heap at all.
bool heap_is_counted();
// Bytes of heap in use now (usable sizes of the live blocks).
int64_t heap_in_use();
// Restarts the high-water mark at the present use.
void reset_heap_peak();
// The most heap in use since the last reset.
int64_t heap_peak();

// The most heap that `run` held beyond what was in use before it, or -1
// when the heap is not counted.
template <typename Run>
int64_t peak_heap_of(Run &&run) {
  if (!heap_is_counted()) return -1;
  const int64_t before = heap_in_use();
  reset_heap_peak();
  run();
  return heap_peak() - before;
}

}  // namespace zuva_bench

#endif  // ZUVA_BENCH_MEMORY_H
