// MIDI music on FluidSynth in both play modes, the sequencer's end notice, the music table's
// limit, volumes, and PlayMusicFile's fall-back to a stream sound.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "media/sound/music.h"
#include "tests/media/core/file_test_support.h"
#include "media/sound/music_synth.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_record.h"
#include "tests/media/sound/sound_test_support.h"

using namespace sound_test;

namespace {

// FluidSynth needs the default sound font, so the fixture skips every test when the file is
// missing.
bool HaveSoundFont()
{
    return std::filesystem::exists(kDefaultSoundFont);
}

// Energy of the next `milliseconds` of output.
std::int64_t Energy(int milliseconds)
{
    // At 44100 Hz a millisecond is 441/10 frames, so 500 ms is 22050 frames, pulled in chunks of
    // at most one second. Pulling advances playback, and the sum is zero only if every sample
    // pulled is silent.
    std::int64_t total = 0;
    for (int left = milliseconds * 441 / 10; left > 0; left -= 44100) {
        total += SumOfSquares(PullMemorySoundFrames(std::min(left, 44100)));
    }
    return total;
}

class Music : public SoundFixture {
protected:
    void SetUp() override
    {
        if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont at " << kDefaultSoundFont;
    }
    MusicHandle LoadNotes(int notes)
    {
        // Builds a MIDI image of the given number of notes in memory; the result is a handle or
        // -1.
        const Bytes midi = toolkit::WriteMidiFile(notes);
        return LoadMusicFromMemory(midi.data(), midi.size());
    }
};

}  // namespace

TEST_F(Music, AMidiFileSoundsThenFallsSilentInBothModes)
{
    // Two notes last one second in either MIDI mode: 900 ms must sound, 1100 more let the release
    // finish, and the next 500 must be silent.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(SetMidiPlayModeImpl(mode), 0);
        EXPECT_EQ(TheSoundSystem().midiPlayMode, mode);
        const MusicHandle music = LoadNotes(2);  // two half-second notes
        ASSERT_GE(music, 0);
        ASSERT_EQ(PlayMusicHandle(music, 1), 0);
        UpdateMusicPlayState();  // the pump sees it playing
        EXPECT_GT(Energy(500), 0);
        EXPECT_GT(Energy(400), 0);
        Energy(1100);  // the last note's release
        EXPECT_EQ(Energy(500), 0) << "after its end";
        UpdateMusicPlayState();
        UpdateMusicPlayState();
        EXPECT_EQ(MusicPlayState(music), 0);
    }
}

TEST_F(Music, TheSequencersNoticeRestartsALoopingPlayAndALateNoticeIsIgnored)
{
    const MusicHandle music = LoadNotes(1);
    // Play type 3 loops: after 2500 ms the single note has ended and the output is silent, yet the
    // music counts as playing until the pump takes the end notice and starts it again.
    ASSERT_EQ(PlayMusicHandle(music, 3), 0);
    const std::uint32_t device = CurrentMusicDeviceId();
    ASSERT_NE(device, 0u);
    Energy(2500);
    EXPECT_EQ(Energy(100), 0) << "ended, the notice not yet handled";
    UpdateMusicPlayState();  // no window to post to: the pump takes the notice
    EXPECT_EQ(MusicPlayState(music), 1);
    EXPECT_GT(Energy(400), 0) << "played again from the start";
    // Notices carrying any id but the open device's, higher or lower, leave the play state alone.
    HandleMciNotify(device + 7, 0);
    EXPECT_EQ(MusicPlayState(music), 1);
    HandleMciNotify(device - 1, 0);
    EXPECT_EQ(MusicPlayState(music), 1) << "a closed device's notice changes nothing";
    ASSERT_EQ(StopMusicHandle(music), 0);
    EXPECT_EQ(MusicPlayState(music), 0);
    // Stopping closes the device, so the old id's notice at the end must not restart the music.
    EXPECT_EQ(CurrentMusicDeviceId(), 0u);
    HandleMciNotify(device, 0);
    EXPECT_EQ(Energy(300), 0) << "a late notice does not start the stopped music";
}

TEST_F(Music, VolumeOfThePerformance)
{
    ASSERT_EQ(SetMidiPlayModeImpl(1), 0);
    const MusicHandle music = LoadNotes(4);
    ASSERT_EQ(PlayMusicHandle(music, 3), 0);
    // Volume 255 sounds, 0 is silent, and 128 still sounds.
    ASSERT_EQ(SetMusicVolumeImpl(255), 0);
    const std::int64_t full = Energy(300);
    EXPECT_GT(full, 0);
    ASSERT_EQ(SetMusicVolumeImpl(0), 0);
    EXPECT_EQ(Energy(300), 0);
    ASSERT_EQ(SetMusicVolumeImpl(128), 0);
    EXPECT_GT(Energy(300), 0);
}

TEST_F(Music, TheTableHolds256AndThePerformanceTakesOnlyMidi)
{
    // The table takes exactly 256 handles; the next load is refused until
    // DeleteAllMusicHandlesImpl empties it.
    for (int i = 0; i < 256; ++i) ASSERT_GE(LoadNotes(1), 0) << i;
    EXPECT_EQ(LoadNotes(1), -1);
    ASSERT_EQ(DeleteAllMusicHandlesImpl(), 0);
    ASSERT_EQ(SetMidiPlayModeImpl(1), 0);
    // In mode 1 a WAVE image is refused, and so is a MIDI file whose track length runs past its
    // end.
    const Bytes notMidi = toolkit::WritePcmWave(1, 8000, 8, Bytes(10, 128));
    EXPECT_EQ(LoadMusicFromMemory(notMidi.data(), notMidi.size()), -1);
    Bytes lying = toolkit::WriteMidiFile(2);
    lying[21] = 0x7F;  // the track claims more bytes than the file holds
    EXPECT_EQ(LoadMusicFromMemory(lying.data(), lying.size()), -1);
}

