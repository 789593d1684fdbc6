// Replay: a recorded input sequence played back into the input state frame by frame, from a
// known generator seed, with check items that compare the generator against recorded values.
// The record travels in every saved game state and in the replay segment of a save file; the
// input update takes one ReplayFrame a frame from PlayReplayFrame while playback runs.
#pragma once

#include <cstdint>
#include <vector>

class SaveBuffer;

// Item codes: 1 to 249 a run of that many frames of one input (0 once used up), a seed, a check.
inline constexpr std::uint8_t kReplaySeedItem = 250;
inline constexpr std::uint8_t kReplayCheckItem = 251;
// Check items before this index are never compared: the game's start draws numbers of its own.
inline constexpr std::uint32_t kFirstComparedReplayItem = 10;

struct ReplayRecord {
    std::uint32_t wordA = 0;     // the input words of the run being collected
    std::uint32_t wordB = 0;
    std::int32_t runLength = 0;  // frames in that run
    std::uint32_t reserved = 0;  // copied with the record, not otherwise used
    std::vector<std::uint8_t> codes;     // one per item
    std::vector<std::uint32_t> wordsA;   // the run's word A, the seed or the check value
    std::vector<std::uint32_t> wordsB;   // the run's word B (0 for seeds and checks)
    std::uint32_t playIndex = 0;   // the item being played
    std::uint32_t frameCount = 0;  // frames played so far

    bool operator==(const ReplayRecord&) const = default;
};

// A record as a game cycle makes it: its one item the seed `seed` (the engine generator's state).
ReplayRecord MakeReplayRecord(std::uint32_t seed);

// Closes the run being collected (kept when it has frames), clears it, and appends a seed item.
void ResetReplayRecord(ReplayRecord& record, std::uint32_t seed);

// The inputs of one played frame: f1-f4 the four input flags at the head of the input state,
// f5-f8 the four copied key flags, f9-f11 the three mouse-button flags; the wheel count, the
// mouse movement and the mouse position.
struct ReplayFrame {
    std::uint8_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0;
    std::int32_t wheel = 0;
    std::int32_t moveX = 0, moveY = 0;
    std::int32_t mouseX = 0, mouseY = 0;

    bool operator==(const ReplayFrame&) const = default;
};

// The two words a run item stores for `frame` (fields outside their bits are cut to them), and
// back. Word A: f1-f8 in bits 0-7, moveX + 640 in 8-19, moveY + 640 in 20-31. Word B: f9-f11 in
// bits 0-2, wheel + 8 in 4-7, mouseX in 8-19, mouseY in 20-31.
void PackReplayFrame(const ReplayFrame& frame, std::uint32_t& wordA, std::uint32_t& wordB);
ReplayFrame UnpackReplayFrame(std::uint32_t wordA, std::uint32_t wordB);

// The playback of a running game: the record played, and the two process-wide flags.
struct ReplayPlayback {
    ReplayRecord record;
    std::uint8_t playing = 0;  // a replay is being played back
    std::uint8_t ended = 0;    // its items are used up; the frame loop returns to the title
};

// One frame of playback into `frame`: the next run item's inputs (all 0 for a run whose words are
// both 0), the run shortened by one. Seed items pass; a check item from index 10 on whose value
// differs from the engine generator's state shows "乱数シードが違います 保存=%d 現在=%d" and
// playback goes on. When the items are used up the frame is all 0, the box shows
// "リプレイデータが終了しました" and `ended` is set. The frame count grows by one in every case.
void PlayReplayFrame(ReplayPlayback& playback, ReplayFrame& frame);

// The replay segment of a save body. The writer stores the flag 0 alone (no recorded input).
// The reader takes either form into `record`: flag 0 (nothing more), or flag 1 with a count and
// the items; any other flag counts as 1. False, with the buffer's overflow flag set, when the
// data ends early or the count cannot fit in the bytes left; `record` is then untouched.
bool SaveReplaySection(SaveBuffer& buffer);
bool LoadReplaySection(ReplayRecord& record, SaveBuffer& buffer);
