/*
 * Exercises loading databases and common events from the game's data folder. Most tests make a
 * temporary folder the current directory, write files with the toolkit writers, and call
 * LoadAllDatabases, LoadDatabaseFile or ReadWholeDataFile. ReadWholeDataFile is checked against
 * plain files, archive members and a fake file table whose size or reads fail. Broken files must
 * show exactly one broken-file box, while a missing database file ends the process. Tests that
 * swap the installed file table put the previous one back at the end.
 */
#include "engine/data/database_loader.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/data/data_file_reader.h"
#include "engine/base/system_services.h"
#include "engine/game/database_start.h"
#include "media/core/archive_file_access.h"
#include "media/core/archive_reader.h"
#include "media/core/file_access.h"
#include "engine/game/data_file_failure.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/support/temp_folder.h"
#include "engine/data/common_event.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/common_event_file_writer.h"
#include "tools/lib/database_writer.h"

namespace {

// A game folder with a data folder, made the current directory for one test.
class GameFolder {
public:
    // Switches the current directory to the temporary folder with a Z: prefix, keeping the old
    // directory so the destructor can return to it.
    GameFolder()
    {
        before_ = system_services::GetCurrentDirectory();
        EXPECT_TRUE(system_services::SetCurrentDirectory("Z:" + folder_.Native()));
    }
    ~GameFolder()
    {
        // Restores the old directory only if it was known; if the lookup failed, the directory is
        // left as it is.
        if (before_) {
            system_services::SetCurrentDirectory(*before_);
        }
    }
    // Data files live under Kelvarin inside the folder, and DataFilePath resolves relative names
    // there, as the whole-file read test shows.
    std::filesystem::path DataFolder() const { return folder_.Path() / "Kelvarin"; }
    const testing_support::TempFolder& Folder() const { return folder_; }

private:
    testing_support::TempFolder folder_;
    std::optional<std::string> before_;
};

TEST(DatabaseLoader, LoadsTheThreeDatabasesAndTheCommonEventsFromTheDataFolder)
{
    GameFolder game;
    // Each database gets a different value at type 1, record 0, first number, so the checks show
    // that each file landed in its own global.
    GameDatabase system = toolkit::SampleDatabase();
    system.types[1].records[0].numbers[0] = 111;
    GameDatabase user = toolkit::SampleDatabase();
    user.types[1].records[0].numbers[0] = 222;
    GameDatabase changeable = toolkit::SampleDatabase();
    changeable.types[1].records[0].numbers[0] = 333;
    toolkit::DatabaseFileOptions plain;
    plain.seeds.seeds = {0, 0, 0};
    ASSERT_TRUE(toolkit::WriteDatabaseFile(game.DataFolder(), "SysDataBase", system));
    // Only the user database is written with the plain options, so the loader must handle both
    // forms in one run.
    ASSERT_TRUE(toolkit::WriteDatabaseFile(game.DataFolder(), "DataBase", user, plain));
    ASSERT_TRUE(toolkit::WriteDatabaseFile(game.DataFolder(), "CDataBase", changeable));
    const CommonEventList events = toolkit::SampleCommonEvents();
    ASSERT_TRUE(toolkit::WriteFileBytes(game.DataFolder() / "BasicData" / "CommonEvent.dat",
                                        toolkit::MakeCommonEventFile(events)));
    testing_support::MessageRecorder boxes;
    // Clears global game state before loading.
    testing_support::ResetGameState();
    LoadAllDatabases();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(GetDatabaseInt(GetSystemDatabase(), 1, 0, 0), 111);
    EXPECT_EQ(GetDatabaseInt(GetUserDatabase(), 1, 0, 0), 222);
    EXPECT_EQ(GetDatabaseInt(GetChangeableDatabase(), 1, 0, 0), 333);
    EXPECT_EQ(GetDatabaseString(GetUserDatabase(), 0, 0, 1), "sword");
    ASSERT_EQ(GlobalCommonEvents().size(), events.size());
    EXPECT_EQ(GlobalCommonEvents().back().name, events.back().name);
}

TEST(DatabaseLoader, EmptyOrShortFileIsBroken)
{
    GameFolder game;
    testing_support::MessageRecorder boxes;
    // Cut to 0, 5 or 12 bytes, the file is too short to parse and must give exactly one broken
    // box.
    for (std::size_t size : {0u, 5u, 12u}) {
        std::vector<std::uint8_t> file = toolkit::MakeDatabaseFile(toolkit::SampleDatabase());
        file.resize(size);
        ASSERT_TRUE(toolkit::WriteFileBytes(game.DataFolder() / "BasicData" / "DataBase.dat", file));
        GameDatabase db;
        boxes.shown.clear();
        EXPECT_FALSE(ReportDataFileResult(LoadDatabaseFile(db, "BasicData\\DataBase"))) << size;
        ASSERT_EQ(boxes.shown.size(), 1u) << size;
        EXPECT_EQ(boxes.shown[0].first, "データベースファイル\nBasicData\\DataBase\u304c\n破損しています");
    }
}

TEST(DatabaseLoader, NamesFileIsReadOnlyWithTheOption)
{
    GameFolder game;
    GameDatabase db = toolkit::SampleDatabase();
    db.layouts[0].typeName = "Items";
    ASSERT_TRUE(toolkit::WriteDatabaseFile(game.DataFolder(), "DataBase", db));
    ASSERT_TRUE(toolkit::WriteFileBytes(game.DataFolder() / "BasicData" / "DataBase.project",
                                        toolkit::MakeDatabaseNamesFile(db)));
    GameDatabase loaded;
    ASSERT_TRUE(ReportDataFileResult(LoadDatabaseFile(loaded, "BasicData\\DataBase")));
    // Without the option, the .project file is ignored and the type name stays empty.
    EXPECT_EQ(GetDatabaseTypeName(loaded, 0), "");
    // Loading again with kRead into the same database picks up the names.
    EXPECT_TRUE(ReportDataFileResult(LoadDatabaseFile(loaded, "BasicData\\DataBase", DatabaseNamesFile::kRead)));
    EXPECT_EQ(GetDatabaseTypeName(loaded, 0), "Items");
}

TEST(DatabaseLoader, WholeFileReadReportsMissingFiles)
{
    GameFolder game;
    std::vector<std::uint8_t> bytes = {1};
    EXPECT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\None.dat"), bytes), DataFileReadResult::kMissing);
    // A missing file also clears the output, which held one byte before the call.
    EXPECT_TRUE(bytes.empty());
    game.Folder().Write("Kelvarin/BasicData/Some.dat", "abc");
    EXPECT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\Some.dat"), bytes), DataFileReadResult::kRead);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

// The game ships its data folders as archives: a member reads whole although the archive set
// counts the bytes it read where plain files count whole elements.
TEST(DatabaseLoader, WholeFileReadTakesMembersOfArchives)
{
    GameFolder game;
    ArchiveSourceFolder basic;
    basic.Add("Some.dat", "abc");
    basic.Add("One.dat", "z");
    basic.Add("Long.dat", std::string(5000, 'L'));
    ArchiveWriteOptions options;
    options.keyText = "~KMD3*9h";
    game.Folder().Write("Kelvarin/BasicData.data", BuildArchiveImage(basic, options).value());
    // Resets archive state, then installs the archive-aware file table with the extension data and
    // the writer's key, so BasicData names are served from BasicData.data.
    ClearArchiveReaderState();
    const FileAccessTable before = ActiveFileAccessTable();
    InstallFileAccessTable(&ArchiveAwareFileTable());
    SetArchiveFileExtensionImpl("data");
    SetArchiveKeyTextImpl("~KMD3*9h");
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\Some.dat"), bytes), DataFileReadResult::kRead);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\One.dat"), bytes), DataFileReadResult::kRead);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'z'}));
    // The 5000-byte member checks a read much larger than the small members.
    EXPECT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\Long.dat"), bytes), DataFileReadResult::kRead);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(5000, 'L'));
    EXPECT_EQ(ReadWholeDataFile(DataFilePath("BasicData\\None.dat"), bytes), DataFileReadResult::kMissing);
    // Closes the open archive files, clears state and reinstalls the saved table so later tests
    // see plain files again.
    CloseAllArchiveAwareFiles();
    ClearArchiveReaderState();
    InstallFileAccessTable(&before);
}

