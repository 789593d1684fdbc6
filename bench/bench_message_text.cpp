// Expands message texts as the message window and string pictures do every time a text
// changes: a typical message with value and display codes, the bounded worst cases of a
// string variable that holds its own code, long texts of display codes, and hostile saves and
// texts whose cost must stay linear in their length. Reports texts per second and bytes
// produced.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/data/message_text.h"

namespace {

class MapSource : public MessageTextSource {
public:
    std::map<std::int32_t, std::string> strings;
    std::int32_t GetVariable(std::int32_t id) override { return id % 1000; }
    std::string GetStringVariable(std::int32_t id) override
    {
        auto found = strings.find(id);
        return found == strings.end() ? std::string("<<ERROR>>") : found->second;
    }
    void SetVariable(std::int32_t, std::int32_t) override {}
    void ShowErrorBox(const std::string&, const std::string&) override {}
};

void Expand(benchmark::State& state, const std::string& text, MapSource& source)
{
    std::size_t produced = 0;
    for (auto _ : state) {
        std::string expanded = ExpandMessageText(text, 3, 4, source);
        produced += expanded.size();
        benchmark::DoNotOptimize(expanded);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(produced));
}

void TypicalMessage(benchmark::State& state)
{
    MapSource source;
    source.strings[3000002] = "Alice";
    const std::string text =
        "@3\r\n\\c[2]\\s[2]\\c[0] found \\v[12] gold and \\udb[1:4:0]!\r\n"
        "\\f[18]The door\\sp[60]...\\sp[0] opens.\\. \\E(bold)\\N \\r[ab,cd] \\\\ done\\^";
    Expand(state, text, source);
}
BENCHMARK(TypicalMessage);

void SelfReferenceDoubling(benchmark::State& state)
{
    MapSource source;
    source.strings[3000000] = "\\s[0]\\s[0]";
    Expand(state, "\\s[0]", source);
}
BENCHMARK(SelfReferenceDoubling)->Unit(benchmark::kMillisecond);

void SelfReferenceGrowingAtTheFront(benchmark::State& state)
{
    // Each substitution puts a long value before the rest, so every one moves the whole text:
    // the case where the substitution and length bounds meet.
    MapSource source;
    source.strings[3000000] = "\\s[0]" + std::string(static_cast<std::size_t>(state.range(0)), 'x');
    Expand(state, "\\s[0]", source);
}
BENCHMARK(SelfReferenceGrowingAtTheFront)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void LongTextOfDisplayCodes(benchmark::State& state)
{
    // A message of the length a data file may hold, all colour codes, closed or not: the
    // expansion must stay linear in the text's length.
    MapSource source;
    const std::string code = state.range(1) != 0 ? "\\c[1]" : "\\c[1";
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) {
        text += code;
    }
    Expand(state, text, source);
}
BENCHMARK(LongTextOfDisplayCodes)
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);

void ValueCodesBehindALongResult(benchmark::State& state)
{
    // A five-byte message over a saved string of 4000 codes whose values are runs of
    // backslashes: every code is found behind all that the codes before it gave, so a search
    // that went back to the text's start would cost the square of the result's length.
    MapSource source;
    std::string saved;
    for (int i = 0; i < 4000; ++i) {
        saved += "\\s[1]";
    }
    source.strings[3000000] = saved;
    source.strings[3000001] = std::string(static_cast<std::size_t>(state.range(0)), '\\');
    Expand(state, "\\s[0]", source);
}
BENCHMARK(ValueCodesBehindALongResult)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);

void SpeedCodesThatSpellThemselves(benchmark::State& state)
{
    // Speed codes without their "]" whose number (0x5C73) spells "\\s" again in front of the
    // "p[" left behind: each is coded and reported once where it stands.
    MapSource source;
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) {
        text += "\\sp[23667";
    }
    Expand(state, text, source);
}
BENCHMARK(SpeedCodesThatSpellThemselves)->Arg(16384)->Arg(131072)->Unit(benchmark::kMillisecond);

void DoublingStringsOfSpeedCodes(benchmark::State& state)
{
    // A short message over string variables that each hold the next one twice, down to a speed
    // code that spells itself: the value codes stop at their bound and the display codes meet
    // the thousands of codes left.
    MapSource source;
    constexpr int kLevels = 11;
    for (int level = 0; level < kLevels; ++level) {
        const std::string next = "\\s[" + std::to_string(level + 1) + "]";
        source.strings[3000000 + level] = next + next;
    }
    source.strings[3000000 + kLevels] = "\\sp[23667";
    Expand(state, "\\s[0]", source);
}
BENCHMARK(DoublingStringsOfSpeedCodes)->Unit(benchmark::kMillisecond);

void DatabaseCodesBeforeALongTail(benchmark::State& state)
{
    // A short message over a saved common-event string (expanded before the database codes) of
    // system-database codes ahead of a long tail that holds none of the user or changeable
    // openings: after each replacement only the new bytes may hold one, so the tail must not be
    // searched again per code.
    MapSource source;
    std::string saved;
    for (int i = 0; i < 4000; ++i) {
        saved += "\\sdb[0:0:0]";
    }
    saved += std::string(static_cast<std::size_t>(state.range(0)), 'u');
    source.strings[1600000 + 4 * 10 + 5] = saved;  // common-event self string 5 of event 4
    source.strings[1300000000] = "ok";
    Expand(state, "\\cself[5]", source);
}
BENCHMARK(DatabaseCodesBeforeALongTail)->Arg(100000)->Arg(800000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
