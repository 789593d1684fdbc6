// Fuzzes the common-event file reader with arbitrary files: nothing may be read past the file,
// no count may size a list beyond what the bytes hold, and a list it accepts must write back and
// read again unchanged. A check-byte mismatch ends the game; here the exit is caught instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/common_event_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/common_event_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz_support::CheckRoundTrip<CommonEventList>(
        data, size,
        [](CommonEventList& list, std::vector<std::uint8_t>& file) {
            return ParseCommonEventFile(list, "fuzz", file).IsRead();
        },
        [](const CommonEventList& list) {
            const std::vector<std::uint8_t> body = toolkit::MakeCommonEventFileBody(list);
            if (body.empty()) {
                return body;  // e.g. a route text of 255 bytes without its zero
            }
            return toolkit::MakeDataFile(body, 10, fuzz_support::PlainSeeds());
        });
}
