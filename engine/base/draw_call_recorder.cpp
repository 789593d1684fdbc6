// The recording stand-in for the library's draw calls.
#include "engine/base/draw_call_recorder.h"

#include <cstdio>
#include <utility>

#include "engine/base/system_services.h"

namespace {

// Each table entry gets the recorder back from the context pointer that the constructor stored.
DrawCallRecorder& Self(void* context)
{
    return *static_cast<DrawCallRecorder*>(context);
}

std::string Format(const char* format, auto... values)
{
    char line[256];
    // snprintf cuts a line longer than the 255 characters the buffer holds.
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// Printable ASCII as it is, every other byte as \xHH.
std::string BytesText(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // A backslash is written as an escape too, so every backslash in the output starts an
        // escape.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            out += Format("\\x%02X", byte);
        }
    }
    return out;
}

}  // namespace

DrawCallRecorder::DrawCallRecorder()
{
    // The table's context is this object, so the recorder must stay where it is while the table is
    // in use. It can be neither copied nor assigned.
    calls_.context = this;
    calls_.setBlendMode = [](void* c, int mode, int parameter) {
        DrawCallRecorder& r = Self(c);
        r.blendMode = mode;
        // The parameter is clamped to 0..255 in the kept state, but the line shows the value that
        // was asked. A call of blend 2 300 stores 255 and writes "blend 2 300".
        r.blendParameter = parameter < 0 ? 0 : parameter > 255 ? 255 : parameter;
        r.Write(Format("blend %d %d", mode, parameter));
        return 0;
    };
    calls_.setBrightColour = [](void* c, int red, int green, int blue) {
        DrawCallRecorder& r = Self(c);
        const auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
        r.brightRed = clamp(red);
        r.brightGreen = clamp(green);
        r.brightBlue = clamp(blue);
        r.Write(Format("bright %d %d %d", red, green, blue));
        return 0;
    };
    // Colour lookups only pack the channels. They write no line and count no draw.
    calls_.nearestColour = [](void*, int red, int green, int blue) { return Colour(red, green, blue); };
    calls_.renderBox = [](void* c, int x1, int y1, int x2, int y2, ColorValue colour, int fill) {
        DrawCallRecorder& r = Self(c);
        ++r.drawCount;
        r.Write(Format("box %d %d %d %d %s %d", x1, y1, x2, y2, ColourText(colour).c_str(), fill));
        return 0;
    };
    calls_.renderGraphic = [](void* c, int x, int y, GraphicHandle graphic, int transparent) {
        DrawCallRecorder& r = Self(c);
        ++r.drawCount;
        r.Write(Format("graphic %d %d %d %d", x, y, graphic, transparent));
        return 0;
    };
    calls_.renderGraphicStretched = [](void* c, int x1, int y1, int x2, int y2, GraphicHandle graphic,
                                       int transparent) {
        DrawCallRecorder& r = Self(c);
        ++r.drawCount;
        r.Write(Format("stretched %d %d %d %d %d %d", x1, y1, x2, y2, graphic, transparent));
        return 0;
    };
    calls_.renderGraphicRotated = [](void* c, int x, int y, double scale, double angle, GraphicHandle graphic,
                                     int transparent, int turn) {
        DrawCallRecorder& r = Self(c);
        ++r.drawCount;
        r.Write(Format("rotated %d %d %g %g %d %d %d", x, y, scale, angle, graphic, transparent, turn));
        return 0;
    };
    calls_.renderGraphicWithBlendGraphic = [](void* c, int x, int y, GraphicHandle graphic, int transparent,
                                              GraphicHandle blendGraphic, int border, int range) {
        DrawCallRecorder& r = Self(c);
        ++r.drawCount;
        r.Write(Format("ruled %d %d %d %d %d %d %d", x, y, graphic, transparent, blendGraphic, border, range));
        return 0;
    };
    calls_.initFontSystem = [](void* c) {
        DrawCallRecorder& r = Self(c);
        r.Write("init fonts");
        for (std::size_t i = 0; i < r.fonts.size(); ++i) {
            // Every font made so far is lost, so each owner's lost flag is set to 1. Fonts that
            // are already dead are skipped.
            r.LoseFont(kFontKind | static_cast<FontHandle>(i));
        }
        return 0;
    };
    calls_.createFont = [](void* c, const char* face, int size, int thickness, int fontType) -> FontHandle {
        DrawCallRecorder& r = Self(c);
        const std::string name = face != nullptr ? face : "";
        // A font is refused when its face matches a non-empty refused face, or when the live fonts
        // already reach the limit. A refused font still writes its line, ending "-> -1".
        const bool refused = (!r.refusedFace.empty() && name == r.refusedFace) || r.LiveFontCount() >= r.fontLimit;
        FontHandle handle = -1;
        if (!refused) {
            // Indexes are never reused, because dead fonts keep their entries. The third font made
            // gets 0x20000002, and the line shows only the low 16 bits: "-> 2".
            handle = kFontKind | static_cast<FontHandle>(r.fonts.size());
            r.fonts.push_back(Font{name, size, thickness, fontType, true, nullptr});
        }
        r.Write(Format("font %d %d %d ", size, thickness, fontType) + BytesText(name.c_str()) +
                Format(" -> %d", handle == -1 ? -1 : handle & 0xFFFF));
        return handle;
    };
    calls_.deleteFont = [](void* c, FontHandle font) {
        DrawCallRecorder& r = Self(c);
        // An unknown or already deleted handle returns -1 and writes no line.
        if (r.FindLive(font) == nullptr) {
            return -1;
        }
        r.Write(Format("delete font %d", font & 0xFFFF));
        r.LoseFont(font);
        return 0;
    };
    calls_.setFontLostFlag = [](void* c, FontHandle font, int* lostFlag) {
        Font* record = Self(c).FindLive(font);
        if (record == nullptr) {
            return -1;
        }
        record->lostFlag = lostFlag;
        // Attaching a flag resets it to 0. LoseFont later sets it to 1.
        if (lostFlag != nullptr) {
            *lostFlag = 0;
        }
        return 0;
    };
    calls_.fontSize = [](void* c, FontHandle font) {
        const Font* record = Self(c).FindLive(font);
        return record != nullptr ? record->size : -1;
    };
    calls_.setDefaultFontType = [](void* c, int fontType) {
        DrawCallRecorder& r = Self(c);
        r.defaultFontType = fontType;
        r.Write(Format("default font type %d", fontType));
        return 0;
    };
    calls_.setDefaultFontThickness = [](void* c, int thickness) {
        DrawCallRecorder& r = Self(c);
        r.defaultFontThickness = thickness;
        r.Write(Format("default font thickness %d", thickness));
        return 0;
    };
    calls_.renderText = [](void* c, int x, int y, const char* text, ColorValue colour, FontHandle font,
                           ColorValue edge) {
        DrawCallRecorder& r = Self(c);
        const Font* record = r.FindLive(font);
        // Text in a dead or unknown font fails without being counted as a draw.
        if (record == nullptr) {
            return -1;
        }
        ++r.drawCount;
        // While quiet, the line is not even built, so no string is allocated. The draw is still
        // counted.
        if (!r.quiet) {
            r.Write(Format("text %d %d '", x, y) + BytesText(text) + "' " + ColourText(colour) +
                    Format(" %d/%d", record->size, record->type) + (edge != 0 ? " edge " + ColourText(edge) : std::string()));
        }
        return 0;
    };
    calls_.renderScaledText = [](void* c, int x, int y, double rateX, double rateY, const char* text,
                                 ColorValue colour, FontHandle font, ColorValue edge) {
        DrawCallRecorder& r = Self(c);
        const Font* record = r.FindLive(font);
        if (record == nullptr) {
            return -1;
        }
        ++r.drawCount;
        if (!r.quiet) {
            r.Write(Format("scaled %d %d %g %g '", x, y, rateX, rateY) + BytesText(text) + "' " +
                    ColourText(colour) + Format(" %d/%d", record->size, record->type) +
                    (edge != 0 ? " edge " + ColourText(edge) : std::string()));
        }
        return 0;
    };
    calls_.textWidth = [](void* c, const char* text, int length, FontHandle font) {
        const Font* record = Self(c).FindLive(font);
        return record != nullptr ? FixedWidth(text, length, record->size) : -1;
    };
}

