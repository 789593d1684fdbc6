// The choice between the baseline and AVX2 sets of blit loops, made once at start.
#include "media/render/blit_loop_sets.h"

#include "media/render/blit_loops.h"

namespace blit_loops {

bool drawWithAvx2 = BlitLoopSetAvailable(BlitLoopSet::kAvx2);

} // namespace blit_loops

BlitLoopSet ActiveBlitLoopSet()
{
    return blit_loops::drawWithAvx2 ? BlitLoopSet::kAvx2 : BlitLoopSet::kBaseline;
}

bool ChooseBlitLoopSet(BlitLoopSet set)
{
    if (!BlitLoopSetAvailable(set)) return false;
    blit_loops::drawWithAvx2 = set == BlitLoopSet::kAvx2;
    return true;
}
