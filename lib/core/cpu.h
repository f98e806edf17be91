// What the processor offers the loops that read many bytes at once, and
// which of their forms a step runs.
#ifndef ZUVA_CPU_H
#define ZUVA_CPU_H

// SSE2 belongs to every x86-64 processor, so the target that the compiler
// builds for decides at compile time; elsewhere, and in a build configured
// with ZUVA_PORTABLE_ONLY, only the portable loops exist.
#if defined(__SSE2__) && !defined(ZUVA_PORTABLE_ONLY)
#define ZUVA_HAVE_SSE2 1
#else
#define ZUVA_HAVE_SSE2 0
#endif

// The AVX2 loops are compiled for a target of their own and run only where
// the processor reports AVX2 (has_avx2), so that the library still runs
// on every x86-64 processor.
#if ZUVA_HAVE_SSE2 && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZUVA_HAVE_AVX2 1
#else
#define ZUVA_HAVE_AVX2 0
#endif

// The forms of a loop, narrowest first:
//   PORTABLE  plain C++ on words of eight bytes, on every processor;
//   SSE2      16-byte vectors, where the build has ZUVA_HAVE_SSE2;
//   AVX2      32-byte vectors, where the build has ZUVA_HAVE_AVX2 and the
//             processor reports AVX2.
// Every form of a step gives the same result.  A step asked for a kind
// runs the widest form that it has, that the build compiled and that the
// processor runs, and no wider than the kind asked for (loop_for_step): a
// step with no AVX2 form runs its SSE2 form when asked for AVX2.
enum class LoopKind { PORTABLE, SSE2, AVX2 };

inline constexpr LoopKind ALL_LOOP_KINDS[] = {LoopKind::PORTABLE, LoopKind::SSE2, LoopKind::AVX2};

// "portable", "sse2" or "avx2".
const char *loop_kind_name(LoopKind kind);

// Whether this processor runs the AVX2 loops (false where the build has
// none).
bool has_avx2();

// The widest kind that this build compiled and this processor runs.
LoopKind widest_runnable_loop();

// The kind that the analysis asks its steps for: the widest runnable one,
// unless force_loop_kind narrowed it.
LoopKind fastest_loop();

// The form that a step whose widest form is `step_widest` runs when asked
// for `requested`.
LoopKind loop_for_step(LoopKind requested, LoopKind step_widest);

// Whether a step with every form runs `kind` itself when asked for it.
bool is_runnable(LoopKind kind);

// Makes fastest_loop give at most `limit` from now on, for every analyser
// of the process (AVX2 lifts the limit): the tests and the differential
// fuzz target run the analysis with each form.  Not for use while another
// thread analyses.
void force_loop_kind(LoopKind limit);

#endif  // ZUVA_CPU_H
