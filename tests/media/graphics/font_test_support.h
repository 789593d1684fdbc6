// A font service of synthetic glyphs for the font and text tests: single-byte characters are
// 6 x 10 boxes advancing 8, double-byte ones 14 x 14 boxes advancing 16, code 0x01 has no
// pixels; grey levels run (x + y) mod 16 + 1, so every level shows up.
#pragma once

#include "platform/clock/clock.h"

#include <memory>

#include "media/graphics/font_handles.h"
#include "platform/fonts/font_service.h"
#include "tests/media/graphics/graphics_test_support.h"

namespace graphics_test {

class SyntheticFace final : public platform::FontFace {
public:
    explicit SyntheticFace(int height) : height_(height) {}
    platform::FontMetrics Metrics() const override { return {height_ * 7 / 8, height_, height_}; }
    bool RenderGlyph(std::uint32_t code, int format, platform::GlyphImage* out) override
    {
        *out = platform::GlyphImage{};
        const bool wide = code > 0xFF;
        out->cellIncX = wide ? 16 : 8;
        if (code == 0x01) {
            return true;
        }
        out->blackBoxX = wide ? 14 : 6;
        out->blackBoxY = wide ? 14 : 10;
        out->originX = 1;
        out->originY = out->blackBoxY - 1;
        out->pitch = format == platform::kGlyphBitmap ? 4 : 16;
        out->bits.assign(static_cast<std::size_t>(out->pitch) * out->blackBoxY, 0);
        for (int y = 0; y < out->blackBoxY; ++y) {
            for (int x = 0; x < out->blackBoxX; ++x) {
                if (format == platform::kGlyphBitmap) {
                    out->bits[static_cast<std::size_t>(y) * 4 + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                } else {
                    out->bits[static_cast<std::size_t>(y) * 16 + x] = static_cast<std::uint8_t>((x + y) % 16 + 1);
                }
            }
        }
        return true;
    }

private:
    int height_;
};

class SyntheticFontService final : public platform::FontService {
public:
    std::unique_ptr<platform::FontFace> CreateFace(const platform::FontRequest& request) override
    {
        return std::make_unique<SyntheticFace>(request.height);
    }
    bool AddPrivateFontFile(const char*) override { return false; }
};

// The graphics system on the headless display with the synthetic font service, on a test
// clock; the default font is made at the start.
class FontTest : public ::testing::Test {
protected:
    FontTest() : installedClock_(clock_)
    {
        previous_ = InstalledFontService();
        InstallFontService(&service_);
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        ResetHeadlessDisplay();
        started_ = StartGraphicsSystem() == 0;
    }
    ~FontTest() override
    {
        EndGraphicsSystem();
        InstallDisplayOutput(nullptr);
        SetLogFileDisabled(false);
        InstallFontService(previous_);
    }

    platform::VirtualClock clock_{1000000};
    platform::ScopedClock installedClock_;
    SyntheticFontService service_;
    platform::FontService* previous_ = nullptr;
    bool started_ = false;
};

}  // namespace graphics_test
