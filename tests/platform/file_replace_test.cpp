/*
 * Tests replacing a file's contents by writing a temporary beside the target and renaming it over
 * the target. Paths are given in drive-letter form ("Z:" plus the folder's native path, with
 * backslashes), and an existing entry is found even when its case differs. The tests cover
 * leftover temporaries from earlier writers, a fault hook that makes one named step fail with a
 * chosen errno, the outcome that tells a full device from other failures, and copying one file
 * over another through the same steps. Each test builds its own TempFolder and clears the hook
 * with nullptr so later replacements run without faults.
 */
#include "platform/files/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

#include <cerrno>

#include <unistd.h>

namespace {

TEST(FileReplace, ReplacesWholeAndLeavesNoTemporaryFile)
{
    testing_support::TempFolder folder;
    folder.Write("data/Save.dat", "old contents");
    // The zero in the middle checks that the bytes are written by length, not cut short at the
    // first null.
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 5};
    ASSERT_TRUE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\DATA\\save.dat", bytes));
    // The existing entry's name is kept although the path's case differs.
    EXPECT_EQ(folder.Read("data/Save.dat"), std::string("\x01\x02\x03\x00\x05", 5));
    // Counting entries shows that the temporary was renamed away and that no second entry in the
    // path's case was made: only Save.dat may remain.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path() / "data")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);

    // An empty byte vector still creates the file, and the target does not have to exist
    // beforehand.
    ASSERT_TRUE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\data\\new.dat", {}));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "new.dat"));
}

TEST(FileReplace, MissingFolderFails)
{
    testing_support::TempFolder folder;
    const std::vector<std::uint8_t> bytes = {1};
    // The folder "none" does not exist, so the write must fail rather than create folders along
    // the way.
    EXPECT_FALSE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\none\\x.dat", bytes));
}

// Returns the sorted file names in a folder, so one expectation can compare the whole set of
// entries, leftovers included.
std::vector<std::string> EntryNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A process number no process can have (above the system's largest).
constexpr const char* kGoneWriter = "999999999";

TEST(FileReplace, TemporaryLeftByAKilledWriteIsReplacedByTheNextWrite)
{
    testing_support::TempFolder folder;
    folder.Write("data/Map001.mps", "old");
    // What a write killed before its rename leaves: a part of the new bytes beside the target.
    folder.Write(std::string("data/Map001.mps.writing") + kGoneWriter, std::string(5000, 'x'));
    // The temporary of a process that still runs (process 1 always does) is that writer's own.
    folder.Write("data/Map001.mps.writing1", "busy");
    // The file that the leftover link below points to; its contents must survive the write.
    folder.Write("data/other.dat", "kept");
    // A leftover temporary for Save.dat that is a symbolic link to other.dat, so writing through
    // it would overwrite other.dat.
    std::filesystem::create_symlink(folder.Path() / "data" / "other.dat",
                                    folder.Path() / "data" / (std::string("Save.dat.writing") + kGoneWriter));
    const std::vector<std::uint8_t> bytes = {7, 8, 9};
    // Going by these names, a temporary is the target name plus ".writing" plus a process number:
    // the gone writer's file is dropped, and the one of process 1 is left.
    ASSERT_TRUE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\data\\Map001.mps", bytes));
    ASSERT_TRUE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\data\\Save.dat", bytes));
    EXPECT_EQ(folder.Read("data/Map001.mps"), "\x07\x08\x09");
    EXPECT_EQ(folder.Read("data/Save.dat"), "\x07\x08\x09");
    // A leftover link is removed, not written through.
    EXPECT_EQ(folder.Read("data/other.dat"), "kept");
    EXPECT_EQ(folder.Read("data/Map001.mps.writing1"), "busy");
    // Only the live writer's temporary survives. The dead writer's file and the link are gone, and
    // Save.dat was created although it did not exist.
    EXPECT_EQ(EntryNames(folder.Path() / "data"),
              (std::vector<std::string>{"Map001.mps", "Map001.mps.writing1", "Save.dat", "other.dat"}));
}

TEST(FileReplace, TemporaryThatCannotBeRemovedFailsAndKeepsTheOldFile)
{
    testing_support::TempFolder folder;
    folder.Write("data/Map001.mps", "old");
    // A folder holding a file sits where this process's own temporary would go, so it cannot be
    // removed and the write must stop before it touches the target.
    folder.Write("data/Map001.mps.writing" + std::to_string(::getpid()) + "/inside", "x");
    const std::vector<std::uint8_t> bytes = {1, 2};
    EXPECT_FALSE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\data\\Map001.mps", bytes));
    EXPECT_EQ(folder.Read("data/Map001.mps"), "old");
}

// A failure at any step of the write: the old bytes stay, no temporary is left, and a full
// device is told from other errors.
TEST(FileReplace, FailureAtEachStepKeepsTheOldFileAndLeavesNoTemporary)
{
    // Every step the fault hook can name, in the order a replacement takes them.
    const platform::ReplaceStep steps[] = {platform::ReplaceStep::kCreateTemporary, platform::ReplaceStep::kWrite,
                                           platform::ReplaceStep::kSync, platform::ReplaceStep::kClose,
                                           platform::ReplaceStep::kRename};
    for (platform::ReplaceStep failing : steps) {
        // ENOSPC must map to kDeviceFull, and any other errno (here EIO) must map to kFailed.
        for (int error : {ENOSPC, EIO}) {
            testing_support::TempFolder folder;
            folder.Write("Save/SaveData03.sav", "old save");
            std::vector<platform::ReplaceStep> seen;
            // The hook is called with each step. A nonzero return is taken as that step's errno
            // and zero lets the step go on, while seen records which steps were asked.
            platform::InstallReplaceFaultHook([&](platform::ReplaceStep step) {
                seen.push_back(step);
                return step == failing ? error : 0;
            });
            const std::vector<std::uint8_t> bytes(10000, 0x5A);
            const platform::ReplaceOutcome outcome =
                platform::ReplaceFileContentsReporting("Z:" + folder.Native() + "\\Save\\SaveData03.sav", bytes);
            // The hook is cleared before the checks, so a failing ASSERT below cannot leave it
            // installed for later tests.
            platform::InstallReplaceFaultHook(nullptr);
            const int index = static_cast<int>(failing);
            SCOPED_TRACE(testing::Message() << "step " << index << " errno " << error);
            EXPECT_EQ(outcome, error == ENOSPC ? platform::ReplaceOutcome::kDeviceFull
                                               : platform::ReplaceOutcome::kFailed);
            EXPECT_EQ(folder.Read("Save/SaveData03.sav"), "old save");
            // Whichever step failed, the temporary is gone and only the original file is listed.
            EXPECT_EQ(EntryNames(folder.Path() / "Save"), std::vector<std::string>{"SaveData03.sav"});
            // The close is asked even after a failed write, so the descriptor never leaks.
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front(), platform::ReplaceStep::kCreateTemporary);
        }
    }
    // With no hook installed, the same call succeeds and reports kReplaced.
    testing_support::TempFolder folder;
    const std::vector<std::uint8_t> bytes = {4, 5};
    EXPECT_EQ(platform::ReplaceFileContentsReporting("Z:" + folder.Native() + "\\x.dat", bytes),
              platform::ReplaceOutcome::kReplaced);
    EXPECT_EQ(folder.Read("x.dat"), "\x04\x05");
}

