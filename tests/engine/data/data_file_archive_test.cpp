// Engine data files shipped inside the data folder's archive ("Kelvarin.data" standing in for
// the folder "Kelvarin"): the loaders must read them as they read plain files.
#include <gtest/gtest.h>

#include "engine/data/data_file_reader.h"
#include "engine/data/database_loader.h"
#include "engine/game/data_file_failure.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/archive_test_support.h"
#include "tools/lib/database_writer.h"

namespace {

using namespace testing_support;

// Builds the sample database, packs it with a one-byte member into the archive in a temporary
// folder, and makes that folder current. Members are built in declaration order, so folder_ exists
// before inFolder_ enters it. They are destroyed in reverse, so the archive scope ends and the
// directory is restored before folder_ goes.
class ArchivedDataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::uint8_t> file = toolkit::MakeDatabaseFile(database_);
        ArchiveSourceFolder root;
        root.Add("BasicData\\DataBase.dat", std::string(file.begin(), file.end()));
        root.Add("BasicData\\One.dat", "x");
        folder_.Write("Kelvarin.data", PackArchive(root));
        // Kept so the archived member can be compared byte for byte.
        bytes_ = file;
    }

    GameDatabase database_ = toolkit::SampleDatabase();
    std::vector<std::uint8_t> bytes_;
    TempFolder folder_;
    CurrentDirectoryScope inFolder_{folder_.Path()};
    ArchiveAwareScope scope_;
};

TEST_F(ArchivedDataFolder, WholeFileReadTakesAMemberOfAnyLength)
{
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\DataBase.dat"), bytes), DataFileReadResult::kRead);
    EXPECT_EQ(bytes, bytes_);
    // A one-byte member also reads back whole.
    ASSERT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\One.dat"), bytes), DataFileReadResult::kRead);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'x'}));
}

TEST_F(ArchivedDataFolder, DatabaseLoadsFromTheArchive)
{
    MessageRecorder boxes;
    GameDatabase loaded;
    // The name carries no .dat extension, yet it resolves to the archived member. The checked
    // cells hold the sample database's values.
    ASSERT_TRUE(ReportDataFileResult(LoadDatabaseFile(loaded, "BasicData\\DataBase")));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(GetDatabaseInt(loaded, 0, 1, 2), 2147483647);
    EXPECT_EQ(GetDatabaseString(loaded, 0, 0, 1), "sword");
}

}  // namespace
