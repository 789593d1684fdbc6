// The font service on FreeType and fontconfig: faces matched by fontconfig (with the Windows
// face names the game data uses mapped to their IPA counterparts), sized so that the OS/2
// Windows ascent and descent span the requested height, glyphs rendered by FreeType.
#include "platform/fonts/font_service.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/sjis_text.h"

namespace platform {
namespace {

// Maps a Windows face name, as game data spells it, to the fontconfig family asked for in its
// place.
struct FaceAlias {
    const char* windowsName;  // UTF-8
    const char* family;
};

constexpr FaceAlias kFaceAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
};

// The default is given in its Windows spelling, so it goes through kFaceAliases like any requested
// name.
constexpr const char* kDefaultFace = "ＭＳ ゴシック";

// Converts one character's bytes from a code page to a code point; 0 when unmappable.
std::uint32_t CodePoint(const char* codePage, std::uint32_t code)
{
    // ASCII codes are their own code points and need no converter.
    if (code < 0x80) {
        return code;
    }
    char in[2];
    std::size_t inLength = 0;
    // A code above 0xFF is a lead byte and trail byte pair: 0x82A0 feeds 0x82, then 0xA0.
    if (code > 0xFF) {
        in[0] = static_cast<char>(code >> 8);
        in[1] = static_cast<char>(code & 0xFF);
        inLength = 2;
    } else {
        in[0] = static_cast<char>(code);
        inLength = 1;
    }
    // A converter is opened and closed on every call, so no conversion state carries from one
    // glyph to the next.
    iconv_t converter = iconv_open("UTF-32LE", codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return 0;
    }
    unsigned char out[8] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof(out);
    const std::size_t result = iconv(converter, &inPointer, &inLength, &outPointer, &outLeft);
    iconv_close(converter);
    // Success needs all input consumed and exactly one 4-byte UTF-32 unit written (8 bytes of
    // room, 4 left). Anything else counts as unmappable.
    if (result == static_cast<std::size_t>(-1) || inLength != 0 || outLeft != 4) {
        return 0;
    }
    // The UTF-32LE bytes are assembled least significant first.
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
}

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(FT_Face face, const FontRequest& request) : face_(face), charsetKind_(request.charsetKind)
    {
        // Heights below 1 are raised to 1, so the face never gets a zero or negative size.
        const int height = std::max(1, request.height);
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        long ascentUnits = face->ascender;
        long spanUnits = face->ascender - face->descender;
        // The OS/2 Windows ascent and descent are preferred when present. Otherwise the face's own
        // ascender and descender set the span.
        if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            spanUnits = os2->usWinAscent + os2->usWinDescent;
        }
        // A face with no usable span falls back to its em, or to 1 unit, with the ascent equal to
        // the span.
        if (spanUnits <= 0) {
            spanUnits = face->units_per_EM > 0 ? face->units_per_EM : 1;
            ascentUnits = spanUnits;
        }
        const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : spanUnits;
        // The em is sized so that the span covers the requested height. Height 16, 1000 units per
        // em and a span of 1250 units give 12.8 pixels per em.
        const double pixelsPerEm = height * unitsPerEm / static_cast<double>(spanUnits);
        if (FT_IS_SCALABLE(face)) {
            FT_Size_RequestRec size{};
            size.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
            // FreeType sizes are in 26.6 fixed point, hence the factor 64: 12.8 becomes 819.
            size.height = static_cast<FT_Long>(std::lround(pixelsPerEm * 64.0));
            FT_Request_Size(face, &size);
        } else if (face->num_fixed_sizes > 0) {
            // A bitmap-only face takes its first strike whatever height was asked.
            FT_Select_Size(face, 0);
        }
        const double scale = height / static_cast<double>(spanUnits);
        metrics_.height = height;
        // The ascent uses the same scale: 1000 of 1250 units at height 16 give 12.8, rounded to
        // 13.
        metrics_.ascent = static_cast<int>(std::lround(ascentUnits * scale));
        metrics_.maxCharWidth = static_cast<int>(std::lround(face->max_advance_width * pixelsPerEm / unitsPerEm));
        const int faceWeight = os2 != nullptr ? os2->usWeightClass : 400;
        // Bold is synthesized only when weight 600 or more is asked of a face lighter than 600
        // (400 when there is no OS/2 table). Such glyphs are one pixel wider.
        emboldened_ = request.weight >= 600 && faceWeight < 600;
        if (emboldened_) {
            metrics_.maxCharWidth += 1;
        }
        // Italic is synthesized by shearing only when the face is not itself italic.
        sheared_ = request.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    }
    ~FreeTypeFace() override { FT_Done_Face(face_); }

    FontMetrics Metrics() const override { return metrics_; }

    bool RenderGlyph(std::uint32_t code, int format, GlyphImage* out) override
    {
        *out = GlyphImage{};
        // Only the low 16 bits carry the character. Charset kind 2 reads it as CP949, every other
        // kind as CP932. An unmappable code gives glyph index 0, the missing glyph.
        const std::uint32_t codePoint = CodePoint(charsetKind_ == 2 ? "CP949" : "CP932", code & 0xFFFF);
        const FT_UInt index = codePoint != 0 ? FT_Get_Char_Index(face_, codePoint) : 0;
        const bool mono = format == kGlyphBitmap;
        FT_Int32 flags = FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : 0);
        // A failed load falls back to glyph 0, and rendering fails only when that fails too.
        if (FT_Load_Glyph(face_, index, flags) != 0 && FT_Load_Glyph(face_, 0, flags) != 0) {
            return false;
        }
        FT_GlyphSlot slot = face_->glyph;
        // Shear and emboldening act on outlines only, so glyphs from bitmap strikes come out
        // neither slanted nor thickened.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (sheared_) {
                FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
            if (emboldened_) {
                // 64 units in 26.6 are one pixel, added horizontally only. The advance gets the
                // matching extra pixel below.
                FT_Outline_EmboldenXY(&slot->outline, 64, 0);
            }
        }
        if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
            return false;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        out->blackBoxX = static_cast<int>(bitmap.width);
        out->blackBoxY = static_cast<int>(bitmap.rows);
        out->originX = slot->bitmap_left;
        out->originY = slot->bitmap_top;
        // The 26.6 advance is rounded to whole pixels by adding half a pixel (32) before shifting.
        out->cellIncX = static_cast<int>((slot->advance.x + 32) >> 6) + (emboldened_ ? 1 : 0);
        // A glyph with no ink, such as a space, keeps its origin and advance but gets no rows and
        // pitch 0.
        if (out->blackBoxX == 0 || out->blackBoxY == 0) {
            out->blackBoxX = 0;
            out->blackBoxY = 0;
            return true;
        }
        // Rows are padded to 4 bytes. Mono packs 32 pixels into 4 bytes, so 33 pixels wide takes
        // 8. Gray uses a byte per pixel, so 5 wide takes 8.
        out->pitch = mono ? ((out->blackBoxX + 31) / 32) * 4 : ((out->blackBoxX + 3) / 4) * 4;
        out->bits.assign(static_cast<std::size_t>(out->pitch) * out->blackBoxY, 0);
        // The source form is read from pixel_mode rather than assumed from the requested form.
        // Mono source bits expand to coverage 0 or 255.
        const bool sourceMono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        for (int y = 0; y < out->blackBoxY; ++y) {
            // Source rows are stepped by the bitmap's own signed pitch, which need not match the
            // output pitch.
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::uint8_t* target = out->bits.data() + static_cast<std::size_t>(y) * out->pitch;
            for (int x = 0; x < out->blackBoxX; ++x) {
                const int coverage = sourceMono ? (((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0) : row[x];
                if (mono) {
                    // Coverage of half or more sets the pixel's bit, most significant bit first.
                    if (coverage >= 128) {
                        target[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                    }
                } else {
                    // Levels 0 to 255 map onto 0 to 16 with rounding: 255 gives 16, 128 gives 8.
                    target[x] = static_cast<std::uint8_t>((coverage * 16 + 127) / 255);
                }
            }
        }
        return true;
    }

private:
    FT_Face face_;
    int charsetKind_;
    FontMetrics metrics_;
    bool emboldened_ = false;
    bool sheared_ = false;
};

class FreeTypeService final : public FontService {
public:
    FreeTypeService()
    {
        // Both libraries must start. Otherwise every later request is refused, and initialization
        // is not tried again.
        ready_ = FT_Init_FreeType(&library_) == 0 && FcInit() == FcTrue;
    }
    // Runs at the process's end: fontconfig's configuration and caches go with the service.
    ~FreeTypeService() override
    {
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
        FcFini();
    }

    std::unique_ptr<FontFace> CreateFace(const FontRequest& request) override
    {
        // One mutex serializes the service's calls around the shared FreeType library and
        // fontconfig configuration.
        std::lock_guard lock(mutex_);
        if (!ready_) {
            return nullptr;
        }
        // A name that does not convert from Shift-JIS becomes empty. No family is then asked,
        // leaving the choice to fontconfig for the language.
        std::string family = request.face.empty() ? kDefaultFace : SjisToUtf8(request.face).value_or("");
        for (const FaceAlias& alias : kFaceAliases) {
            if (family == alias.windowsName) {
                family = alias.family;
                break;
            }
        }
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr) {
            return nullptr;
        }
        if (!family.empty()) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        }
        // The language steers fontconfig toward a face covering Korean or Japanese.
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(request.charsetKind == 2 ? "ko" : "ja"));
        // Configuration and default substitutions fill in the pattern before FcFontMatch ranks
        // fonts against it.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr) {
            return nullptr;
        }
        FcChar8* file = nullptr;
        int index = 0;
        std::string path;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            path = reinterpret_cast<const char*>(file);
        }
        // FC_INDEX picks the face inside a .ttc file. When it is absent, the index stays 0.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
        FT_Face face = nullptr;
        if (path.empty() || FT_New_Face(library_, path.c_str(), index, &face) != 0) {
            return nullptr;
        }
        // The FreeTypeFace takes ownership of the FT_Face and frees it in its destructor.
        return std::make_unique<FreeTypeFace>(face, request);
    }

    bool AddPrivateFontFile(const char* path) override
    {
        std::lock_guard lock(mutex_);
        if (!ready_ || path == nullptr) {
            return false;
        }
        if (FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path)) != FcTrue) {
            return false;
        }
        // The path is recorded once for each successful registration, duplicates included.
        privateFiles_.emplace_back(path);
        return true;
    }

    bool RemovePrivateFontFile(const char* path) override
    {
        std::lock_guard lock(mutex_);
        if (!ready_ || path == nullptr) {
            return false;
        }
        // Only the first matching record is removed, so a file registered twice needs two
        // removals.
        const auto found = std::find(privateFiles_.begin(), privateFiles_.end(), path);
        if (found == privateFiles_.end()) {
            return false;
        }
        privateFiles_.erase(found);
        // Fontconfig forgets the program's own fonts only all at once: the others come back.
        FcConfigAppFontClear(FcConfigGetCurrent());
        for (const std::string& kept : privateFiles_) {
            // The remaining files are registered again. Their results are not checked.
            FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kept.c_str()));
        }
        return true;
    }

private:
    std::mutex mutex_;
    FT_Library library_ = nullptr;
    bool ready_ = false;
    std::vector<std::string> privateFiles_;  // as registered, a file once per registration
};

}  // namespace

FontService& FreeTypeFontService()
{
    // A function-local static: built on the first call and destroyed at process exit, which also
    // runs FcFini.
    static FreeTypeService service;
    return service;
}

}  // namespace platform
