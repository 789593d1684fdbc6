// Draws a 40-glyph Japanese message line as the engine does, one call per character (measure,
// then compose into the software image), with a size-16 smooth font onto a 640 x 480 32-bit
// software image, with the glyph cache warm and cold. Peers on the same glyphs: FreeType
// loading and rendering each glyph with a plain alpha blend into the same kind of buffer, and
// SDL2_ttf's blended render of the whole line. Reports glyphs per second; the ratios are the
// first benchmark's rate over each peer's.
//
// MessageWindow draws a message window's text as the game does: four lines of 20 Japanese
// characters with two colour codes, a size code and two ruby groups, shown whole, by the coded
// text drawer through the public library calls onto the headless display's back screen, at
// default sizes 12 and 20. Its peer, interleaved in the same process: SDL2_ttf's blended render
// of the same glyphs as runs (lines split at the colour and size codes, the ruby texts at size 9),
// each in black and in its colour, blitted onto a 640 x 480 32-bit surface. vs_peer is the
// peer's time over ours. The layout alone (drawing nothing) is timed against its 80 width calls.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/interleaved.h"
#include "engine/base/draw_calls.h"
#include "engine/data/game_database.h"
#include "engine/game/windows/coded_text.h"
#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/glyph_cache.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/text_drawing.h"
#include "platform/text/sjis_text.h"

namespace {

// Every benchmark credits kGlyphs glyphs per round through SetItemsProcessed, so each glyph list
// below is built from Line() and matches this count.
constexpr int kGlyphs = 40;
const char32_t kLine[] = U"今日はとても良い天気ですね。村の外れに古い塔があると聞きました。行ってみましょう！";

std::u32string Line()
{
    // substr caps the line at kGlyphs characters, which keeps the drawn glyph count equal to the
    // count credited per round; a shorter literal would be returned whole.
    return std::u32string(kLine).substr(0, kGlyphs);
}

// Encodes one code point as one, two or three UTF-8 bytes, which covers every character of kLine;
// for example U+3042 gives 0xE3, 0x80|0x01 = 0x81 and 0x80|0x02 = 0x82.
std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Asks fontconfig for its best match for the IPAGothic family with Japanese language and returns
// that file's path, or an empty string when no match or no file entry comes back; the two
// substitute steps fill in default pattern values before matching.
std::string FontFile()
{
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    FcChar8* name = nullptr;
    std::string file;
    // name points into the match pattern's storage, so it is copied into file before the pattern
    // is destroyed below.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
        file = reinterpret_cast<const char*>(name);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    return file;
}

// Process-wide engine setup shared by the software-image benchmark and MessageWindow: the font
// service and headless display are installed and reset before StartGraphicsSystem, and the size-16
// font is created only after it starts.
struct Library {
    FontHandle font = -1;
    std::vector<std::string> characters;  // Shift-JIS, one per glyph
    Library()
    {
        SetLogFileDisabled(true);
        InstallFontService(&platform::FreeTypeFontService());
        InstallDisplayOutput(&HeadlessDisplayOutput());
        ResetHeadlessDisplay();
        StartGraphicsSystem();
        font = CreateFontToHandleImpl(nullptr, 16, 4, 2, -1, -1, 0, -1, -1);
        for (const char32_t c : Line()) {
            // Each glyph goes UTF-32 to UTF-8 to Shift-JIS, so every entry holds exactly one
            // character's bytes for the per-character text calls.
            characters.push_back(platform::SjisLiteral(Utf8Of(c)));
        }
    }
};

// Function-local static, so the graphics system is started and the font created once, on first
// use, whichever benchmark runs first.
Library& TheLibrary()
{
    static Library library;
    return library;
}

// The measure call mirrors the engine's per-character sequence; only the draw call's return value
// moves the pen, so glyphs sit side by side on row 100, clipped to clip.
void DrawLine(const Library& library, MEMIMG& target, const Rect& clip)
{
    int x = 0;
    for (const std::string& character : library.characters) {
        int size[2];
        ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, character.c_str(), 0xFFFFFF, nullptr, nullptr, 0,
                          library.font, 0, -1, 0, size);
        x += ProcessCachedText(kTextDraw, x, 100, 0, 1.0, 1.0, character.c_str(), 0xFFFFFF, &target, &clip, 1,
                               library.font, 0, -1, 0, nullptr);
    }
}

