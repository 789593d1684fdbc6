// Stream sounds on the memory device under a virtual clock: each step moves the clock 10 ms and
// runs the pump's refill, and what the device rendered is compared with the source.
#include "media/sound/sound_api.h"
#include "media/sound/sound_record.h"
#include "media/sound/stream_sounds.h"
#include "tests/media/sound/sound_test_support.h"

using namespace sound_test;

namespace {

constexpr std::uint32_t kRate = 44100;
// 88200 bytes a second; the ring and fill sizes below are counted in it.
constexpr std::uint32_t kA = kRate * 2;  // bytes a second: mono 16-bit

// Mono 16-bit samples that tell their own index.
std::vector<std::int16_t> Ramp(std::uint32_t frames, int offset = 0)
{
    std::vector<std::int16_t> samples(frames);
    // Values run from 1 to 30000 and are never zero: index 0 gives 1, index 1 gives 8. The last
    // test counts on that to find silence.
    for (std::uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>((i * 7 + static_cast<std::uint32_t>(offset)) % 30000 + 1);
    return samples;
}

// Packs each sample low byte first into a mono 44100 Hz 16-bit wave image.
Bytes Wave(const std::vector<std::int16_t>& samples)
{
    Bytes pcm;
    for (std::int16_t s : samples) {
        pcm.push_back(static_cast<std::uint8_t>(s));
        pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
    }
    return toolkit::WritePcmWave(1, kRate, 16, pcm);
}

class StreamSounds : public SoundFixture {
protected:
    // Storage mode 2 makes Load give a stream sound, as the first test checks.
    StreamSounds() { SetSoundStorageMode(2); }

    SoundHandle Load(const std::vector<std::int16_t>& samples)
    {
        const Bytes image = Wave(samples);
        // One buffer; the record's buffers[0] is the one Ahead reads.
        return CreateSoundFromMemory(image.data(), static_cast<std::int64_t>(image.size()), 1, -1);
    }

    // Moves the clock in 10 ms steps, refilling after each, and returns the left channel heard.
    std::vector<std::int16_t> Run(int milliseconds)
    {
        // A length that is no multiple of 10 gets one more step: Run(5) moves the clock 10 ms.
        // Run(0) takes no step but still catches up and takes the capture.
        for (int t = 0; t < milliseconds; t += 10) {
            clock_.AdvanceMilliseconds(10);
            UpdateStreamSounds();
        }
        // Catches the mixer up to the clock so the capture holds everything played so far.
        TheBufferMixer().CatchUp();
        const Bytes bytes = TakeMemorySoundCapture();
        std::vector<std::int16_t> left;
        // The capture is stereo 16-bit, 4 bytes a frame; byte i starts sample i/2, the left one.
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) left.push_back(Sample16(bytes, i / 2));
        return left;
    }

    std::uint32_t Ahead(SoundHandle sound)
    {
        SoundRecord* record = SoundTable().Find(sound);
        std::uint32_t cursor = 0;
        TheBufferMixer().GetPosition(record->buffers[0], &cursor);
        // Bytes written ahead of the play cursor in the ring: with a ring of 529200, writer at 100
        // and cursor at 529000, (100 + 529200 - 529000) % 529200 gives 300.
        return static_cast<std::uint32_t>((record->writeCursor + record->bufferSize - cursor) % record->bufferSize);
    }
};

void ExpectSame(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& expected, const char* label)
{
    // Only the first expected.size() samples heard are compared; more heard is allowed.
    ASSERT_GE(heard.size(), expected.size()) << label;
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), heard.begin());
    EXPECT_EQ(mismatch.first, expected.end()) << label << ": differs at frame " << (mismatch.first - expected.begin());
}

}  // namespace

TEST_F(StreamSounds, TheFirstFillIsFourSecondsAndTheWriterStaysThreeToFourAhead)
{
    const std::vector<std::int16_t> source = Ramp(kRate * 10);
    const SoundHandle sound = Load(source);
    ASSERT_GE(sound, 0);
    SoundRecord* record = SoundTable().Find(sound);
    ASSERT_EQ(record->kind, SoundKind::Stream);
    // A ring of 6 seconds of which the first fill writes 4.
    EXPECT_EQ(record->bufferSize, 6 * kA);
    EXPECT_EQ(record->writeCursor, 4 * kA);
    EXPECT_EQ(GetSoundLengthMs(sound), 10000);
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    for (int step = 0; step < 70; ++step) {
        Run(100);
        const std::uint32_t ahead = Ahead(sound);
        // The margin kA/8 is 11025 bytes, 125 ms, each side of 3 to 4 seconds over 7 seconds of
        // play.
        EXPECT_GE(ahead, 3 * kA - kA / 8) << "step " << step;
        EXPECT_LE(ahead, 4 * kA + kA / 8) << "step " << step;
    }
}

