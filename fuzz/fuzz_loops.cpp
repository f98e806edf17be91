// The analysis with each form of its loops.  The input is that of the
// analysis target (analysis_input.h), whose entry-point bit this target
// does not need: every sample goes through both entry points under every
// loop kind that the build and the processor run, and every run must give
// the same answer, and every in-place run the same rewritten sample, as
// the portable loops do.

#include <vector>

#include "analysis_input.h"
#include "core/cpu.h"
#include "fuzz_support.h"
#include "zuva.h"

namespace {

using zuva_fuzz::Answer;
using zuva_fuzz::Bytes;
using zuva_fuzz::length_of;
using zuva_fuzz::require;

// The answers of one loop kind and what the in-place analysis left of the
// sample.
struct Outcome {
  Answer in_place;
  Answer constant;
  Bytes rewritten;
};

Outcome analyse_with(ZuvaAnalyserState *analyser, const Bytes &original, LoopKind loop) {
  force_loop_kind(loop);
  Outcome outcome;
  outcome.rewritten = original;
  ZuvaEncoding e = zuva_analyse(analyser, outcome.rewritten.data(), length_of(original));
  outcome.in_place = {e.charset, e.surface, zuva_errno(analyser)};
  const Bytes sample = original;
  e = zuva_analyse_const(analyser, sample.data(), length_of(sample));
  outcome.constant = {e.charset, e.surface, zuva_errno(analyser)};
  require(sample == original, "zuva_analyse_const leaves the sample byte for byte as it was");
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zuva_fuzz::InputHeader header(data, size);
  const zuva_fuzz::Setup setup = zuva_fuzz::read_setup(header);
  const Bytes sample(header.rest(), header.rest() + header.rest_size());

  ZuvaAnalyserState *analyser = zuva_analyser_alloc(setup.language);
  require(analyser != nullptr, "every listed language has an analyser");
  zuva_fuzz::apply_options(analyser, setup);

  const Outcome portable = analyse_with(analyser, sample, LoopKind::PORTABLE);
  require(portable.constant == portable.in_place, "both entry points give the same answer");
  for (const LoopKind loop : ALL_LOOP_KINDS) {
    if (loop == LoopKind::PORTABLE || !is_runnable(loop)) continue;
    const Outcome wider = analyse_with(analyser, sample, loop);
    require(wider.in_place == portable.in_place,
            "every loop kind gives the in-place answer of the portable loops");
    require(wider.constant == portable.constant,
            "every loop kind gives the constant answer of the portable loops");
    require(wider.rewritten == portable.rewritten,
            "every loop kind rewrites the sample as the portable loops do");
  }
  force_loop_kind(LoopKind::AVX2);

  zuva_analyser_free(analyser);
  return 0;
}
