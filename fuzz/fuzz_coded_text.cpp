// Fuzzes the coded-text drawer on the recording library: the input's first bytes give the
// origin, the rates, the typing count, the speed, the default size and the line mode, the rest is
// the coded text. Layout, drawing, measuring and typing must stay within the text and keep the
// typing count within 0 and 5,000,000, whatever the codes, origins and rates.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/engine/support/draw_call_recorder.h"
#include "engine/data/game_database.h"
#include "engine/game/windows/coded_text.h"
#include "fuzz/fuzz_support.h"

namespace {

// A database with 13 types whose type 12 holds `rows` records, each with the values -5, 128 and
// 300, beyond a byte's range at both ends; 0 rows gives an empty table.
GameDatabase ColourRows(int rows)
{
    GameDatabase database;
    database.types.resize(13);
    database.types[12].descriptors = {1000, 1001, 1002};
    database.types[12].records.assign(static_cast<std::size_t>(rows), DatabaseRecord{{-5, 128, 300}, {""}});
    return database;
}

double Rate(fuzz_support::Input& input)
{
    // A rate of 1, 0.5 or 2.5, or the input's 32-bit word taken as a float's bits, so NaN,
    // infinities and denormals also occur.
    switch (input.Small(4)) {
    case 0:
        return 1.0;
    case 1:
        return 0.5;
    case 2:
        return 2.5;
    default:
        return static_cast<double>(std::bit_cast<float>(input.Word()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    fuzz_support::Input input{data, size};
    const auto x = static_cast<std::int32_t>(input.Word());
    const auto y = static_cast<std::int32_t>(input.Word());
    const double rateX = Rate(input);
    // When Small(2) gives 0, both axes share one rate.
    const double rateY = input.Small(2) == 0 ? rateX : Rate(input);
    // Up to 5,999,999, so some starting counts lie above the 5,000,000 the frame loop demands;
    // drawing and revealing must bring them back into range.
    const auto shown = static_cast<double>(input.Word() % 6000000u);
    const auto speed = static_cast<std::int32_t>(input.Word());
    const std::uint8_t flags = input.Byte();
    const std::int32_t lineModeLength = input.Signed(40);
    const std::int32_t defaultSize = input.Signed(128);
    const std::int32_t frameFactor = 1 + input.Small(3);
    // The input's position may already be past the end when the leading bytes ran out; min leaves
    // `coded` empty then.
    const std::size_t at = std::min(input.at, size);
    const std::string coded(reinterpret_cast<const char*>(data) + at, size - at);

    static const GameDatabase rows14 = ColourRows(14);
    static const GameDatabase rows0 = ColourRows(0);
    DrawCallRecorder recorder;
    // Bits 0 to 6 of `flags` each switch one setting, so every combination comes from a single
    // byte.
    recorder.quiet = (flags & 1) != 0;
    recorder.fontLimit = (flags & 2) != 0 ? 5 : 40;
    TextFontCache cache(recorder.Calls());
    CodedTextSettings settings;
    settings.defaultFontSize = defaultSize;
    settings.defaultSpeed = speed;
    settings.frameFactor = frameFactor;
    settings.platformId = (flags & 4) != 0 ? 1 : 2;
    settings.narrowing = (flags & 8) != 0 ? 3 : 0;
    settings.systemDatabase = (flags & 16) != 0 ? &rows0 : &rows14;

    TextObject text(x, y, recorder.Calls());
    text.sourceText = coded;
    text.lineMode = (flags & 32) != 0 ? 1 : 0;
    text.lineModeLength = lineModeLength;
    text.showAll = (flags & 64) != 0 ? 1 : 0;
    PrepareTextObject(text);
    // With showAll set the prepared count stands; otherwise the fuzzed count replaces it.
    if (text.showAll == 0) {
        text.shownCount = shown;
    }
    // Three frames of drawing and revealing; the negated test also traps when the count is NaN.
    for (int frame = 0; frame < 3; ++frame) {
        DrawCodedText(text, cache, settings, true, rateX, rateY);
        RevealStep(text, frameFactor);
        if (!(text.shownCount >= 0.0 && text.shownCount <= 5000000.0)) {
            __builtin_trap();
        }
    }
    std::int32_t width = 0, height = 0;
    MeasureTextObject(text, cache, settings, &width, &height);
    // After measuring, the width must be non-negative, the text position inside the coded text and
    // the font cache within its own limit, or the target traps.
    if (width < 0 || text.position < 0 || static_cast<std::size_t>(text.position) > coded.size() ||
        cache.Count() > TextFontCache::kOwnFontLimit) {
        __builtin_trap();
    }
    return 0;
}