TEST_F(StreamSounds, ASoundPlayedOnceStopsByItselfAfterItsData)
{
    const std::vector<std::int16_t> source = Ramp(kRate);
    const SoundHandle sound = Load(source);
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    std::vector<std::int16_t> heard = Run(900);
    // After 900 ms of a 1 s sound it still plays; after 1200 ms it has ended.
    EXPECT_EQ(CheckSoundPlaying(sound), 1);
    const std::vector<std::int16_t> more = Run(300);
    heard.insert(heard.end(), more.begin(), more.end());
    EXPECT_EQ(CheckSoundPlaying(sound), 0);
    ExpectSame(heard, source, "the whole sound");
    // Everything after the source is silence; the last sample heard is left out of the check.
    EXPECT_TRUE(std::all_of(heard.begin() + kRate, heard.end() - 1, [](std::int16_t s) { return s == 0; })) << "then silence";
}

TEST_F(StreamSounds, ALoopingPlayWrapsToTheLoopStartWithTheSourcesPcm)
{
    const std::vector<std::int16_t> source = Ramp(kRate * 6);
    const SoundHandle sound = Load(source);
    ASSERT_EQ(SetSoundLoopStartMs(1000, sound), 0);
    ASSERT_EQ(PlaySoundHandle(sound, 3, 1), 0);
    const std::vector<std::int16_t> heard = Run(6500);
    std::vector<std::int16_t> expected = source;
    const std::uint32_t loop = kRate;
    // After the whole source, each further sample comes from 1 s onward, cycling over the last 5
    // s.
    for (std::uint32_t i = 0; expected.size() < heard.size(); ++i) expected.push_back(source[loop + i % (kRate * 6 - loop)]);
    ExpectSame(heard, expected, "looped");
    // The loop start repeats the entry for ever: no wrap, so the position stays at the length.
    EXPECT_EQ(GetSoundPlayPositionMs(sound), 6000);
    // A looping play never ends on its own.
    Run(3000);
    EXPECT_EQ(CheckSoundPlaying(sound), 1);
}

TEST_F(StreamSounds, EntriesRepeatedZeroTwoAndZeroTimes)
{
    // a lasts 0.2 s, b 0.25 s and c 0.1 s; b's repeat count of 2 makes it sound three times, 1.05
    // s in all, inside Run(1500).
    const std::vector<std::int16_t> a = Ramp(kRate / 5, 100), b = Ramp(kRate / 4, 9000), c = Ramp(kRate / 10, 20000);
    for (int playType : {1, 3}) {
        SCOPED_TRACE(playType);
        // A new handle with no entries; entries are added to it and PrepareStreamPlayback runs
        // before the first play.
        const SoundHandle sound = AddSoundData(-1);
        const Bytes wa = Wave(a), wb = Wave(b), wc = Wave(c);
        ASSERT_EQ(AddStreamSoundFromMemory(wa.data(), wa.size(), 0, sound, 2, -1), 0);
        ASSERT_EQ(AddStreamSoundFromMemory(wb.data(), wb.size(), 2, sound, 2, -1), 0);
        ASSERT_EQ(AddStreamSoundFromMemory(wc.data(), wc.size(), 0, sound, 2, -1), 0);
        // Three entries are accepted, a fourth is refused.
        EXPECT_EQ(AddStreamSoundFromMemory(wc.data(), wc.size(), 0, sound, 2, -1), -1) << "a fourth entry";
        PrepareStreamPlayback(sound);
        // Drops what the previous play type's sound left in the capture.
        TakeMemorySoundCapture();
        ASSERT_EQ(PlaySoundHandle(sound, playType, 1), 0);
        const std::vector<std::int16_t> heard = Run(1500);
        std::vector<std::int16_t> expected = a;
        for (int i = 0; i < 3; ++i) expected.insert(expected.end(), b.begin(), b.end());
        expected.insert(expected.end(), c.begin(), c.end());
        if (playType == 3) {
            // The looping play starts again at a after c and is still playing.
            expected.insert(expected.end(), a.begin(), a.end());
            EXPECT_EQ(CheckSoundPlaying(sound), 1);
        } else {
            EXPECT_EQ(CheckSoundPlaying(sound), 0);
        }
        ExpectSame(heard, expected, "a, b three times, c");
        DeleteSoundHandle(sound, 0);
    }
}

