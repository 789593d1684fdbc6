// Sound start and end over the installed sound device, and the MIDI play mode.
#include "media/sound/sound_system.h"

#include <string>

#include "media/core/api_lock.h"
#include "media/core/log.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/music.h"
#include "media/sound/music_synth.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_device.h"
#include "media/sound/sound_record.h"
#include "platform/text/sjis_text.h"

namespace {

// The one output format: every buffer is resampled and mixed to it.
constexpr SoundFormat kOutputFormat{kMixOutputRate, 2, 16};
// The fixed profile the device reports: one device, stereo, 16-bit, 100 to 100000 Hz.
constexpr double kMinRateKhz = 0.1;
// Like kMinRateKhz, this is only printed by LogDevices.
constexpr double kMaxRateKhz = 100.0;

// The soundfont handed to StartMusicSynth at the next start with the performance.
std::string g_soundFontPath = kDefaultSoundFont;

// The device callback. The device is opened in kOutputFormat (stereo, 16-bit), so the bytes are
// treated as int16 samples and all frameCount frames come from the buffer mixer. The device may
// call it at any time between open and close.
void PullMix(void* /*context*/, std::uint8_t* samples, int frameCount)
{
    TheBufferMixer().Mix(reinterpret_cast<std::int16_t*>(samples), frameCount);
}

// Opens the installed device with PullMix. On success the mixer gets the device's catchUp, which
// is null for a device with its own thread.
bool OpenDevice()
{
    const SoundDevice& device = ActiveSoundDevice();
    if (device.open(kOutputFormat, PullMix, nullptr) != 0) {
        return false;
    }
    TheBufferMixer().SetCatchUp(device.catchUp);
    return true;
}

// Logs a fixed profile whatever the device is: its name, the rate range above, zero sound memory,
// and OK for both sample widths and both channel layouts.
void LogDevices()
{
    IncreaseLogIndent();
    OutputLogText(SJIS_TEXT("DirectSound デバイスを列挙します\n"));
    IncreaseLogIndent();
    AddLogFormat(SJIS_TEXT("モジュール名:%15s  ドライバ記述:%s ").c_str(), ActiveSoundDevice().name, SJIS_TEXT("プライマリ サウンド ドライバ").c_str());
    DecreaseLogIndent();
    AddLogFormat(SJIS_TEXT("最大サンプリングレート:%.2fKHz 最小サンプリングレート:%.2fKHz ").c_str(), kMaxRateKhz, kMinRateKhz);
    AddLogFormat(SJIS_TEXT("総サウンドメモリ領域:%.2fKB 空きサウンドメモリ領域:%.2fKB \n").c_str(), 0.0, 0.0);
    OutputLogText(SJIS_TEXT("利用可能サンプリング精度\n"));
    AddLogFormat(SJIS_TEXT(" プライマリ １６bit = %s  ８bit = %s ").c_str(), "OK", "OK");
    AddLogFormat(SJIS_TEXT(" セカンダリ １６bit = %s  ８bit = %s \n").c_str(), "OK", "OK");
    OutputLogText(SJIS_TEXT("利用可能チャンネル\n"));
    AddLogFormat(SJIS_TEXT(" プライマリ MONO = %s  STEREO = %s ").c_str(), "OK", "OK");
    AddLogFormat(SJIS_TEXT(" セカンダリ MONO = %s  STEREO = %s \n").c_str(), "OK", "OK");
    DecreaseLogIndent();
}

// The plain start (MIDI through the sequencer).
int StartPlain()
{
    // Opening the device is the whole start; the second step only logs success.
    OutputLogText(SJIS_TEXT("DirectSound の初期化を行います\n"));
    OutputLogText(SJIS_TEXT("DirectSound インターフェースの取得を行います....  "));
    if (!OpenDevice()) {
        return OutputLogText(SJIS_TEXT("DirectSoundインターフェースの作成に失敗しました\n"));
    }
    OutputLogText(SJIS_TEXT("成功\n"));
    OutputLogText(SJIS_TEXT("引き続きインターフェースの初期化処理...  "));
    OutputLogText(SJIS_TEXT("成功\n"));
    return 0;
}

// The start with the music performance: the soundfont stands for the loader.
int StartWithPerformance()
{
    // If the synth cannot start, midiPlayMode drops to 0 and the plain start runs instead. A later
    // SetMidiPlayMode(1) is then seen as a change.
    SoundSystemState& state = TheSoundSystem();
    OutputLogText(SJIS_TEXT("DirectSound8 の初期化を行います\n"));
    if (!StartMusicSynth(g_soundFontPath.c_str())) {
        OutputLogText(SJIS_TEXT("DirectMusicLoader8 オブジェクトの作成に失敗しました\n"));
        OutputLogText(SJIS_TEXT("前バージョンでの初期化処理に移ります\n"));
        state.midiPlayMode = 0;
        return StartPlain();
    }
    AddLogFormat(SJIS_TEXT("%s  Device%d:%s ").c_str(), SJIS_TEXT("出力ポート").c_str(), 0, "FluidSynth");
    if (!OpenDevice()) {
        return OutputLogText(SJIS_TEXT("DirectMusicPerformanceオブジェクトの初期化に失敗しました\n"));
    }
    state.masterVolumeBase = 0;
    return 0;
}

}  // namespace

