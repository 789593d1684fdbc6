// What the sound fuzz targets and their seed programs share: one run of the sound decoder over
// arbitrary bytes, and the writing of seed files from our writers and the checked-in files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/core/data_streams.h"
#include "media/sound/sound_decoder.h"

namespace sound_fuzz {

// Opens the decoder over the bytes; when it takes them, decodes the whole sound (bounded by the
// decoder itself), reads a little, seeks about and reads again. Nothing may crash or overrun.
inline void RunDecoder(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);  // exact size: overreads are caught
    SoundStream stream;
    stream.table = MemoryStreamTable();
    stream.handle = reinterpret_cast<StreamHandle>(OpenMemoryStream(bytes.data(), bytes.size()));
    if (stream.handle == 0) return;
    {
        SoundDecoder decoder;
        if (OpenSoundDecoder(stream, &decoder) == 0) {
            if (GetSoundDecoderPcmSize(decoder) <= (8u << 20)) {
                WaveFormat format;
                std::vector<std::uint8_t> pcm;
                DecodeWholeSound(&decoder, &format, &pcm);
                if (pcm.size() % format.blockAlign != 0) __builtin_trap();
            }
            std::vector<std::uint8_t> piece(4096);
            SeekSoundDecoder(&decoder, 0);
            ReadSoundDecoder(&decoder, piece.data(), 4096);
            decoder.lookAheadTarget = 3000;
            SeekSoundDecoder(&decoder, 700);
            ReadSoundDecoder(&decoder, piece.data(), 4096);
            SeekSoundDecoder(&decoder, 10);
            ReadSoundDecoder(&decoder, piece.data(), 1000);
            CloseSoundDecoder(&decoder);
        }
    }
    stream.table.close(stream.handle);
}

inline std::vector<std::uint8_t> CheckedInFile(const char* name)
{
    const std::filesystem::path path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "media" / "sound" / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteSeed(const char* folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sound_fuzz
