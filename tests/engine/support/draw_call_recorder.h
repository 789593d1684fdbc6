// A stand-in for the library behind the draw-call table, for the drawing tests and the fuzz
// targets: it writes every state change, draw and font change as one line, keeps the blend mode
// and bright colour in force, and measures text with a fixed-width font (a single-byte
// character half the font's size wide, a double-byte one the font's size). One recorder is
// active at a time: the last one made.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/draw_calls.h"
#include "engine/base/system_services.h"

class DrawCallRecorder {
public:
    static constexpr FontHandle kFontKind = 0x20000000;

    struct Font {
        std::string face;
        int size = 0, thickness = 0, type = 0;
        bool alive = false;
        int* lostFlag = nullptr;
    };

    DrawCallRecorder() : previous_(active_) { active_ = this; }
    ~DrawCallRecorder() { active_ = previous_; }
    DrawCallRecorder(const DrawCallRecorder&) = delete;
    DrawCallRecorder& operator=(const DrawCallRecorder&) = delete;

    // The table whose calls land in the active recorder.
    const DrawCalls& Calls() const { return kCalls; }

    // What was called, one line per call ("blend 2 255", "box 0 0 640 480 #FF0000 1",
    // "text 11 21 'A' #000000 12/2" with the font's size and type, ...); widths and font sizes
    // asked are not written.
    std::vector<std::string> lines;
    // While quiet, nothing is written (a test that counts allocations); draws are still counted.
    bool quiet = false;
    int drawCount = 0;

    // The draw state in force.
    int blendMode = 0, blendParameter = 255;
    int brightRed = 255, brightGreen = 255, brightBlue = 255;
    int defaultFontType = 0, defaultFontThickness = 6;

    // Every font ever made; a handle is kFontKind | its index here.
    std::vector<Font> fonts;
    // Fonts alive at once past which a creation fails, as the library's table does.
    int fontLimit = 40;
    // A face the font service refuses: creating a font of it fails.
    std::string refusedFace;

    // The font behind a handle while it lives, else null.
    const Font* LiveFont(FontHandle font) const { return const_cast<DrawCallRecorder*>(this)->FindLive(font); }
    int LiveFontCount() const
    {
        int count = 0;
        for (const Font& font : fonts) count += font.alive ? 1 : 0;
        return count;
    }
    // Deletes a font as another holder or a lost device would, setting its owner's flag.
    void LoseFont(FontHandle font)
    {
        Font* record = FindLive(font);
        if (record == nullptr) return;
        record->alive = false;
        if (record->lostFlag != nullptr) *record->lostFlag = 1;
        record->lostFlag = nullptr;
    }
    // Lines written since `first` that start with `prefix`.
    std::vector<std::string> LinesStartingWith(const std::string& prefix, std::size_t first = 0) const
    {
        std::vector<std::string> out;
        for (std::size_t i = first; i < lines.size(); ++i) {
            if (lines[i].compare(0, prefix.size(), prefix) == 0) out.push_back(lines[i]);
        }
        return out;
    }

    // Names for graphic handles in the lines of the graphic draws ("graphic 16 32 chips:3 1"); a
    // handle without a name is written as its number.
    std::map<GraphicHandle, std::string> graphicNames;
    std::string GraphicName(GraphicHandle graphic) const
    {
        const auto found = graphicNames.find(graphic);
        return found != graphicNames.end() ? found->second : std::to_string(graphic);
    }

    // Sizes the size query answers (a graphic not here is not a graphic: -1), and where the
    // pointer was last put (-1 while never).
    std::map<GraphicHandle, std::pair<int, int>> graphicSizes;
    int pointerX = -1, pointerY = -1;

