#pragma once
// Wider vector steps where the processor has them, chosen once at run time: the searches and
// counts of the reading look at every byte read, and AVX2 looks at 32 at a time.
#if defined(__GNUC__) && defined(__x86_64__)
#define CORVANE_AVX2 1
#define CORVANE_TARGET_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#else
#define CORVANE_AVX2 0
#endif

namespace corvane {

// Whether the AVX2 steps are used: where the processor has them, unless turned off (the tests
// turn them off to check the narrower steps too).
inline bool &avx2Enabled()
{
#if CORVANE_AVX2
    static bool enabled = __builtin_cpu_supports("avx2");
#else
    static bool enabled = false;
#endif
    return enabled;
}

} // namespace corvane
