// The processor's vector extensions and the choice of loop forms.

#include "core/cpu.h"

#include <algorithm>
#include <atomic>

namespace {

// Set only by the tests and the differential fuzz target; relaxed, since
// it is changed only while no analysis runs.
std::atomic<LoopKind> loop_limit{LoopKind::AVX2};

}  // namespace

const char *loop_kind_name(LoopKind kind) {
  switch (kind) {
    case LoopKind::PORTABLE:
      return "portable";
    case LoopKind::SSE2:
      return "sse2";
    case LoopKind::AVX2:
      return "avx2";
  }
  return "?";
}

bool has_avx2() {
#if ZUVA_HAVE_AVX2
  // Asked once: the answer cannot change while the process runs.
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

LoopKind widest_runnable_loop() {
  if (has_avx2()) return LoopKind::AVX2;
  return ZUVA_HAVE_SSE2 ? LoopKind::SSE2 : LoopKind::PORTABLE;
}

LoopKind fastest_loop() {
  return std::min(widest_runnable_loop(), loop_limit.load(std::memory_order_relaxed));
}

LoopKind loop_for_step(LoopKind requested, LoopKind step_widest) {
  return std::min({requested, step_widest, widest_runnable_loop()});
}

bool is_runnable(LoopKind kind) { return loop_for_step(kind, LoopKind::AVX2) == kind; }

void force_loop_kind(LoopKind limit) { loop_limit.store(limit, std::memory_order_relaxed); }
