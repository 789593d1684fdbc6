// The four readers behind the sound decoder, tried in order on a stream at position 0, and the
// Ogg Vorbis steps the decoder calls. Each returns 0 when it takes the stream and sets the
// decoder's method, output format, data range and decode-buffer size; -1 quietly otherwise.
#pragma once

#include <cstdint>

#include "media/sound/sound_decoder.h"

int OpenPcmWaveSource(SoundDecoder* decoder, std::uint32_t* bufferSize);
int OpenAcmWaveSource(SoundDecoder* decoder, std::uint32_t* bufferSize);
int OpenOggSource(SoundDecoder* decoder, std::uint32_t* bufferSize);
int OpenMp3Source(SoundDecoder* decoder, std::uint32_t* bufferSize);

// Ogg: one read into the decode buffer (bytes, 0 at the end); a seek by sample; the close.
std::uint32_t OggDecodeStep(SoundDecoder* decoder);
int OggSeek(SoundDecoder* decoder, std::uint32_t sample);
void OggClose(SoundDecoder* decoder);

