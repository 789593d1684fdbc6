// Fuzzes the interpreter segment of a save with arbitrary bytes: a player can edit a save. A
// short segment must be refused with the overflow flag; a whole one must save back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    SaveBuffer buffer;
    buffer.BeginRead(std::span<const std::uint8_t>(data, size));
    MainInterpreter main;
    if (!LoadInterpreter(main, buffer)) {
        if (!buffer.Overflow() || size >= static_cast<std::size_t>(kInterpreterSegmentBytes)) {
            __builtin_trap();
        }
        return 0;
    }
    buffer.BeginWrite();
    if (!SaveInterpreter(main, buffer) ||
        buffer.Written() != std::vector<std::uint8_t>(data, data + kInterpreterSegmentBytes)) {
        __builtin_trap();
    }
    return 0;
}
