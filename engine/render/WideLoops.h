#pragma once
// What the blitters' fast loops build on: SSE2's intrinsics where the compiler targets it, and AVX2
// loops (compiled for AVX2 whatever the target, used only where the processor has it) on x86-64
// with GCC or clang. Each blitter keeps its own switch for tests (allowWideLoops) beside the one
// question asked of the processor here.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define E2D_HAS_AVX2_LOOPS 1

namespace e2d {

// Asked once.
inline bool processorHasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace e2d
#endif
