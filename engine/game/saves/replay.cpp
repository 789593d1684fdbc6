// Replay records, their playback and their save segment.
#include "engine/game/saves/replay.h"

#include <cstdio>
#include <utility>

#include "engine/base/error_box.h"
#include "engine/base/save_buffer.h"
#include "engine/base/system_services.h"
#include "engine/data/random_next.h"

namespace {

// The biases make signed values fit unsigned fields: a move from -640 to 3455 fits 12 bits, and a
// wheel step from -8 to 7 fits 4.
constexpr std::int32_t kMoveBias = 640;
constexpr std::int32_t kWheelBias = 8;
constexpr std::uint32_t kTwelveBits = 0xFFF;

// The value is masked before the shift, so an out-of-range value wraps inside its own field. A
// moveX of -641 is stored as 0xFFF and comes back as 3455.
std::uint32_t Field(std::int32_t value, std::uint32_t mask, int shift)
{
    return (static_cast<std::uint32_t>(value) & mask) << shift;
}

std::int32_t Bits(std::uint32_t word, std::uint32_t mask, int shift)
{
    return static_cast<std::int32_t>((word >> shift) & mask);
}

void ShowSeedMismatch(std::uint32_t stored, std::uint32_t current)
{
    char line[160];
    // The values are shown as the signed numbers the format asks for.
    std::snprintf(line, sizeof line, SJIS_TEXT("乱数シードが違います 保存=%d 現在=%d").c_str(),
                  static_cast<std::int32_t>(stored), static_cast<std::int32_t>(current));
    ShowErrorBox(line, "");
}

// The smallest item in the segment: a code and one word.
constexpr std::int64_t kSmallestItemBytes = 5;

}  // namespace

ReplayRecord MakeReplayRecord(std::uint32_t seed)
{
    ReplayRecord record;
    record.codes.push_back(kReplaySeedItem);
    record.wordsA.push_back(seed);
    record.wordsB.push_back(0);
    return record;
}

void ResetReplayRecord(ReplayRecord& record, std::uint32_t seed)
{
    // A run still being built is closed as its own item before the seed item, so its frames stay
    // in the record. The run state then starts empty.
    if (record.runLength != 0) {
        record.codes.push_back(static_cast<std::uint8_t>(record.runLength));
        record.wordsA.push_back(record.wordA);
        record.wordsB.push_back(record.wordB);
    }
    record.wordA = 0;
    record.wordB = 0;
    record.runLength = 0;
    record.codes.push_back(kReplaySeedItem);
    record.wordsA.push_back(seed);
    record.wordsB.push_back(0);
}

void PackReplayFrame(const ReplayFrame& frame, std::uint32_t& wordA, std::uint32_t& wordB)
{
    // wordA: bits 0 to 7 are f1 to f8, 8 to 19 are moveX+640, and 20 to 31 are moveY+640. wordB:
    // bits 0 to 2 are f9 to f11, 4 to 7 are wheel+8, 8 to 19 are mouseX, and 20 to 31 are mouseY.
    const std::uint8_t low[8] = {frame.f1, frame.f2, frame.f3, frame.f4, frame.f5, frame.f6, frame.f7, frame.f8};
    wordA = 0;
    for (int i = 0; i < 8; ++i) {
        wordA |= static_cast<std::uint32_t>(low[i] & 1) << i;
    }
    wordA |= Field(frame.moveX + kMoveBias, kTwelveBits, 8) | Field(frame.moveY + kMoveBias, kTwelveBits, 20);
    wordB = static_cast<std::uint32_t>(frame.f9 & 1) | static_cast<std::uint32_t>(frame.f10 & 1) << 1 |
            static_cast<std::uint32_t>(frame.f11 & 1) << 2;
    wordB |= Field(frame.wheel + kWheelBias, 0xF, 4) | Field(frame.mouseX, kTwelveBits, 8) |
             Field(frame.mouseY, kTwelveBits, 20);
}

