// Writes the seed corpus of fuzz_common_event_run into the folder given as the first argument:
// common-event files whose events loop, compute, read and write databases and jump.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/lib/common_event_file_writer.h"

namespace {

EventCommand Cmd(std::vector<std::int32_t> args, std::uint8_t indent = 0, std::vector<std::string> strings = {})
{
    EventCommand command;
    command.args = std::move(args);
    command.indent = indent;
    command.strings = std::move(strings);
    return command;
}

CommonEventList Scripts()
{
    CommonEventList list(5);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].id = static_cast<std::int32_t>(i);
    }
    list[0].trigger = 0x21;  // auto-run while normal variable 0 = 0
    list[0].commands = {Cmd({170}), Cmd({121, 2000000, 2000000, 1, 0x08}, 1), Cmd({180, 1}, 1), Cmd({498}),
                        Cmd({0})};
    list[1].commands = {Cmd({121, 2000001, 7, 0, 0x0C | (3 << 12)}), Cmd({121, 2000001, 0, 0, 0x0C | (4 << 8)}),
                        Cmd({213}, 0, {"a"}), Cmd({171}), Cmd({212}, 0, {"a"}), Cmd({176}), Cmd({0})};
    list[2].commands = {Cmd({250, 0, 0, 0, 0x1000, 2000002}), Cmd({250, 0, 1, 1, 0x0012, 3000000}, 0, {"x"}),
                        Cmd({401, 0}), Cmd({402, 1}, 1), Cmd({173, -1, 0}), Cmd({0})};
    list[3].commands = {Cmd({213}, 0, {"\\v[0]"}), Cmd({212}, 0, {"\\v[0]"}), Cmd({172}), Cmd({174}), Cmd({0})};
    // Keys at once and waiting, on each device; special values of the hero, a missing event, a
    // map cell and the mouse, under every assignment, indirect and clamped.
    list[4].commands = {Cmd({123, 2000003, 0x71}),         Cmd({123, 2000003, 0x192}),
                        Cmd({123, 2000003, 0x280}),        Cmd({123, 2000003, 0x80}),
                        Cmd({124, 2000004, 0x1000, -2, 0}), Cmd({124, 2000004, 0x1311, 9999, 6}),
                        Cmd({124, 3, 0x20512, 2000000, 2000001}), Cmd({124, 2000004, 0x3801, 7, 0}),
                        Cmd({124, 2000004, 0x3400, 0, 0}), Cmd({124, 2000004, 0x2000, 2000000, 2000000}),
                        Cmd({0})};
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    const toolkit::DataFileSeeds plain = fuzz_support::PlainSeeds();
    return fuzz_support::WriteSeedCorpus(argc, argv, {
        toolkit::MakeCommonEventFile(Scripts(), plain),
        toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents(), plain),
    });
}
