// A loaded effect's start and the frame step allocate nothing and read no file: the library is
// a table of quiet calls, and the sanitizer's allocation hook counts this thread's allocations.

#include "tests/engine/game/sound/sound_manager_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC sets __SANITIZE_ADDRESS__; Clang reports the sanitizer through __has_feature instead.
#define KELVARIN_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARIN_COUNTS_ALLOCATIONS 1
#endif
#endif

#ifdef KELVARIN_COUNTS_ALLOCATIONS
// The sanitizer's runtime calls these on every allocation and free of the process.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace sound_manager_test {
namespace {

// Thread-local, so allocations made by other threads are never counted, and only while a
// CountAllocations is alive on this thread.
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
long g_fileReads = 0;
// Both create entries pre-increment this, so every sound they create gets a new handle that is not
// 0.
SoundHandle g_nextSound = 0x10000000;

#ifdef KELVARIN_COUNTS_ALLOCATIONS
// The hook runs for every allocation in the process but counts only while this thread's flag is
// set; frees need no count.
void OnAllocation(const volatile void*, std::size_t)
{
    if (t_counting) {
        ++t_allocations;
    }
}
void OnFree(const volatile void*) {}
#endif

// Installed once, through a function-local static; without the sanitizer it reports false, and the
// test skips.
bool InstallCounter()
{
#ifdef KELVARIN_COUNTS_ALLOCATIONS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;
    return installed;
#else
    return false;
#endif
}

// The count is reset on construction and stops on destruction, so only the allocations of the
// guarded block are counted.
class CountAllocations {
public:
    CountAllocations()
    {
        t_allocations = 0;
        t_counting = true;
    }
    ~CountAllocations() { t_counting = false; }
    long Count() const { return t_allocations; }
};

// A static table of lambdas that hold no state of their own and return fixed values, so a call
// through it allocates nothing in the sound library.
const SoundLibraryCalls& QuietCalls()
{
    static const SoundLibraryCalls calls{
        [](int) { return 0; },
        [](const void*, std::int64_t, int, SoundHandle) { return ++g_nextSound; },
        [](const void*, std::int64_t, SoundHandle) { return ++g_nextSound; },
        [](SoundHandle, int) { return 0; },
        [](SoundHandle, int, int) { return 0; },
        [](SoundHandle) { return 0; },
        [](SoundHandle) { return 1; },
        [](int, SoundHandle) { return 0; },
        [](int, SoundHandle) { return 0; },
        [](int, SoundHandle) { return 0; },
        [](SoundHandle) { return 0; },
        [](SoundHandle) { return 1000; },
        [](int, SoundHandle) { return 0; },
        [](int) { return 0; },
        [](const char*, int) { return 0; },
        [](int) { return 0; },
        [] { return 0; },
        [](int) { return 0; },
        []() -> std::uint32_t { return 0; },
        [](const std::string&, std::vector<std::uint8_t>& bytes) {
            // Every read is counted, so the check can show that the counted loop read no file.
            ++g_fileReads;
            bytes.assign(16, 1);
            return DataFileReadResult::kRead;
        },
    };
    return calls;
}

TEST(SoundManagerAllocations, ALoadedEffectAndTheFrameStepAllocateNothing)
{
    if (!InstallCounter()) {
        GTEST_SKIP() << "allocations are counted in the sanitizer build";
    }
    {
        // A zero would prove nothing if the hook were dead, so a known allocation must be counted
        // first.
        CountAllocations proof;
        std::vector<int> made(3);
        ASSERT_GT(proof.Count(), 0) << "the hook counts";
    }
    // Everything the counted loop will need is loaded beforehand: two music tracks and two
    // background sounds in long fades, then effects 6 to 65, exactly the cap of 60.
    GameDatabase db = StandardDatabase();
    std::int32_t music = -1, background = -1;
    SoundManager sound(db, music, background, SoundSettings{}, QuietCalls());
    sound.PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
    sound.PlayDatabaseSound(kSoundKindBackground, 0, 0, 0);
    sound.StepFrame(1);
    sound.PlayDatabaseSound(kSoundKindMusic, 1, 1000, 0);
    sound.PlayDatabaseSound(kSoundKindBackground, 1, 1000, 0);
    for (std::int32_t id = 6; id < 66; ++id) {
        sound.PlayDatabaseSound(kSoundKindEffect, id, id % 3 == 0 ? 0 : 5, 0);
    }
    sound.StepFrame(1);
    const long reads = g_fileReads;
    long allocations = 0;
    {
        CountAllocations count;
        for (int i = 0; i < 50; ++i) {
            // The ids run 6 to 55, all loaded above, and the delays alternate between 0 and 1, so
            // both immediate and queued starts are counted.
            sound.PlayDatabaseSound(kSoundKindEffect, 6 + i % 60, i % 2, 0);
            sound.StepFrame(1);
        }
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(g_fileReads, reads);
    // The music request made before counting is still the one playing.
    EXPECT_EQ(sound.State().musicPlaying, sound.State().loaded[0].at(1));
}

}  // namespace
}  // namespace sound_manager_test