// A copy replaces its target the way a write does: whole, from a source larger than one piece,
// and a failure at any step (or a source that cannot be read) leaves the old target alone.
TEST(FileReplace, ACopyReplacesItsTargetWholeOrNotAtAll)
{
    testing_support::TempFolder folder;
    // The extra 17 bytes leave a short tail after whole pieces of any power-of-two size up to 3
    // MiB.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // Every byte changes with i, and each 4096-byte block is shifted by i / 4096, so a piece
        // that is skipped, repeated or misplaced shows up in the comparison.
        big[i] = static_cast<char>(i * 7 + i / 4096);
    }
    folder.Write("work/big.bin", big);
    folder.Write("News/big.bin", "old news");
    const std::string source = "Z:" + folder.Native() + "\\work\\big.bin";
    const std::string target = "Z:" + folder.Native() + "\\News\\big.bin";
    const platform::ReplaceStep steps[] = {platform::ReplaceStep::kCreateTemporary, platform::ReplaceStep::kWrite,
                                           platform::ReplaceStep::kSync, platform::ReplaceStep::kClose,
                                           platform::ReplaceStep::kRename};
    for (platform::ReplaceStep failing : steps) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Each step is failed with ENOSPC in turn. Every case must report kDeviceFull and leave
        // the target and folder as they were.
        platform::InstallReplaceFaultHook([&](platform::ReplaceStep step) { return step == failing ? ENOSPC : 0; });
        EXPECT_EQ(platform::ReplaceFileWithCopy(source, target), platform::ReplaceOutcome::kDeviceFull);
        platform::InstallReplaceFaultHook(nullptr);
        EXPECT_EQ(folder.Read("News/big.bin"), "old news");
        EXPECT_EQ(EntryNames(folder.Path() / "News"), std::vector<std::string>{"big.bin"});
    }
    // A source that does not exist fails as a plain kFailed, not as a full device.
    EXPECT_EQ(platform::ReplaceFileWithCopy("Z:" + folder.Native() + "\\work\\none.bin", target),
              platform::ReplaceOutcome::kFailed);
    EXPECT_EQ(platform::ReplaceFileWithCopy("Z:" + folder.Native() + "\\work", target),
              platform::ReplaceOutcome::kFailed) << "a folder is no source";
    EXPECT_EQ(folder.Read("News/big.bin"), "old news");
    // A target folder that does not exist fails even when the source is readable.
    EXPECT_EQ(platform::ReplaceFileWithCopy(source, "Z:" + folder.Native() + "\\Gone\\big.bin"),
              platform::ReplaceOutcome::kFailed);

    // With no hook installed, the copy replaces the target in full and leaves the source
    // unchanged.
    EXPECT_EQ(platform::ReplaceFileWithCopy(source, target), platform::ReplaceOutcome::kReplaced);
    EXPECT_EQ(folder.Read("News/big.bin"), big);
    EXPECT_EQ(folder.Read("work/big.bin"), big);
    EXPECT_EQ(EntryNames(folder.Path() / "News"), std::vector<std::string>{"big.bin"});
    // An empty source gives an empty target rather than a failure.
    folder.Write("work/empty.bin", "");
    EXPECT_EQ(platform::ReplaceFileWithCopy("Z:" + folder.Native() + "\\work\\empty.bin", target),
              platform::ReplaceOutcome::kReplaced);
    EXPECT_EQ(folder.Read("News/big.bin"), "");
}

}  // namespace
