// The sound command's packed first argument: what to do (bits 0-3: 0 play, 1 preload,
// 2 release; other values do nothing), the kind (bits 4-7), the sound id written in the command
// (bits 8-23) and where the id comes from (bits 24-27: 0 the written id, 1 a variable named by
// the third argument, any other value no sound).
#pragma once

#include <cstdint>

enum class SoundCommandAction { kPlay, kPreload, kRelease, kNothing };
enum class SoundIdSource { kWritten, kVariable, kNone };

struct SoundCommandFields {
    SoundCommandAction action = SoundCommandAction::kNothing;
    int kind = 0;
    std::int32_t writtenId = 0;
    SoundIdSource idSource = SoundIdSource::kNone;
};

inline SoundCommandFields DecodeSoundCommand(std::int32_t packed)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    SoundCommandFields fields;
    switch (bits & 0x0F) {
    case 0:
        fields.action = SoundCommandAction::kPlay;
        break;
    case 1:
        fields.action = SoundCommandAction::kPreload;
        break;
    case 2:
        fields.action = SoundCommandAction::kRelease;
        break;
    default:
        fields.action = SoundCommandAction::kNothing;
        break;
    }
    fields.kind = static_cast<int>((bits >> 4) & 0x0F);
    fields.writtenId = static_cast<std::int32_t>((bits >> 8) & 0xFFFF);
    const std::uint32_t source = (bits >> 24) & 0x0F;
    fields.idSource = source == 0 ? SoundIdSource::kWritten : source == 1 ? SoundIdSource::kVariable : SoundIdSource::kNone;
    return fields;
}