TEST_F(StreamSounds, ThePositionCountsFromTheWrapOfALoopingPlay)
{
    const SoundHandle sound = AddSoundData(-1);
    const Bytes first = Wave(Ramp(kRate * 3)), second = Wave(Ramp(kRate * 2, 5));
    ASSERT_EQ(AddStreamSoundFromMemory(first.data(), first.size(), 0, sound, 2, -1), 0);
    ASSERT_EQ(AddStreamSoundFromMemory(second.data(), second.size(), 0, sound, 2, -1), 0);
    PrepareStreamPlayback(sound);
    ASSERT_EQ(PlaySoundHandle(sound, 3, 1), 0);
    Run(4000);
    // The two entries last 3 s and 2 s, 5 s in all; the tolerance is 15 ms.
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 4000, 15);
    Run(1500);
    // At 5.5 s the play has wrapped at 5 s, and the position counts from there.
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 500, 15) << "0.5 s after the wrap";
}

TEST_F(StreamSounds, StopAndResumeOrStartAgain)
{
    const SoundHandle sound = Load(Ramp(kRate * 10));
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    Run(1000);
    ASSERT_EQ(StopSoundHandle(sound), 0);
    Run(500);
    // A stopped stream holds its position while the clock runs on.
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 1000, 15);
    // From-top 0 resumes, from 1000 to 1500 after 500 ms.
    ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);
    Run(500);
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 1500, 15);
    // From-top 1 starts again from 0.
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    Run(200);
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 200, 15);
    ASSERT_EQ(SetSoundPlayPositionMs(3000, sound), 0);
    // A position set while stopped is where the resume starts: 3000 plus 100.
    ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);
    Run(100);
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 3100, 15);
}

TEST_F(StreamSounds, AShortSoundResumesAndOnceEndedStartsAgain)
{
    const SoundHandle sound = Load(Ramp(kRate));  // all of it lies in the first fill
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    Run(500);
    StopSoundHandle(sound);
    ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);
    Run(200);
    // 500 ms before the stop and 200 after the resume give 700.
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 700, 15);
    Run(600);
    EXPECT_EQ(CheckSoundPlaying(sound), 0);
    // Play with from-top 0 on a sound that has ended starts from the top, not from the end.
    ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);
    Run(100);
    EXPECT_NEAR(GetSoundPlayPositionMs(sound), 100, 15) << "from the top";
    EXPECT_EQ(CheckSoundPlaying(sound), 1);
}

TEST_F(StreamSounds, PlayTypeZeroWaitsOnTheClockUntilTheEnd)
{
    const SoundHandle sound = Load(Ramp(kRate / 2));
    const std::uint64_t start = clock_.NowMicroseconds();
    ASSERT_EQ(PlaySoundHandle(sound, 0, 1), 0);
    EXPECT_EQ(CheckSoundPlaying(sound), 0);
    EXPECT_GE(clock_.NowMicroseconds() - start, 500000u);
    // Half a second of sound; the wait ends between 500 and 700 ms.
    EXPECT_LE(clock_.NowMicroseconds() - start, 700000u);
}

TEST_F(StreamSounds, Refusals)
{
    const SoundHandle sound = Load(Ramp(kRate));
    ASSERT_GE(sound, 0);
    const Bytes stereo = toolkit::WritePcmWave(2, kRate, 16, Bytes(400, 0));
    // An entry in another format, here stereo on a mono sound, is refused.
    EXPECT_EQ(AddStreamSoundFromMemory(stereo.data(), stereo.size(), 0, sound, 2, -1), -1) << "another format";
    // The loop position must lie below the sample count: 44100 is refused, 44099 accepted.
    EXPECT_EQ(SetLoopPositionSamples(kRate, sound), -1) << "at the total";
    EXPECT_EQ(SetLoopPositionSamples(kRate - 1, sound), 0);
    const Bytes second = Wave(Ramp(100));
    ASSERT_EQ(AddStreamSoundFromMemory(second.data(), second.size(), 0, sound, 2, -1), 0);
    // With two entries a loop position in samples is refused.
    EXPECT_EQ(SetLoopPositionSamples(10, sound), -1) << "two entries";
    // 5000 ms lies past 1 s plus 100 samples of data.
    EXPECT_EQ(SetSoundPlayPositionMs(5000, sound), -1) << "past every entry";
}

TEST_F(StreamSounds, StorageModeOneKeepsTheImageAsModeTwo)
{
    SetSoundStorageMode(1);
    const std::vector<std::int16_t> source = Ramp(kRate / 2);
    const SoundHandle sound = Load(source);
    ASSERT_GE(sound, 0);
    // Mode 1 keeps the entry as an image, and it plays as mode 2 does.
    EXPECT_EQ(SoundTable().Find(sound)->entries[0].kind, EntryData::Image);
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    ExpectSame(Run(700), source, "mode 1");
    EXPECT_EQ(CheckSoundPlaying(sound), 0);
}