    // The fixed-width measure of `length` bytes, stopping at a zero byte as the library's does.
    static int FixedWidth(const char* text, int length, int size)
    {
        if (text == nullptr || length <= 0) return 0;
        std::size_t bytes = 0;
        while (bytes < static_cast<std::size_t>(length) && text[bytes] != '\0') ++bytes;
        int width = 0;
        for (const system_services::SjisChar c : system_services::SjisChars(std::string_view(text, bytes))) {
            width += c.IsDoubleByte() ? size : size / 2;
        }
        return width;
    }
    // Colour values as the library packs them at 32 bits: each channel's low eight bits.
    static ColorValue Colour(int red, int green, int blue)
    {
        return static_cast<ColorValue>((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
    }
    static std::string ColourText(ColorValue colour) { return Format("#%06X", static_cast<unsigned>(colour) & 0xFFFFFFu); }

private:
    template <typename... Values>
    static std::string Format(const char* format, Values... values)
    {
        char line[256];
        std::snprintf(line, sizeof line, format, values...);
        return line;
    }

    // Printable ASCII as it is, every other byte (and the backslash) as \xHH.
    static std::string BytesText(const char* text)
    {
        std::string out;
        for (const char* p = text; *p != '\0'; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
                out += static_cast<char>(byte);
            } else {
                out += Format("\\x%02X", byte);
            }
        }
        return out;
    }

    static DrawCallRecorder& Active() { return *active_; }

    void Write(std::string line)
    {
        if (!quiet) lines.push_back(std::move(line));
    }

    Font* FindLive(FontHandle font)
    {
        if (font < 0 || (font & ~0xFFFF) != kFontKind) return nullptr;
        const auto index = static_cast<std::size_t>(font & 0xFFFF);
        return index < fonts.size() && fonts[index].alive ? &fonts[index] : nullptr;
    }

    // A text draw: counted, and written as "text X Y" or "scaled X Y RX RY", the text, its colour
    // and font (size/type).
    static int Text(FontHandle font, const char* text, ColorValue colour, ColorValue edge, int x, int y,
                    const double* rates)
    {
        DrawCallRecorder& r = Active();
        const Font* record = r.FindLive(font);
        if (record == nullptr) return -1;
        ++r.drawCount;
        if (r.quiet) return 0;
        std::string line = rates == nullptr ? Format("text %d %d", x, y)
                                            : Format("scaled %d %d %g %g", x, y, rates[0], rates[1]);
        line += " '" + BytesText(text) + "' " + ColourText(colour) + Format(" %d/%d", record->size, record->type);
        if (edge != 0) line += " edge " + ColourText(edge);
        r.Write(std::move(line));
        return 0;
    }

    static const DrawCalls kCalls;

    static inline DrawCallRecorder* active_ = nullptr;
    DrawCallRecorder* previous_;
};

inline const DrawCalls DrawCallRecorder::kCalls{
    [](int size) {
        Active().Write(Format("default font size %d", size));
        return 0;
    },
    [](const char* text, int length, int) { return FixedWidth(text, length, 16); },
    [](int mode, int parameter) {
        DrawCallRecorder& r = Active();
        r.blendMode = mode;
        r.blendParameter = parameter < 0 ? 0 : parameter > 255 ? 255 : parameter;
        r.Write(Format("blend %d %d", mode, parameter));
        return 0;
    },
    [](int red, int green, int blue) { return Colour(red, green, blue); },
    [](int x1, int y1, int x2, int y2, ColorValue colour, int fill) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        r.Write(Format("box %d %d %d %d ", x1, y1, x2, y2) + ColourText(colour) + Format(" %d", fill));
        return 0;
    },
    [](int x, int y, const char* text, ColorValue colour, ColorValue edge) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        r.Write(Format("default text %d %d '", x, y) + BytesText(text) + "' " + ColourText(colour) + " " +
                ColourText(edge));
        return 0;
    },
    [] {
        Active().Write("present");
        return 0;
    },
    [] {
        Active().Write("wait");
        return 1;
    },
    [](int red, int green, int blue) {
        DrawCallRecorder& r = Active();
        const auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
        r.brightRed = clamp(red);
        r.brightGreen = clamp(green);
        r.brightBlue = clamp(blue);
        if (!r.quiet) r.Write(Format("bright %d %d %d", red, green, blue));
        return 0;
    },
    [](int x, int y, GraphicHandle graphic, int transparent) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        if (!r.quiet) r.Write(Format("graphic %d %d ", x, y) + r.GraphicName(graphic) + Format(" %d", transparent));
        return 0;
    },
    [](int x1, int y1, int x2, int y2, GraphicHandle graphic, int transparent) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        if (!r.quiet) {
            r.Write(Format("stretched %d %d %d %d ", x1, y1, x2, y2) + r.GraphicName(graphic) +
                    Format(" %d", transparent));
        }
        return 0;
    },
    [](int x, int y, double scale, double angle, GraphicHandle graphic, int transparent, int turn) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        if (!r.quiet) {
            r.Write(Format("rotated %d %d %g %g ", x, y, scale, angle) + r.GraphicName(graphic) +
                    Format(" %d %d", transparent, turn));
        }
        return 0;
    },
    [](int x, int y, GraphicHandle graphic, int transparent, GraphicHandle blendGraphic, int border, int range) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        r.Write(Format("ruled %d %d %d %d %d %d %d", x, y, graphic, transparent, blendGraphic, border, range));
        return 0;
    },
    [] {
        DrawCallRecorder& r = Active();
        r.Write("init fonts");
        for (std::size_t i = 0; i < r.fonts.size(); ++i) r.LoseFont(kFontKind | static_cast<FontHandle>(i));
        return 0;
    },
    [](const char* face, int size, int thickness, int fontType) -> FontHandle {
        DrawCallRecorder& r = Active();
        const std::string name = face != nullptr ? face : "";
        const bool refused = (!r.refusedFace.empty() && name == r.refusedFace) || r.LiveFontCount() >= r.fontLimit;
        FontHandle handle = -1;
        if (!refused) {
            handle = kFontKind | static_cast<FontHandle>(r.fonts.size());
            r.fonts.push_back(Font{name, size, thickness, fontType, true, nullptr});
        }
        r.Write(Format("font %d %d %d ", size, thickness, fontType) + BytesText(name.c_str()) +
                Format(" -> %d", handle == -1 ? -1 : handle & 0xFFFF));
        return handle;
    },
    [](FontHandle font) {
        DrawCallRecorder& r = Active();
        if (r.FindLive(font) == nullptr) return -1;
        r.Write(Format("delete font %d", font & 0xFFFF));
        r.LoseFont(font);
        return 0;
    },
    [](FontHandle font, int* lostFlag) {
        Font* record = Active().FindLive(font);
        if (record == nullptr) return -1;
        record->lostFlag = lostFlag;
        if (lostFlag != nullptr) *lostFlag = 0;
        return 0;
    },
    [](FontHandle font) {
        const Font* record = Active().FindLive(font);
        return record != nullptr ? record->size : -1;
    },
    [](int fontType) {
        DrawCallRecorder& r = Active();
        r.defaultFontType = fontType;
        r.Write(Format("default font type %d", fontType));
        return 0;
    },
    [](int thickness) {
        DrawCallRecorder& r = Active();
        r.defaultFontThickness = thickness;
        r.Write(Format("default font thickness %d", thickness));
        return 0;
    },
    [](int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge) {
        return Text(font, text, colour, edge, x, y, nullptr);
    },
    [](int x, int y, double rateX, double rateY, const char* text, ColorValue colour, FontHandle font,
       ColorValue edge) {
        const double rates[2] = {rateX, rateY};
        return Text(font, text, colour, edge, x, y, rates);
    },
    [](const char* text, int length, FontHandle font) {
        const Font* record = Active().FindLive(font);
        return record != nullptr ? FixedWidth(text, length, record->size) : -1;
    },
    [](int x, int y, int sourceX, int sourceY, int width, int height, GraphicHandle graphic, int transparent,
       int turn) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        if (!r.quiet) {
            r.Write(Format("part %d %d %d %d %d %d ", x, y, sourceX, sourceY, width, height) + r.GraphicName(graphic) +
                    Format(" %d %d", transparent, turn));
        }
        return 0;
    },
    [](int x, int y, int centreX, int centreY, double scale, double angle, GraphicHandle graphic, int transparent,
       int turn) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        if (!r.quiet) {
            r.Write(Format("rotated at %d %d %d %d %g %.4f ", x, y, centreX, centreY, scale, angle) +
                    r.GraphicName(graphic) + Format(" %d %d", transparent, turn));
        }
        return 0;
    },
    [](int x1, int y1, int x2, int y2, ColorValue colour, int thickness) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        r.Write(Format("line %d %d %d %d ", x1, y1, x2, y2) + ColourText(colour) + Format(" %d", thickness));
        return 0;
    },
    [](int centreX, int centreY, int radius, ColorValue colour, int fill) {
        DrawCallRecorder& r = Active();
        ++r.drawCount;
        r.Write(Format("circle %d %d %d ", centreX, centreY, radius) + ColourText(colour) + Format(" %d", fill));
        return 0;
    },
    [](int x, int y) {
        DrawCallRecorder& r = Active();
        r.pointerX = x;
        r.pointerY = y;
        r.Write(Format("pointer %d %d", x, y));
        return 0;
    },
    [](GraphicHandle graphic, int* width, int* height) {
        const DrawCallRecorder& r = Active();
        const auto found = r.graphicSizes.find(graphic);
        if (found == r.graphicSizes.end()) return -1;
        if (width != nullptr) *width = found->second.first;
        if (height != nullptr) *height = found->second.second;
        return 0;
    },
};
