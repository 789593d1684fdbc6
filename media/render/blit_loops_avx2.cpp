// The second set of generated blit loops, built for AVX2: the same walks as the baseline set
// with their busiest rows eight pixels wide. Only the loops defined below the target switch
// use AVX2; every header that other code shares is read before it, so its functions stay
// baseline code, and the kernels call into this set only on a processor that runs it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <emmintrin.h>
#include <immintrin.h>

#include "media/image/pixel_access.h"
#include "media/render/blend_tables.h"
#include "media/render/blit_loop_sets.h"
#include "media/render/soft_blend.h"

#if defined(__x86_64__) || defined(__i386__)
#define BLIT_LOOP_SET_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "media/render/blit_loops.h"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace blit_loops {

const BlitLoop* Avx2Loops(BlitWalk walk)
{
    switch (walk) {
    case BlitWalk::kGeneral: return avx2::kLoops<BlitWalk::kGeneral>.data();
    case BlitWalk::kWholeImage: return avx2::kLoops<BlitWalk::kWholeImage>.data();
    case BlitWalk::kScaled: return avx2::kLoops<BlitWalk::kScaled>.data();
    }
    return nullptr;
}

} // namespace blit_loops

bool BlitLoopSetAvailable(BlitLoopSet set)
{
    if (set == BlitLoopSet::kBaseline) return true;
    // Asked from a static initialiser, before the compiler's own start-up has read the flags.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else

#include "media/render/blit_loops.h"

namespace blit_loops {

const BlitLoop* Avx2Loops(BlitWalk)
{
    return nullptr;
}

} // namespace blit_loops

bool BlitLoopSetAvailable(BlitLoopSet set)
{
    return set == BlitLoopSet::kBaseline;
}

#endif