TEST_F(StreamSounds, EntriesThatGiveNothingEndTheDataInsteadOfSpinning)
{
    const Bytes empty = toolkit::WritePcmWave(1, kRate, 16, {});
    for (int playType : {1, 3}) {
        const SoundHandle sound = AddSoundData(-1);
        // Both entries give no PCM; the second repeats 3 times.
        ASSERT_EQ(AddStreamSoundFromMemory(empty.data(), empty.size(), 0, sound, 2, -1), 0);
        ASSERT_EQ(AddStreamSoundFromMemory(empty.data(), empty.size(), 3, sound, 2, -1), 0);
        PrepareStreamPlayback(sound);
        ASSERT_EQ(PlaySoundHandle(sound, playType, 1), 0);
        Run(50);
        // Within 50 ms the play has ended, for the looping type as well.
        EXPECT_EQ(CheckSoundPlaying(sound), 0) << "play type " << playType;
        DeleteSoundHandle(sound, 0);
    }
}

TEST_F(StreamSounds, ALoopStartTurnsAMemorySoundIntoAStreamUnderTheSameHandle)
{
    // Mode 0 gives a memory sound, which the next lines turn into a stream.
    SetSoundStorageMode(0);
    const std::vector<std::int16_t> source = Ramp(kRate);
    const SoundHandle sound = Load(source);
    ASSERT_EQ(SoundTable().Find(sound)->kind, SoundKind::Memory);
    ASSERT_EQ(SetSoundLoopStartMs(250, sound), 0);
    ASSERT_NE(SoundTable().Find(sound), nullptr);
    EXPECT_EQ(SoundTable().Find(sound)->kind, SoundKind::Stream);
    // The loop start is kept in samples: 250 ms of 44100 Hz is 11025.
    EXPECT_EQ(SoundTable().Find(sound)->entries[0].loopStart, kRate / 4);
    EXPECT_EQ(GetSoundLengthMs(sound), 1000);
    ASSERT_EQ(PlaySoundHandle(sound, 3, 1), 0);
    std::vector<std::int16_t> expected = source;
    // 1 s of source then 0.75 s from the loop start, 1.75 s, within Run(1800).
    expected.insert(expected.end(), source.begin() + kRate / 4, source.end());
    ExpectSame(Run(1800), expected, "wrapped once");
}

TEST_F(StreamSounds, ARefillThatComesLateGoesOnWhereTheDataRanOut)
{
    // The pump stalls for `stallMs` after `beforeMs` of steady refills: the player runs out of
    // written data, waits in silence, and once refills come again plays on from where it was,
    // to the sound's end, never replaying what the buffer held before.
    struct Case {
        int seconds;   // the sound's length
        int beforeMs;  // steady refills before the stall
        int stallMs;
    } cases[] = {
        {12, 1000, 5000},   // the player passes the write cursor
        {12, 1000, 13000},  // more than two rounds of the buffer
        {12, 2500, 2500},   // a stall shorter than what lies ahead is not heard at all
        {1, 0, 8000},       // the whole sound lay in the first fill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, stall of " << c.stallMs << " ms after " << c.beforeMs);
        const std::vector<std::int16_t> source = Ramp(kRate * static_cast<std::uint32_t>(c.seconds));
        const SoundHandle sound = Load(source);
        TakeMemorySoundCapture();
        ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
        std::vector<std::int16_t> heard = Run(c.beforeMs);
        // The clock moves with no UpdateStreamSounds call, so no refill comes during the stall.
        clock_.AdvanceMilliseconds(static_cast<std::uint64_t>(c.stallMs));
        EXPECT_EQ(CheckSoundPlaying(sound), 1) << "a refill that has not come ends nothing";
        // The sound's length plus one second leaves time to end after any stall.
        const std::vector<std::int16_t> after = Run((c.seconds + 1) * 1000);
        heard.insert(heard.end(), after.begin(), after.end());
        EXPECT_EQ(CheckSoundPlaying(sound), 0) << "the sound ends once, after its data";

        // The source has no zero sample: the silence the stall made is the only zero run.
        std::vector<std::int16_t> sounded;
        // Counts zero runs between sounded samples: silence before the first sample or after the
        // last adds nothing.
        std::size_t runs = 0;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (heard[i] != 0) {
                // A run is counted when a sounded sample follows a zero and some sample has
                // sounded before it.
                runs += sounded.size() > 0 && heard[i - 1] == 0 ? 1 : 0;
                sounded.push_back(heard[i]);
            }
        }
        EXPECT_EQ(sounded.size(), source.size()) << "each sample is heard once";
        ExpectSame(sounded, source, "in order");
        // The writer keeps 3 to 4 seconds ahead: a longer stall is heard, once.
        EXPECT_EQ(runs, c.stallMs > 4200 && c.seconds > 4 ? 1u : 0u) << "silence once, where the stall was";
        DeleteSoundHandle(sound, 0);
    }
}