void BM_SoftwareTextRoad(benchmark::State& state, bool cold)
{
    Library& library = TheLibrary();
    // ResetGlyphCache needs the font's record, so a missing record skips the benchmark before
    // anything is timed.
    FontRecord* record = LookupFont(library.font);
    if (record == nullptr) {
        state.SkipWithError("no font");
        return;
    }
    MEMIMG target;
    SetupMemImg(&target, 640, 480, -1, 0, kLayoutXrgb8888, 0, 0, 0);
    const Rect clip{0, 0, 640, 480};
    // This untimed draw fills the glyph cache, so the warm case's first timed round already hits
    // it.
    DrawLine(library, target, clip);
    for (auto _ : state) {
        if (cold) {
            // Emptying the cache each round makes every glyph rasterise again, which is what
            // separates cold from warm.
            ResetGlyphCache(record);
        }
        DrawLine(library, target, clip);
        // Keeps the writes into target from being treated as dead stores.
        benchmark::ClobberMemory();
    }
    // 40 glyphs per round, so the reported rate is glyphs per second.
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK_CAPTURE(BM_SoftwareTextRoad, warm, false);
BENCHMARK_CAPTURE(BM_SoftwareTextRoad, cold, true);

// Each round loads and renders every glyph anew, with no cache, and blends white over the same 640
// x 480 buffer.
void BM_FreeTypeRenderAndBlend(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, FontFile().c_str(), 0, &face) != 0) {
        state.SkipWithError("no FreeType face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, 16);
    std::vector<std::uint32_t> target(640 * 480);
    const std::u32string line = Line();
    for (auto _ : state) {
        int pen = 0;
        for (const char32_t c : line) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot glyph = face->glyph;
            for (unsigned y = 0; y < glyph->bitmap.rows; ++y) {
                // Places the glyph relative to a baseline at row 114; for example, with bitmap_top
                // 12 the bitmap's first row lands on row 102.
                const int ty = 100 + 14 - glyph->bitmap_top + static_cast<int>(y);
                for (unsigned x = 0; x < glyph->bitmap.width; ++x) {
                    const int tx = pen + glyph->bitmap_left + static_cast<int>(x);
                    // Pixels outside the 640 x 480 buffer are dropped instead of written.
                    if (tx < 0 || tx >= 640 || ty < 0 || ty >= 480) {
                        continue;
                    }
                    const std::uint32_t a = glyph->bitmap.buffer[y * glyph->bitmap.pitch + x];
                    std::uint32_t& d = target[static_cast<std::size_t>(ty) * 640 + tx];
                    std::uint32_t out = 0;
                    // Blends white over each of the low three bytes using the coverage a: a 255
                    // gives 255, a 0 keeps dc, and a 128 over 0 gives 32640 / 255 = 128; the top
                    // byte comes out 0.
                    for (int shift = 0; shift < 24; shift += 8) {
                        const std::uint32_t dc = (d >> shift) & 0xFF;
                        out |= ((0xFF * a + dc * (255 - a)) / 255) << shift;
                    }
                    d = out;
                }
            }
            // advance.x is 26.6 fixed point, so shifting by 6 gives whole pixels, for example 1024
            // becomes 16.
            pen += static_cast<int>(glyph->advance.x >> 6);
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderAndBlend);

// Each round renders the whole 40-glyph line into a newly created surface and frees it, so
// allocation is part of the timed cost.
void BM_Sdl2TtfBlendedLine(benchmark::State& state)
{
    if (TTF_Init() != 0) {
        state.SkipWithError("no SDL2_ttf");
        return;
    }
    TTF_Font* font = TTF_OpenFont(FontFile().c_str(), 16);
    if (font == nullptr) {
        state.SkipWithError("no SDL2_ttf font");
        return;
    }
    std::string utf8;
    for (const char32_t c : Line()) {
        utf8 += Utf8Of(c);
    }
    const SDL_Color white{255, 255, 255, 255};
    for (auto _ : state) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    TTF_CloseFont(font);
    TTF_Quit();
}
BENCHMARK(BM_Sdl2TtfBlendedLine);


// One run of the message: its text, the colour row, the size step (0, or +4 after the size
// code) and its ruby, if any (the whole run is the ruby's base then).
struct MessageRun {
    // Shift-JIS conversion happens later, so text and ruby are UTF-8 literals here.
    const char* text;
    // Index into kRowColours; also the byte written after the colour code, except row 0.
    int colourRow;
    // Added to the default size; only the last run of the fourth line uses it.
    int sizeStep;
    const char* ruby;
};

// Four lines of 20 characters.
const std::vector<std::vector<MessageRun>>& MessageLines()
{
    static const std::vector<std::vector<MessageRun>> lines = {
        {{"今日は", 0, 0, nullptr}, {"とても良い天気", 2, 0, nullptr}, {"ですね。村の外れに古", 0, 0, nullptr}},
        {{"い", 0, 0, nullptr}, {"塔", 0, 0, "とう"}, {"があると聞きました。行ってみましょ", 0, 0, nullptr}},
        {{"道は険しいけれど、きっと大丈夫です。さあ", 0, 0, nullptr}},
        {{"出発しましょう、", 0, 0, nullptr}, {"勇者", 0, 0, "ゆうしゃ"}, {"さま。準備は", 0, 0, nullptr},
         {"いいです", 0, 4, nullptr}},
    };
    return lines;
}

// Row r is the colour for colour code r; TtfMessage uses row 13 for the ruby text, and
// MessageColours turns all 14 rows into database records.
const int kRowColours[14][3] = {{255, 255, 255}, {255, 80, 80}, {255, 230, 120}, {200, 200, 200},
                                {200, 200, 200}, {200, 200, 200}, {200, 200, 200}, {200, 200, 200},
                                {200, 200, 200}, {200, 200, 200}, {200, 200, 200}, {200, 200, 200},
                                {200, 200, 200}, {160, 220, 255}};

// The coded form of the message for default size `size`.
std::string CodedMessage(int size)
{
    std::string coded;
    for (const std::vector<MessageRun>& line : MessageLines()) {
        // A newline goes between lines, never after the last one.
        if (!coded.empty()) coded += '\n';
        // Both trackers reset at each line, so codes are emitted only where a run differs from the
        // line's default colour and size.
        int row = 0, step = 0;
        for (const MessageRun& run : line) {
            if (run.colourRow != row) {
                coded += std::string("\x01\x02") + static_cast<char>(run.colourRow == 0 ? 0xFF : run.colourRow);
                row = run.colourRow;
            }
            if (run.sizeStep != step) {
                // The size byte is absolute, the default plus the step: 16 when the default is 12,
                // 24 when it is 20.
                coded += std::string("\x01\x03") + static_cast<char>(size + run.sizeStep);
                step = run.sizeStep;
            }
            if (run.ruby != nullptr) {
                // A ruby group is 0x01 0x09, the base, a comma, the ruby and a closing bracket,
                // all in Shift-JIS.
                coded += "\x01\x09" + platform::SjisLiteral(run.text) + "," + platform::SjisLiteral(run.ruby) + "]";
            } else {
                coded += platform::SjisLiteral(run.text);
            }
        }
    }
    return coded;
}

// Type index 12 receives one record per kRowColours row, each holding that row's three components;
// EngineMessage hands the result to the drawer through settings.systemDatabase.
GameDatabase MessageColours()
{
    GameDatabase database;
    database.types.resize(13);
    database.types[12].descriptors = {1000, 1001, 1002};
    database.types[12].records.clear();
    for (const auto& colour : kRowColours) {
        database.types[12].records.push_back(DatabaseRecord{{colour[0], colour[1], colour[2]}, {""}});
    }
    return database;
}

// The engine's side: the drawer on the library through the call table.
struct EngineMessage {
    // settings.systemDatabase points at this member, so a copied EngineMessage would still refer
    // to the original's colours.
    GameDatabase colours = MessageColours();
    TextFontCache cache{LibraryDrawCalls()};
    CodedTextSettings settings;
    TextObject text;
    std::vector<std::string> characters;  // every base character, Shift-JIS, for the width calls

    explicit EngineMessage(int size)
    {
        settings.defaultFontSize = size;
        settings.systemDatabase = &colours;
        text.x = 16;
        text.y = 340;
        text.showAll = 1;
        text.sourceText = CodedMessage(size);
        // This untimed draw goes through the font cache and lays out the text before any timing
        // starts.
        DrawCodedText(text, cache, settings, true, 1.0, 1.0);
        for (const std::vector<MessageRun>& line : MessageLines()) {
            for (const MessageRun& run : line) {
                // Only base texts are collected, leaving out the ruby: 4 lines of 20 give the 80
                // width calls.
                for (const char32_t c : Utf32(run.text)) characters.push_back(platform::SjisLiteral(Utf8Of(c)));
            }
        }
    }

    // Decodes UTF-8: the lead byte decides how many continuation bytes follow, and a NUL ends
    // decoding even mid-sequence; for 0xE3 0x81 0x82, c becomes 0x3, then 0xC1, then 0x3042.
    static std::u32string Utf32(const char* utf8)
    {
        std::u32string out;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
            char32_t c = *p;
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            c &= extra == 0 ? 0x7F : (0x3F >> extra);
            ++p;
            for (; extra > 0 && *p != 0; --extra, ++p) c = (c << 6) | (*p & 0x3F);
            out += c;
        }
        return out;
    }

    // Draw and Layout differ only in the fourth argument, true to draw, false to lay out without
    // drawing.
    void Draw() { DrawCodedText(text, cache, settings, true, 1.0, 1.0); }
    void Layout() { DrawCodedText(text, cache, settings, false, 1.0, 1.0); }
    // The baseline the layout is timed against: one width call per base character with the
    // default-size font, summed so the calls cannot be optimised away.
    void Widths()
    {
        const FontHandle font = cache.Font(0, settings.defaultFontSize);
        int total = 0;
        for (const std::string& c : characters) total += GetTextWidthWithFont(c.c_str(), static_cast<int>(c.size()), font, 0);
        benchmark::DoNotOptimize(total);
    }
};

// The peer: SDL2_ttf's blended runs blitted onto a 32-bit surface.
struct TtfMessage {
    // One blended render: a font, its text and colour, and the top-left point where it is blitted.
    struct Run {
        TTF_Font* font;
        std::string text;
        SDL_Color colour;
        int x, y;
    };
    std::vector<TTF_Font*> fonts;
    std::vector<Run> runs;
    SDL_Surface* screen = nullptr;

    explicit TtfMessage(int size)
    {
        const std::string file = FontFile();
        // Three sizes: the default, the +4 size for the sized run, and 9 for ruby.
        TTF_Font* base = TTF_OpenFont(file.c_str(), size);
        TTF_Font* larger = TTF_OpenFont(file.c_str(), size + 4);
        TTF_Font* ruby = TTF_OpenFont(file.c_str(), 9);
        fonts = {base, larger, ruby};
        screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        int y = 340;
        for (const std::vector<MessageRun>& line : MessageLines()) {
            int x = 16;
            for (const MessageRun& run : line) {
                TTF_Font* font = run.sizeStep != 0 ? larger : base;
                const int* c = kRowColours[run.colourRow];
                const SDL_Color colour{static_cast<Uint8>(c[0]), static_cast<Uint8>(c[1]), static_cast<Uint8>(c[2]), 255};
                // Default-size runs start 4 pixels below the line's top, where the +4 run starts;
                // on the first line at size 12 the top is 344.
                const int top = y + (run.sizeStep != 0 ? 0 : 4);
                runs.push_back({font, run.text, colour, x, top});
                int w = 0, h = 0;
                TTF_SizeUTF8(font, run.text, &w, &h);
                if (run.ruby != nullptr) {
                    int rw = 0;
                    // Only the ruby width is used; it centres the ruby over its base and sets it 9
                    // pixels above the base's top, for example base width 24 and ruby width 28 put
                    // it at x - 2.
                    TTF_SizeUTF8(ruby, run.ruby, &rw, &h);
                    const int* r = kRowColours[13];
                    runs.push_back({ruby, run.ruby, SDL_Color{static_cast<Uint8>(r[0]), static_cast<Uint8>(r[1]),
                                                              static_cast<Uint8>(r[2]), 255},
                                    x + (w - rw) / 2, top - 9});
                }
                // The pen advances by the base width only, so ruby never widens a line.
                x += w;
            }
            // The line pitch is the size plus 12: lines start at 340, 364, 388 and 412 for size
            // 12.
            y += size + 4 + 8;
        }
    }
    ~TtfMessage()
    {
        for (TTF_Font* font : fonts) TTF_CloseFont(font);
        SDL_FreeSurface(screen);
    }

    void Draw()
    {
        const SDL_Color black{0, 0, 0, 255};
        for (const Run& run : runs) {
            // Each run is rendered twice, black offset by one pixel right and down first, then its
            // colour at its own point over it.
            for (int pass = 0; pass < 2; ++pass) {
                SDL_Surface* surface = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), pass == 0 ? black : run.colour);
                SDL_Rect at{run.x + 1 - pass, run.y + 1 - pass, 0, 0};
                SDL_BlitSurface(surface, nullptr, screen, &at);
                SDL_FreeSurface(surface);
            }
        }
    }
};