void DrawCallRecorder::Write(std::string line)
{
    if (!quiet) {
        lines.push_back(std::move(line));
    }
}

DrawCallRecorder::Font* DrawCallRecorder::FindLive(FontHandle font)
{
    // A handle is accepted only if it is non-negative and its bits above the low 16 equal
    // kFontKind exactly. Handles of any other kind are rejected. For example, 0x20000005 names
    // index 5.
    if (font < 0 || (font & ~0xFFFF) != kFontKind) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(font & 0xFFFF);
    return index < fonts.size() && fonts[index].alive ? &fonts[index] : nullptr;
}

const DrawCallRecorder::Font* DrawCallRecorder::LiveFont(FontHandle font) const
{
    // FindLive changes nothing, so casting away const here only lets the one lookup serve both
    // uses.
    return const_cast<DrawCallRecorder*>(this)->FindLive(font);
}

int DrawCallRecorder::LiveFontCount() const
{
    int count = 0;
    for (const Font& font : fonts) {
        count += font.alive ? 1 : 0;
    }
    return count;
}

void DrawCallRecorder::LoseFont(FontHandle font)
{
    Font* record = FindLive(font);
    if (record == nullptr) {
        return;
    }
    // Once a font is dead, every later lookup of its handle fails.
    record->alive = false;
    if (record->lostFlag != nullptr) {
        *record->lostFlag = 1;
    }
    // The flag is dropped after it is set, so the owner's pointer is never written again.
    record->lostFlag = nullptr;
}

std::vector<std::string> DrawCallRecorder::LinesStartingWith(const std::string& prefix, std::size_t first) const
{
    std::vector<std::string> out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        // A line shorter than the prefix compares unequal. A `first` at or beyond the number of
        // lines gives an empty list.
        if (lines[i].compare(0, prefix.size(), prefix) == 0) {
            out.push_back(lines[i]);
        }
    }
    return out;
}

int DrawCallRecorder::FixedWidth(const char* text, int length, int size)
{
    if (text == nullptr || length <= 0) {
        return 0;
    }
    std::size_t bytes = 0;
    // `length` bounds the bytes scanned, and a zero byte ends the text sooner.
    while (bytes < static_cast<std::size_t>(length) && text[bytes] != '\0') {
        ++bytes;
    }
    const std::string_view view(text, bytes);
    int width = 0;
    for (const system_services::SjisChar c : system_services::SjisChars(view)) {
        // At size 12, "A" followed by one double-byte character measures 6 + 12 = 18.
        width += c.IsDoubleByte() ? size : size / 2;
    }
    return width;
}

ColorValue DrawCallRecorder::Colour(int red, int green, int blue)
{
    // Only the low eight bits of each channel are kept, so a red of 256 packs as 0.
    return static_cast<ColorValue>((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}

std::string DrawCallRecorder::ColourText(ColorValue colour)
{
    // Only the low 24 bits, the packed RGB, are shown, for example "#FF0000".
    return Format("#%06X", static_cast<unsigned>(colour) & 0xFFFFFFu);
}
