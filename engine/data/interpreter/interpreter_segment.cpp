// The interpreter segment of a save: one walk over the saved values, used by both directions.
#include "engine/base/save_walk.h"
#include "engine/data/interpreter/main_interpreter.h"

namespace {

// The saved values in file order; M is MainInterpreter, const for the writer.
template <typename Io, typename M>
bool WalkInterpreter(Io& io, M& m)
{
    // Each field is walked only if all those before it succeeded, so the first failure stops the
    // walk there and gives false. This order is the file layout for both writer and reader. This
    // first group holds 62 bytes: two U8, fourteen 4-byte values and one F32.
    bool ok = io.U8(m.flagA) && io.U8(m.flagB) && io.I32(m.frameCounterA) && io.I32(m.frameCounterB) &&
              io.I32(m.currentBgmId) && io.I32(m.currentBgsId) && io.F32(m.speedFactor) && io.I32(m.effectLevel) &&
              io.I32(m.systemSlot0) && io.I32(m.messageX) && io.I32(m.messageY) && io.I32(m.choiceX) &&
              io.I32(m.choiceY) && io.I32(m.choiceDecideSound) && io.I32(m.choiceCursorSound) &&
              io.I32(m.choiceCancelSound) && io.I32(m.initialChoice);
    // Sixteen I16 values and one I32: 36 bytes, 98 so far.
    ok = ok && io.I16(m.toneR) && io.I16(m.toneG) && io.I16(m.toneB) && io.I16(m.targetR) && io.I16(m.targetG) &&
         io.I16(m.targetB) && io.I16(m.startR) && io.I16(m.startG) && io.I16(m.startB) && io.I16(m.toneRemaining) &&
         io.I16(m.toneTotal) && io.I16(m.flashR) && io.I16(m.flashG) && io.I16(m.flashB) &&
         io.I16(m.flashRemaining) && io.I16(m.flashTotal) && io.I32(m.defaultFontSize);
    // ok guards each loop, so a failure skips the remaining elements; the two arrays add 24 bytes,
    // 122 so far.
    for (int i = 0; ok && i < 3; ++i) {
        ok = io.I32(m.mapLayerA[i]);
    }
    for (int i = 0; ok && i < 3; ++i) {
        ok = io.I32(m.mapLayerB[i]);
    }
    // The last group takes the total to kInterpreterSegmentBytes, 187, with LowByte as one byte.
    // Members not walked here, such as flagC, frameCounterC and textInputText, are never saved and
    // keep their values across a load.
    return ok && io.I32(m.mapLayerValue64) && io.I32(m.mapLayerValue65) && io.U8(m.allowMovement) &&
           io.I16(m.shadowValue) && io.I32(m.keyRepeatDelay) && io.I32(m.keyRepeatInterval) &&
           io.U16(m.messageCursorX) && io.U16(m.windowSize6) && io.U16(m.windowSize40) && io.U16(m.windowSize41) &&
           io.I32(m.messageSpeed) && io.I32(m.textSlot11) && io.I32(m.messageDelay) && io.U8(m.choiceFrame) &&
           io.LowByte(m.dragSensitivity) && io.I32(m.cameraLock) && io.I32(m.ceilingCounter) &&
           io.I32(m.aimArrowSwitch) && io.I32(m.gameMode) && io.I32(m.spriteValue) && io.I32(m.secondGaugeCounter);
}

}  // namespace

bool SaveInterpreter(const MainInterpreter& interpreter, SaveBuffer& buffer)
{
    return WriteSegment(buffer, [&](SegmentWriter& io) { return WalkInterpreter(io, interpreter); });
}

bool LoadInterpreter(MainInterpreter& interpreter, SaveBuffer& buffer)
{
    // The reader takes the same walk and writes into the interpreter field by field, so after a
    // failure the fields read before it stay changed.
    return ReadSegment(buffer, [&](SegmentReader& io) { return WalkInterpreter(io, interpreter); });
}
