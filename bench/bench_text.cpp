// Draws a 40-glyph Japanese message line as the engine does, one call per character (measure,
// then compose into the software image), with a size-16 smooth font onto a 640 x 480 32-bit
// software image, with the glyph cache warm and cold. Peers on the same glyphs: FreeType
// loading and rendering each glyph with a plain alpha blend into the same kind of buffer, and
// SDL2_ttf's blended render of the whole line. Reports glyphs per second; the ratios are the
// first benchmark's rate over each peer's.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>
#include <vector>

#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/glyph_cache.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/text_drawing.h"
#include "platform/text/sjis_text.h"

namespace {

constexpr int kGlyphs = 40;
const char32_t kLine[] = U"今日はとても良い天気ですね。村の外れに古い塔があると聞きました。行ってみましょう！";

std::u32string Line()
{
    return std::u32string(kLine).substr(0, kGlyphs);
}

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
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
        file = reinterpret_cast<const char*>(name);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    return file;
}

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
            characters.push_back(platform::SjisLiteral(Utf8Of(c)));
        }
    }
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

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
    FontRecord* record = LookupFont(library.font);
    if (record == nullptr) {
        state.SkipWithError("no font");
        return;
    }
    MEMIMG target;
    SetupMemImg(&target, 640, 480, -1, 0, kLayoutXrgb8888, 0, 0, 0);
    const Rect clip{0, 0, 640, 480};
    DrawLine(library, target, clip);
    for (auto _ : state) {
        if (cold) {
            ResetGlyphCache(record);
        }
        DrawLine(library, target, clip);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK_CAPTURE(BM_SoftwareTextRoad, warm, false);
BENCHMARK_CAPTURE(BM_SoftwareTextRoad, cold, true);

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
                const int ty = 100 + 14 - glyph->bitmap_top + static_cast<int>(y);
                for (unsigned x = 0; x < glyph->bitmap.width; ++x) {
                    const int tx = pen + glyph->bitmap_left + static_cast<int>(x);
                    if (tx < 0 || tx >= 640 || ty < 0 || ty >= 480) {
                        continue;
                    }
                    const std::uint32_t a = glyph->bitmap.buffer[y * glyph->bitmap.pitch + x];
                    std::uint32_t& d = target[static_cast<std::size_t>(ty) * 640 + tx];
                    std::uint32_t out = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const std::uint32_t dc = (d >> shift) & 0xFF;
                        out |= ((0xFF * a + dc * (255 - a)) / 255) << shift;
                    }
                    d = out;
                }
            }
            pen += static_cast<int>(glyph->advance.x >> 6);
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderAndBlend);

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

}  // namespace

BENCHMARK_MAIN();
