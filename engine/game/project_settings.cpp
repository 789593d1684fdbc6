// The project settings and the C runtime's generator.
#include "engine/game/project_settings.h"

#include "engine/base/system_services.h"
#include "media/media.h"

std::int32_t CRuntimeRandom::Next()
{
    // Unsigned 32-bit arithmetic wraps modulo 2^32. From state 1, the state becomes 2745024, and
    // bits 16 to 30 give 41.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<std::int32_t>((state_ >> 16) & 0x7FFF);
}

ProjectSettings MakeProjectSettings(CRuntimeRandom& random)
{
    ProjectSettings settings;
    // The first draw picks the range: below 5 gives 15500 to 45499 from a second draw, otherwise 0
    // to 14999.
    settings.randomId = random.Next() % 10 < 5 ? random.Next() % 30000 + 15500 : random.Next() % 15000;
    settings.texts = {SJIS_TEXT("新規ゲーム名"), "0000-0000", std::string(), std::string()};
    return settings;
}

std::int32_t FrameFactorOf(const ProjectSettings& settings)
{
    constexpr std::int32_t kNominalRate = 60;
    const std::vector<std::uint8_t>& bytes = settings.settingBytes;
    // A settings vector too short to hold the byte reads it as 0, which takes the fallback.
    // Integer division: a byte of 25 gives F = 2.
    const std::int32_t frameRate = kSettingFrameRate < static_cast<int>(bytes.size()) ? bytes[kSettingFrameRate] : 0;
    if (frameRate < 1 || frameRate > kNominalRate) {
        OutputLogFormat("The frame-rate setting %d is outside 1 to 60: the game runs as at 60\n", frameRate);
        return 1;
    }
    return kNominalRate / frameRate;
}