// A file layer whose files open but whose size is unknown, or whose reads come up short.
std::int64_t g_fakeSize = 0;
FileAccessTable FaultyTable()
{
    FileAccessTable table = PlainFileTable();
    // Opening always succeeds with handle 1 and seeking reports 0, so only tell and read decide
    // the outcome.
    table.open = [](const char*, int, int, int) -> FileHandle { return 1; };
    table.close = [](FileHandle) { return 0; };
    table.seek = [](FileHandle, std::int64_t, int) { return 0; };
    table.tell = [](FileHandle) { return g_fakeSize; };
    // Reads return 0 bytes, so any positive size comes up short.
    table.read = [](void*, std::int64_t, std::int64_t, FileHandle) -> std::int64_t { return 0; };
    return table;
}

TEST(DatabaseLoader, UnknownSizeOrShortReadIsBroken)
{
    const FileAccessTable before = ActiveFileAccessTable();
    const FileAccessTable table = FaultyTable();
    InstallFileAccessTable(&table);
    testing_support::MessageRecorder boxes;
    // -1 is an unknown size, 64 a short read and 2^40 a size too large to read; each must give
    // kBroken and an empty buffer.
    for (std::int64_t size : {std::int64_t{-1}, std::int64_t{64}, std::int64_t{1} << 40}) {
        g_fakeSize = size;
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(ReadWholeDataFile("x.dat", bytes), DataFileReadResult::kBroken) << size;
        EXPECT_TRUE(bytes.empty());
        GameDatabase db;
        boxes.shown.clear();
        EXPECT_FALSE(ReportDataFileResult(LoadDatabaseFile(db, "BasicData\\DataBase")));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first, "データベースファイル\nBasicData\\DataBase\u304c\n破損しています");
        // The failed load leaves the database with its single default type.
        EXPECT_EQ(db.types.size(), 1u);
    }
    InstallFileAccessTable(&before);
}

TEST(DatabaseLoaderDeathTest, MissingFileEndsTheProcessWithCodeOne)
{
    GameFolder game;
    // The missing file ends the process with exit code 1, and the escaped bar in the pattern
    // matches a literal | in the stderr text.
    EXPECT_EXIT(
        {
            testing_support::SendMessagesToStderr();
            GameDatabase db;
            ReportDataFileResult(LoadDatabaseFile(db, "BasicData\\SysDataBase"));
        },
        testing::ExitedWithCode(1), "読み込みエラー\\|データベースファイル読み込みに失敗、強制終了します。");
}

}  // namespace
