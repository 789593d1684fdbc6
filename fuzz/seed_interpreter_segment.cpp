// Writes the seed corpus of fuzz_interpreter_segment into the folder given as the first argument.
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::uint8_t> Segment(const MainInterpreter& main)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    SaveInterpreter(main, buffer);
    return buffer.Written();
}

}  // namespace

int main(int argc, char** argv)
{
    MainInterpreter fresh;
    MainInterpreter changed(32);
    changed.speedFactor = 3.0f;
    changed.toneRemaining = 12;
    changed.dragSensitivity = 99;
    std::vector<std::uint8_t> cut = Segment(fresh);
    cut.resize(100);
    return fuzz_support::WriteSeedCorpus(argc, argv, {Segment(fresh), Segment(changed), cut});
}