// The inner scope destroys the peers, closing their fonts, before TTF_Quit.
void MessageWindow(benchmark::State& state)
{
    TheLibrary();
    if (TTF_Init() != 0) {
        state.SkipWithError("no SDL2_ttf");
        return;
    }
    // Every engine draw in this benchmark goes to the headless display's back screen.
    SetDrawTarget(kBackScreen);
    {
        EngineMessage small(12), large(20);
        TtfMessage smallPeer(12), largePeer(20);
        // The counters below read seconds by position, so this order must match: the two size-12
        // draws, the two size-20 draws, layout, widths.
        const std::vector<std::function<void()>> candidates = {
            [&] { small.Draw(); }, [&] { smallPeer.Draw(); }, [&] { large.Draw(); },
            [&] { largePeer.Draw(); }, [&] { small.Layout(); }, [&] { small.Widths(); },
        };
        std::vector<double> seconds;
        // The single iteration runs all candidates in one interleaved measurement; seconds[i] is
        // the time taken for candidates[i].
        for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
        state.counters["size12_us"] = seconds[0] * 1e6;
        state.counters["size12_ttf_us"] = seconds[1] * 1e6;
        // The peer's time over ours, so 200 µs against 100 µs reads 2, meaning ours is twice as
        // fast.
        state.counters["size12_vs_peer"] = seconds[1] / seconds[0];
        state.counters["size20_us"] = seconds[2] * 1e6;
        state.counters["size20_ttf_us"] = seconds[3] * 1e6;
        state.counters["size20_vs_peer"] = seconds[3] / seconds[2];
        state.counters["layout_us"] = seconds[4] * 1e6;
        state.counters["widths_us"] = seconds[5] * 1e6;
        state.counters["layout_vs_widths"] = seconds[4] / seconds[5];
    }
    TTF_Quit();
}
// One iteration only: the timing is done inside, and the counters carry the results.
BENCHMARK(MessageWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
