// Fuzzes the input-script parser with arbitrary texts: no read past the text, and every event it
// accepts is within the ranges the headless window takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/window/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const InputScriptResult result = ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result.ok == !result.error.empty() || result.script.events.size() > kInputScriptMaxEvents) {
        std::abort();
    }
    using Kind = HeadlessInputEvent::Kind;
    for (const ScriptedInput& input : result.script.events) {
        const HeadlessInputEvent& e = input.event;
        const bool keyOk = (e.kind != Kind::KeyDown && e.kind != Kind::KeyUp) || (e.code >= 0 && e.code < 256);
        const bool padOk = e.kind != Kind::PadBits || (e.code >= 1 && e.code <= 8 && e.bits >= 0);
        if (input.at < 0 || (input.atFrame && input.at < 1) || !keyOk || !padOk) {
            std::abort();
        }
    }
    return 0;
}