// A function-local static, built on the first call and shared by the start, the end and the handle
// code.
SoundSystemState& TheSoundSystem()
{
    static SoundSystemState state;
    return state;
}

void SetMusicSoundFontPath(const char* path)
{
    // Null restores the default soundfont.
    g_soundFontPath = path != nullptr ? path : kDefaultSoundFont;
}

const char* MusicSoundFontPath()
{
    return g_soundFontPath.c_str();
}

// A second start is refused, and mode 1 selects the performance start. After the device opens, the
// mixer is emptied, the synth attached, the storage mode reset to 0 and the stream list cleared.
// started is set before DeleteAllSoundHandlesImpl, which would return -1 without it.
int InitDirectSound()
{
    SoundSystemState& state = TheSoundSystem();
    if (state.started) {
        return -1;
    }
    const int result = state.midiPlayMode == 1 ? StartWithPerformance() : StartPlain();
    if (result != 0) {
        return -1;
    }
    TheBufferMixer().Reset();
    AttachMusicSynth(true);
    SetMusicSynthGain(1.0);
    state.started = true;
    state.storageMode = 0;
    state.decodedSampleWidth = 2;
    state.streamList.clear();
    LogDevices();
    OutputLogText(SJIS_TEXT("DirectSound の初期化は正常に終了しました\n"));
    DeleteAllSoundHandlesImpl();
    return 0;
}

int TermDirectSound()
{
    SoundSystemState& state = TheSoundSystem();
    if (!state.started) {
        ActiveSoundDevice().close();  // every device tolerates a close without an open
        return -1;
    }
    // The handles are deleted while started is still set, since DeleteAllSoundHandlesImpl does
    // nothing without it.
    DeleteAllSoundHandlesImpl();
    DeleteAllMusicHandlesImpl();
    ResetMusicState();
    AttachMusicSynth(false);
    // The device may pull through the mixer until close returns, so its catch-up is cleared and
    // the mixer is reset only afterwards.
    ActiveSoundDevice().close();
    TheBufferMixer().SetCatchUp(nullptr);
    TheBufferMixer().Reset();
    SoundTable().RemoveAll();
    state.streamList.clear();
    state.started = false;
    OutputLogText(SJIS_TEXT("DirectSound の終了処理は正常に終了しました\n"));
    return 0;
}

// Only 0 or 1 is accepted, and the same mode does nothing. While sound runs, a change restarts it:
// every handle is deleted and the start runs in the new mode, returning InitDirectSound's result.
int SetMidiPlayModeImpl(int mode)
{
    SoundSystemState& state = TheSoundSystem();
    if (mode != 0 && mode != 1) {
        return -1;
    }
    if (mode == state.midiPlayMode) {
        return 0;
    }
    state.midiPlayMode = mode;
    if (!state.started) {
        return 0;
    }
    TermDirectSound();
    return InitDirectSound();
}

// Runs under the API lock, like the sound functions.
int SetMidiPlayMode(int mode)
{
    return CallLocked(SetMidiPlayModeImpl, mode);
}
