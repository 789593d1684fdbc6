// The two sets of generated blit loops: the baseline one (SSE2 on x86-64) and a second copy
// built for AVX2, picked once at start by the processor's features. The plain and scaled blit
// kernels draw through the chosen set; tests switch between them to check one against the other.
#pragma once

enum class BlitLoopSet : int { kBaseline = 0, kAvx2 = 1 };

// True when this build holds the set and the processor runs it.
bool BlitLoopSetAvailable(BlitLoopSet set);

// The set the kernels draw with: AVX2 where available, else the baseline.
BlitLoopSet ActiveBlitLoopSet();

// Makes the kernels draw with `set`; false (and no change) when it is not available.
bool ChooseBlitLoopSet(BlitLoopSet set);