TEST_F(Music, MidiModesStartEndAndFallBack)
{
    EXPECT_EQ(SetMidiPlayModeImpl(0), 0) << "the mode in force";
    // Only modes 0 and 1 exist. A mode set while the system is ended takes effect at the next
    // InitDirectSound; with an unreadable sound font the start still succeeds, but in mode 0.
    EXPECT_EQ(SetMidiPlayModeImpl(2), -1);
    TermDirectSound();
    EXPECT_EQ(TermDirectSound(), -1) << "a second end";
    EXPECT_EQ(SetMidiPlayModeImpl(1), 0) << "stored for the next start";
    EXPECT_EQ(InitDirectSound(), 0);
    EXPECT_EQ(TheSoundSystem().midiPlayMode, 1);
    SetMusicSoundFontPath("/nonexistent/none.sf2");
    TermDirectSound();
    EXPECT_EQ(InitDirectSound(), 0) << "without the loader the plain start runs";
    EXPECT_EQ(TheSoundSystem().midiPlayMode, 0);
}

TEST_F(Music, PlayMusicFileFallsBackToAStreamSoundForOgg)
{
    if (!HaveTool("oggenc")) GTEST_SKIP() << "oggenc is not installed";
    // One second of 440 Hz sine at 44100 Hz, so the stream sound must report exactly 1000 ms.
    const Bytes ogg = RunEncoder(toolkit::WritePcmWave(2, 44100, 16, toolkit::SinePcm16(2, 44100, 44100, 440, 9000)), "wav",
                                 "ogg", "oggenc -Q -o {out} {in}");
    ASSERT_FALSE(ogg.empty());
    testing_support::TempFolder folder;
    folder.Write("bgm.ogg", std::string(ogg.begin(), ogg.end()));
    folder.Write("song.mid", [] {
        const Bytes midi = toolkit::WriteMidiFile(2);
        return std::string(midi.begin(), midi.end());
    }());
    testing_support::CurrentDirectoryScope inFolder(folder.Path());
    ASSERT_EQ(PlayMusicFile("bgm.ogg", 3), 0);
    std::vector<SoundHandle> sounds;
    // Walks the sound table for stream sounds; PlayMusicFile must have made exactly one.
    SoundTable().ForEach([&sounds](SoundHandle handle, SoundRecord& record) {
        if (record.kind == SoundKind::Stream) sounds.push_back(handle);
    });
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(CheckSoundPlaying(sounds[0]), 1);
    EXPECT_EQ(GetSoundLengthMs(sounds[0]), 1000) << "the exact length";
    // The music volume reaches the stream sound too.
    EXPECT_EQ(SetMusicVolume(0), 0);
    EXPECT_EQ(Energy(200), 0);
    // Starting MIDI music removes the stream sound; a missing file gives -1, and stopping twice
    // returns 0 both times.
    ASSERT_EQ(PlayMusicFile("song.mid", 1), 0);
    EXPECT_EQ(SoundTable().Count(), 0u) << "the sound went with the music";
    EXPECT_EQ(PlayMusicFile("missing.mid", 1), -1);
    EXPECT_EQ(StopCurrentMusic(), 0);
    EXPECT_EQ(StopCurrentMusic(), 0);
}

TEST_F(Music, AFileTheFuzzerFoundIsRefusedOrPlaysWithoutEndlessLoops)
{
    // A track with no end-of-track event, a tempo event of 11 bytes: not standard MIDI files.
    for (const char* name : {"midi_empty_loop.mid", "midi_long_tempo.mid"}) {
        // Both files fail the standard-MIDI check, and playing whatever the load returned gives
        // -1.
        const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "found" / name;
        std::ifstream in(path, std::ios::binary);
        const Bytes midi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(midi.empty());
        EXPECT_FALSE(IsStandardMidiFile(midi.data(), midi.size())) << name;
        const MusicHandle music = LoadMusicFromMemory(midi.data(), midi.size());
        EXPECT_EQ(PlayMusicHandle(music, 3), -1) << name;
    }
    // A piece of no length plays, but is never looped.
    Bytes empty = toolkit::WriteMidiFile(0);
    ASSERT_TRUE(IsStandardMidiFile(empty.data(), empty.size()));
    ASSERT_TRUE(StartMusicSynth(MusicSoundFontPath()));
    // A zero-length piece is played straight on the synth with looping requested; pulling 100 ms
    // of output must return.
    ASSERT_TRUE(PlayMusicSynth(empty, true, nullptr, 0));
    Energy(100);
    StopMusicSynth();
}

TEST_F(Music, ALoopingPerformancePlayStartsAgainAfterItsLastEvent)
{
    ASSERT_EQ(SetMidiPlayModeImpl(1), 0);
    const MusicHandle music = LoadNotes(1);  // half a second
    ASSERT_EQ(PlayMusicHandle(music, 3), 0);
    UpdateMusicPlayState();
    // 3000 ms is six times the half-second note; the output after it must still sound and the play
    // state stay 1.
    Energy(3000);
    EXPECT_GT(Energy(500), 0) << "still sounding, from the start again";
    UpdateMusicPlayState();
    EXPECT_EQ(MusicPlayState(music), 1);
}
