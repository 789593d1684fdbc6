// The font service the graphics core draws its glyphs with: faces by name, their metrics and
// one glyph at a time in the two bitmap forms the glyph cache stores. The program uses the
// FreeType and fontconfig service; tests install one that hands out synthetic glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// A face as the caller asks for it.
struct FontRequest {
    std::string_view face;  // Shift-JIS face name; empty for the default face
    int height = 16;        // cell height in pixels (ascent + descent)
    int weight = 0;         // 100 to 900; 0 means regular
    bool italic = false;
    int charsetKind = 1;    // 0, 1: Japanese (CP932 codes); 2: Korean (CP949 codes)
};

// The three metrics text layout reads.
struct FontMetrics {
    int ascent = 0;
    int height = 0;
    int maxCharWidth = 0;
};

// Glyph forms.
constexpr int kGlyphBitmap = 1;  // one bit per pixel, most significant bit first
constexpr int kGlyphGray = 5;    // one byte per pixel, levels 0 to 16

// One rendered glyph: the black box, its origin (left, top above the baseline), the advance
// and the rows, `pitch` bytes each (a multiple of 4), blackBoxY rows.
struct GlyphImage {
    int blackBoxX = 0;
    int blackBoxY = 0;
    int originX = 0;
    int originY = 0;
    int cellIncX = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bits;
};

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual FontMetrics Metrics() const = 0;
    // Renders the character `code` (lead byte x 256 + trail byte, or the byte alone) in
    // `format`; a code without a glyph gives the face's missing glyph. False only when the
    // service cannot render at all.
    virtual bool RenderGlyph(std::uint32_t code, int format, GlyphImage* out) = 0;
};

class FontService {
public:
    virtual ~FontService() = default;
    // Null when no font file can be opened for the request.
    virtual std::unique_ptr<FontFace> CreateFace(const FontRequest& request) = 0;
    // Registers a .ttf or .ttc file for the rest of the run; false when it cannot be read.
    virtual bool AddPrivateFontFile(const char* path) = 0;
    // Takes back one registration of the file; false when it was not registered. Faces made
    // from it stay usable. A service without private fonts refuses.
    virtual bool RemovePrivateFontFile(const char* /*path*/) { return false; }
};

// The FreeType and fontconfig service (one per process).
FontService& FreeTypeFontService();

// The OEM code page the default charset kind follows.
constexpr int kOemCodePage = 932;

}  // namespace platform
