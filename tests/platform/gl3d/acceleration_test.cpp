/*
 * Checks JudgeAcceleration, which takes the GL renderer string and an optional override value and
 * returns whether drawing counts as hardware, with a reason text. Names of software rasterisers
 * are matched regardless of case, an empty name counts as software, and any other name counts as
 * hardware. An override of exactly "3d" or "software" decides the verdict. Any other value,
 * including one that differs only in case or has a trailing space, is ignored and noted in the
 * reason.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/gl3d/acceleration.h"

namespace {

using platform::gl3d::JudgeAcceleration;

TEST(Acceleration, SoftwareRasterisersAreJudgedSoftwareAndTheSwitchOverrides)
{
    struct Case {
        const char* renderer;
        std::optional<std::string> override;
        bool hardware;
        const char* reasonHas;
    };
    // reasonHas is a piece that the reason must contain, so the wording around it is free to vary.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt, false, "is a software rasteriser"},
        {"softpipe", std::nullopt, false, "\"softpipe\" is a software rasteriser"},
        {"Mesa DRI swrast", std::nullopt, false, "is a software rasteriser"},
        {"Software Rasterizer", std::nullopt, false, "is a software rasteriser"},
        {"LLVMPIPE", std::nullopt, false, "is a software rasteriser"},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", std::nullopt, true, "draws in hardware"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::nullopt, true, "draws in hardware"},
        {"", std::nullopt, false, "no GL renderer"},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", std::string("3d"), true, "KELVARIN_RENDER=3d"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::string("software"), false, "KELVARIN_RENDER=software"},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", std::string("gpu"), false, "KELVARIN_RENDER=gpu ignored (use 3d or software)"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::string("3D "), true, "KELVARIN_RENDER=3d  ignored"},
    };
    for (const Case& c : cases) {
        const platform::gl3d::AccelerationVerdict verdict = JudgeAcceleration(c.renderer, c.override);
        EXPECT_EQ(verdict.hardware, c.hardware) << c.renderer;
        EXPECT_NE(verdict.reason.find(c.reasonHas), std::string::npos) << c.renderer << ": " << verdict.reason;
    }
}

TEST(Acceleration, AHostileRendererStringIsCutShort)
{
    // A 100000-character renderer is judged hardware, and the reason that reports it and the
    // 5000-character override stays under 300 characters.
    const std::string renderer(100000, 'x');
    const platform::gl3d::AccelerationVerdict verdict = JudgeAcceleration(renderer, std::string(5000, 'y'));
    EXPECT_TRUE(verdict.hardware);
    EXPECT_LT(verdict.reason.size(), 300u);
}

}  // namespace