ReplayFrame UnpackReplayFrame(std::uint32_t wordA, std::uint32_t wordB)
{
    ReplayFrame frame;
    std::uint8_t* const low[8] = {&frame.f1, &frame.f2, &frame.f3, &frame.f4,
                                  &frame.f5, &frame.f6, &frame.f7, &frame.f8};
    for (int i = 0; i < 8; ++i) {
        *low[i] = static_cast<std::uint8_t>((wordA >> i) & 1);
    }
    frame.moveX = Bits(wordA, kTwelveBits, 8) - kMoveBias;
    frame.moveY = Bits(wordA, kTwelveBits, 20) - kMoveBias;
    frame.f9 = static_cast<std::uint8_t>(wordB & 1);
    frame.f10 = static_cast<std::uint8_t>((wordB >> 1) & 1);
    frame.f11 = static_cast<std::uint8_t>((wordB >> 2) & 1);
    frame.wheel = Bits(wordB, 0xF, 4) - kWheelBias;
    // Mouse positions carry no bias, so they come back as 0 to 4095.
    frame.mouseX = Bits(wordB, kTwelveBits, 8);
    frame.mouseY = Bits(wordB, kTwelveBits, 20);
    return frame;
}

void PlayReplayFrame(ReplayPlayback& playback, ReplayFrame& frame)
{
    // The frame is cleared first, so data that has ended gives an empty frame.
    frame = ReplayFrame{};
    ReplayRecord& record = playback.record;
    for (;;) {
        const std::size_t index = record.playIndex;
        if (index >= record.codes.size()) {
            ShowErrorBox(SJIS_TEXT("リプレイデータが終了しました"), "");
            playback.ended = 1;
            break;
        }
        std::uint8_t& code = record.codes[index];
        const std::uint32_t wordA = index < record.wordsA.size() ? record.wordsA[index] : 0;
        const std::uint32_t wordB = index < record.wordsB.size() ? record.wordsB[index] : 0;
        // Codes from kReplaySeedItem up are markers, not runs. A check item from
        // kFirstComparedReplayItem on compares its word with the generator's next value; a
        // mismatch is only shown, and playback goes on.
        if (code >= kReplaySeedItem) {
            if (code == kReplayCheckItem && record.playIndex >= kFirstComparedReplayItem) {
                const std::uint32_t current = RandomNext(kRandomPeek);
                if (wordA != current) {
                    ShowSeedMismatch(wordA, current);
                }
            }
            ++record.playIndex;
            continue;
        }
        // A run already played down to 0 is passed over.
        if (code == 0) {
            ++record.playIndex;
            continue;
        }
        // Two zero words keep the cleared frame. Unpacking them would instead give moves of -640
        // and a wheel of -8.
        if (wordA != 0 || wordB != 0) {
            frame = UnpackReplayFrame(wordA, wordB);
        }
        // The code counts the run's remaining frames in place, and playIndex stays, so a run of 3
        // gives this frame on three calls and is skipped on the fourth.
        --code;
        break;
    }
    // The frame count goes up even on the call that finds the data ended.
    ++record.frameCount;
}

bool SaveReplaySection(SaveBuffer& buffer)
{
    // Only the flag byte 0 is written, which marks an empty section.
    return buffer.WriteU8(0);
}

bool LoadReplaySection(ReplayRecord& record, SaveBuffer& buffer)
{
    DataFileCursor& in = buffer.Reader();
    std::uint8_t flag = 0;
    if (!in.ReadU8(flag)) {
        buffer.SetOverflow();
        return false;
    }
    if (flag == 0) {
        // Flag 0 leaves the record as it was.
        return true;
    }
    std::uint32_t count = 0;
    // The count is tested against the bytes left before anything is sized by it.
    if (!in.ReadU32(count) || !in.CheckCount(count, kSmallestItemBytes)) {
        buffer.SetOverflow();
        return false;
    }
    // The items are read into local vectors and moved in only after all of them are read, so a
    // failed read leaves the record unchanged.
    std::vector<std::uint8_t> codes(count);
    std::vector<std::uint32_t> wordsA(count, 0);
    std::vector<std::uint32_t> wordsB(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Marker items store one word and run items two. A marker's wordB stays 0, which is why
        // the smallest item takes 5 bytes.
        if (!in.ReadU8(codes[i]) || !in.ReadU32(wordsA[i]) ||
            (codes[i] < kReplaySeedItem && !in.ReadU32(wordsB[i]))) {
            buffer.SetOverflow();
            return false;
        }
    }
    record.codes = std::move(codes);
    record.wordsA = std::move(wordsA);
    record.wordsB = std::move(wordsB);
    return true;
}
