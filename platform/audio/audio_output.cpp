// SDL2's audio device behind the sound output.
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

#include "platform/shared_library/function_table.h"

namespace platform {
namespace {

struct Output {
    SDL_AudioDeviceID device = 0;
    AudioPull pull = nullptr;
    void* context = nullptr;
    int frameBytes = 4;
    bool subsystemStarted = false;
};

Output g_output;
std::mutex g_outputGuard;

void Callback(void* userdata, Uint8* stream, int length)
{
    const Output* output = static_cast<const Output*>(userdata);
    const int frames = length / output->frameBytes;
    if (frames <= 0 || output->pull == nullptr) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    output->pull(output->context, stream, frames);
}

// ALSA's library prints its complaints on the terminal ("ALSA lib ... cannot find card '0'",
// eight of them on a machine without a sound card) while SDL looks for a device. They are not the
// program's to show: the library's error handler is replaced by a silent one before SDL opens a
// device. ALSA is SDL's to bring in; the program finds it by name and does not link it.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

struct AlsaFunctions {
    int (*snd_lib_error_set_handler)(AlsaErrorHandler) = nullptr;
};

void BindAlsa(shared_library::SymbolBinder& symbols, AlsaFunctions& table)
{
    symbols.Bind(KELVARIN_SONAME_ASOUND, table.snd_lib_error_set_handler, "snd_lib_error_set_handler");
}

void QuietAlsa()
{
    // Loaded once and kept: the handler stays in place for as long as SDL may call ALSA.
    static shared_library::LazyFunctionTable<AlsaFunctions> alsa(BindAlsa);
    static std::once_flag once;
    std::call_once(once, [] {
        if (const AlsaFunctions* functions = alsa.Get()) {
            functions->snd_lib_error_set_handler(SilentAlsaError);
        }
    });
}

}  // namespace

int OpenAudioOutput(int sampleRate, int channels, AudioPull pull, void* context)
{
    std::lock_guard<std::mutex> hold(g_outputGuard);
    if (g_output.device != 0 || pull == nullptr || (channels != 1 && channels != 2) || sampleRate <= 0) {
        return -1;
    }
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return -1;
    }
    g_output.subsystemStarted = true;
    g_output.pull = pull;
    g_output.context = context;
    g_output.frameBytes = channels * 2;

    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = 1024;
    wanted.callback = Callback;
    wanted.userdata = &g_output;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to the hardware's format, so the mixer always sees ours.
    g_output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (g_output.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_output = Output{};
        return -1;
    }
    SDL_PauseAudioDevice(g_output.device, 0);
    return 0;
}

void CloseAudioOutput()
{
    std::lock_guard<std::mutex> hold(g_outputGuard);
    if (g_output.device != 0) {
        // Closing waits for a running callback to return.
        SDL_CloseAudioDevice(g_output.device);
    }
    if (g_output.subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_output = Output{};
}

const char* AudioOutputDriverName()
{
    std::lock_guard<std::mutex> hold(g_outputGuard);
    if (g_output.device == 0) {
        return "";
    }
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}

}  // namespace platform
