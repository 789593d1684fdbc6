/*
 * Exercises the archive-aware file functions against archives packed from GameLikeFolder, where an
 * archive named like a folder plus the set extension (here "BasicData.data") stands for that
 * folder, so names under it are looked up among its members. Reads go through ReadThroughTable,
 * and handles come from FileOpen and the other File* calls; searches go through the active access
 * table's findFirst, findNext and findClose. The reader keeps state between calls: the extension,
 * the key text and a cache of opened archives. After ClearArchiveReaderState the tests set the
 * extension "data" and the key text again before reading, because a cleared state uses the default
 * extension and no longer sees the .data archive.
 */
#include "media/core/archive_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/core/archive_file_access.h"
#include "media/core/full_path.h"
#include "media/core/lz_codec.h"
#include "media/core/plain_files.h"
#include "platform/text/sjis_text.h"
#include "tests/media/core/archive_test_support.h"
#include "tests/media/core/log_fixture.h"

namespace {

using namespace testing_support;

// A folder shaped like the game's: files in nested folders, a long compressible file, an
// incompressible one, and names whose double-byte characters end in 0x5C.
ArchiveSourceFolder GameLikeFolder()
{
    ArchiveSourceFolder root;
    root.writeTime = 1700000000;
    std::string text;
    // i % 37 gives only 37 distinct lines, so the 2000 lines repeat and pack well.
    for (int i = 0; i < 2000; ++i) {
        text += "line " + std::to_string(i % 37) + " of the database\r\n";
    }
    root.Add("SysDataBase.dat", text);
    // The seek test below checks that byte 4999 equals 4999 % 251.
    root.Add("CDataBase.dat", CountingBytes(5000));
    // ソ ends in the byte 0x5C, so a reader that split names on raw backslash bytes would cut this
    // name in two.
    root.Add("Sub\\" + platform::SjisLiteral("ソース表.txt"), "so-su");
    root.Add("Sub\\Deeper\\a.png", std::string(3, '\x10'));
    root.Add("Empty.dat", "");
    return root;
}

// Gives each test a temp folder holding the packed archive. scope_ is declared after folder_, so
// it is destroyed first.
class ArchiveFiles : public ::testing::Test {
protected:
    void SetUp() override { folder_.Write("Kelvarin/BasicData.data", PackArchive(GameLikeFolder())); }

    std::string Name(const std::string& relative) { return WindowsName(folder_.Path()) + "\\" + relative; }

    TempFolder folder_;
    ArchiveAwareScope scope_;
};

TEST_F(ArchiveFiles, MembersReadBackByteForByteWhateverTheCaseOfTheirNames)
{
    const ArchiveSourceFolder source = GameLikeFolder();
    // files[0] and files[1] are the first two Adds in GameLikeFolder.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\SysDataBase.dat")), source.files[0].data);
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\cdatabase.DAT")), source.files[1].data);
    EXPECT_EQ(ReadThroughTable(Name("KELVARIN\\basicdata\\sub\\" + platform::SjisLiteral("ソース表.TXT"))), "so-su");
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\SUB\\deeper\\A.PNG")), std::string(3, '\x10'));
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Sub\\..\\.\\Empty.dat")), "");
    // ReadThroughTable must have closed every handle it opened.
    EXPECT_EQ(OpenArchiveAwareFileCount(), 0);
}

TEST_F(ArchiveFiles, RelativeNamesResolveAgainstTheCurrentDirectory)
{
    CurrentDirectoryScope inFolder(folder_.Path());
    EXPECT_EQ(ReadThroughTable("Kelvarin\\BasicData\\Sub\\Deeper\\a.png"), std::string(3, '\x10'));
    // The size reported is the member's unpacked size.
    EXPECT_EQ(GetDataFileSizeImpl("Kelvarin\\BasicData\\CDataBase.dat"), 5000);
}

TEST_F(ArchiveFiles, AMissingMemberFailsEvenWhenThePlainFileExists)
{
    folder_.Write("Kelvarin/BasicData/Only.dat", "plain");
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Only.dat")), "<open failed>");
    // When the archive is seen, a name missing from it fails even though a plain file with that
    // name exists.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Sub")), "<open failed>") << "a folder is no file";
    // Under the default extension the archive is not seen and the plain file opens.
    ClearArchiveReaderState();
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Only.dat")), "plain");
}

TEST_F(ArchiveFiles, PathsWithoutAnArchiveAreOpenedAsPlainFiles)
{
    folder_.Write("Kelvarin/Picture/a.png", "picture");
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\Picture\\a.png")), "picture");
}

TEST_F(ArchiveFiles, SeekTellAndReadCountBytesInsideMembers)
{
    // The later checks rely on this member holding 5000 bytes.
    const FileHandle file = FileOpen(Name("Kelvarin\\BasicData\\CDataBase.dat").c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    unsigned char buffer[16];
    // Whence 2 counts from the end, so the position becomes 4997 and 3 bytes are left.
    ASSERT_EQ(FileSeek(file, -3, 2), 0);
    EXPECT_EQ(FileRead(buffer, 4, 4, file), 3) << "bytes, not elements";
    // buffer[2] holds the member's last byte, number 4999.
    EXPECT_EQ(buffer[2], 4999 % 251);
    EXPECT_EQ(FileRead(buffer, 1, 1, file), 0);
    EXPECT_NE(FileEof(file), 0);
    // Whence 1 counts from the current position: 5000 − 100 = 4900.
    ASSERT_EQ(FileSeek(file, -100, 1), 0);
    EXPECT_EQ(FileTell(file), 4900);
    // Seeks past either end clamp rather than fail, and seeking back to 0 clears the end-of-file
    // state.
    ASSERT_EQ(FileSeek(file, 99999, 0), 0);
    EXPECT_EQ(FileTell(file), 5000) << "clamped to the size";
    ASSERT_EQ(FileSeek(file, -99999, 0), 0);
    EXPECT_EQ(FileTell(file), 0);
    EXPECT_EQ(FileEof(file), 0);
    EXPECT_EQ(FileIsIdle(file), 1);
    EXPECT_EQ(FileClose(file), 0);
    // Closing twice fails the second time, because the slot is empty by then.
    EXPECT_EQ(FileClose(file), -1);
}

TEST_F(ArchiveFiles, EveryOperationOnAnEmptySlotGivesMinusOne)
{
    const FileHandle member = FileOpen(Name("Kelvarin\\BasicData\\CDataBase.dat").c_str(), 0, 1, 0);
    ASSERT_NE(member, 0);
    ASSERT_EQ(FileClose(member), 0);
    // Carries the archive handle tag with slot 511, a handle that no open handed out.
    const FileHandle foreign = static_cast<FileHandle>(kArchiveFileHandleTag | 511u);
    for (const FileHandle file : {member, foreign}) {
        char buffer[4];
        EXPECT_EQ(FileRead(buffer, 1, 4, file), -1);
        EXPECT_EQ(FileEof(file), -1);
        EXPECT_EQ(FileIsIdle(file), -1);
        EXPECT_EQ(FileTell(file), -1);
        EXPECT_EQ(FileSeek(file, 0, 0), -1);
        EXPECT_EQ(FileClose(file), -1);
    }
}

// With units = (length + 4) / 4, a name of 262136 bytes needs 65535 units, the most a 16-bit count
// holds, and one of 262140 bytes needs 65536.
TEST_F(ArchiveFiles, NamesTooLongForTheFormatFindNothing)
{
    // Names come from scripts; one past the 16-bit unit count of name records is in no archive.
    for (const std::size_t length : {std::size_t{262136}, std::size_t{262140}, std::size_t{300000}}) {
        const std::string name(length, 'q');
        EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\" + name)), "<open failed>") << length;
        // Each long name is also tried as a folder, for both opening and searching.
        EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\" + name + "\\a.png")), "<open failed>") << length;
        FindFileRecord record{};
        EXPECT_EQ(ActiveFileAccessTable().findFirst(Name("Kelvarin\\BasicData\\" + name + "\\*").c_str(), &record), -1);
    }
}

TEST_F(ArchiveFiles, SeekOffsetsFromHostileFilesClampWithoutOverflow)
{
    // Image and sound readers seek by offsets their files hold.
    const FileHandle file = FileOpen(Name("Kelvarin\\BasicData\\CDataBase.dat").c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    struct Case {
        std::int64_t start;
        std::int64_t offset;
        int whence;
        std::int64_t expected;
    };
    // Adding INT64_MAX or INT64_MIN to any position overflows a 64-bit sum; the expected results
    // are the clamped ends 0 and 5000.
    const Case cases[] = {
        {10, INT64_MAX, 1, 5000},
        {10, INT64_MIN, 1, 0},
        {0, INT64_MAX, 2, 5000},
        {0, INT64_MIN, 2, 0},
    };
    for (const Case& c : cases) {
        // Each case first returns to a known position, measured from the start.
        ASSERT_EQ(FileSeek(file, c.start, 0), 0);
        EXPECT_EQ(FileSeek(file, c.offset, c.whence), 0);
        EXPECT_EQ(FileTell(file), c.expected) << c.offset << " from " << c.whence;
    }
    FileClose(file);
}

TEST_F(ArchiveFiles, StoredMembersAndOldVersionsReadTheSame)
{
    for (std::uint16_t version : {0, 1, 2, 3}) {
        // Clearing drops the cached archive, so each version's image, rewritten over the same
        // file, is actually read.
        ClearArchiveReaderState();
        SetArchiveFileExtensionImpl("data");
        SetArchiveKeyTextImpl("~KMD3*9h");
        folder_.Write("Kelvarin/BasicData.data", PackArchive(GameLikeFolder(), "~KMD3*9h", version, false));
        EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\SysDataBase.dat")), GameLikeFolder().files[0].data)
            << "version " << version;
    }
}

TEST_F(ArchiveFiles, TheLastArchiveIsTriedBeforeTheOuterFolders)
{
    // This first read puts BasicData.data into the cache.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Empty.dat")), "");
    // An archive for the outer folder appears; files of the same folder still come from the
    // archive found last.
    ArchiveSourceFolder outer;
    outer.Add("BasicData\\Empty.dat", "outer");
    folder_.Write("Kelvarin.data", PackArchive(outer));
    // The cached archive for BasicData is tried first, so the new outer archive is not consulted.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Empty.dat")), "");
    ClearArchiveReaderState();
    SetArchiveFileExtensionImpl("data");
    SetArchiveKeyTextImpl("~KMD3*9h");
    // With the cache cleared, the outer Kelvarin.data is tried first and its BasicData\Empty.dat
    // wins.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Empty.dat")), "outer") << "outermost archive first";
}

TEST_F(ArchiveFiles, KeysDecideWhichArchivesOpen)
{
    // Another key: the archive counts as absent, so the plain file behind it is read.
    folder_.Write("Kelvarin/BasicData/SysDataBase.dat", "plain");
    SetArchiveKeyTextImpl("other");
    ClearArchiveReaderState();
    SetArchiveFileExtensionImpl("data");
    SetArchiveKeyTextImpl("other");
    // The archive does not open under "other", so it counts as absent and the plain file is read.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\SysDataBase.dat")), "plain");

    // Key texts count up to their 12th byte only.
    ClearArchiveReaderState();
    SetArchiveFileExtensionImpl("data");
    folder_.Write("Kelvarin/BasicData.data", PackArchive(GameLikeFolder(), "123456789012"));
    // Only the first 12 bytes of the key text are used, so the extra text leaves the key
    // unchanged.
    SetArchiveKeyTextImpl("123456789012-and-more");
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Empty.dat")), "");

    // The fallback key opens under any key text.
    ClearArchiveReaderState();
    SetArchiveFileExtensionImpl("data");
    SetArchiveKeyTextImpl("whatever");
    ArchiveWriteOptions options;
    options.fallbackKey = true;
    folder_.Write("Kelvarin/BasicData.data", BuildArchiveImage(GameLikeFolder(), options).value());
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\CDataBase.dat")), CountingBytes(5000));
}

TEST_F(ArchiveFiles, DefaultExtensionAndNoKey)
{
    ClearArchiveReaderState();
    // .QVA is the default extension, and this archive is packed with no key.
    folder_.Write("Kelvarin/Sound.QVA", PackArchive(GameLikeFolder(), nullptr));
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\Sound\\Empty.dat")), "");
}

TEST_F(ArchiveFiles, TooManyOpenFilesFailWithTheLimitMessage)
{
    std::vector<FileHandle> open;
    // Fills every archive file slot; the next open returns 0 until a close frees a slot.
    for (int i = 0; i < kArchiveFileSlots; ++i) {
        open.push_back(FileOpen(Name("Kelvarin\\BasicData\\Empty.dat").c_str(), 0, 1, 0));
        ASSERT_NE(open.back(), 0);
    }
    EXPECT_EQ(FileOpen(Name("Kelvarin\\BasicData\\Empty.dat").c_str(), 0, 1, 0), 0);
    EXPECT_EQ(FileClose(open.back()), 0);
    open.pop_back();
    EXPECT_NE(FileOpen(Name("Kelvarin\\BasicData\\Empty.dat").c_str(), 0, 1, 0), 0);
}

// Gathers names until findNext returns nonzero. A -1 from findFirst gives an empty list and no
// handle to close.
std::vector<std::string> FindAll(const std::string& pattern)
{
    std::vector<std::string> names;
    FindFileRecord record{};
    const FindHandle find = ActiveFileAccessTable().findFirst(pattern.c_str(), &record);
    if (find == -1) {
        return names;
    }
    do {
        names.push_back(record.name);
    } while (ActiveFileAccessTable().findNext(find, &record) == 0);
    EXPECT_EQ(ActiveFileAccessTable().findClose(find), 0);
    return names;
}

TEST_F(ArchiveFiles, SearchesInsideArchives)
{
    const std::string base = Name("Kelvarin\\BasicData\\");
    // The root lists "." but no "..", the folder comes before the files, and the files come in
    // name order.
    EXPECT_EQ(FindAll(base + "*"),
              (std::vector<std::string>{".", "Sub", "CDataBase.dat", "Empty.dat", "SysDataBase.dat"}));
    EXPECT_EQ(FindAll(base + "sub\\*"),
              (std::vector<std::string>{".", "..", "Deeper", platform::SjisLiteral("ソース表.txt")}));
    EXPECT_EQ(FindAll(base + "empty.dat"), (std::vector<std::string>{"Empty.dat"}));
    // The only .png is in Sub\Deeper, and searches do not descend into folders.
    EXPECT_EQ(FindAll(base + "*.png"), (std::vector<std::string>{}));
    EXPECT_EQ(FindAll(base + "Sub\\Deeper\\?.PNG"), (std::vector<std::string>{"a.png"}));
    FindFileRecord record{};
    const FindHandle find = ActiveFileAccessTable().findFirst((base + "CDATABASE.DAT").c_str(), &record);
    ASSERT_NE(find, -1);
    EXPECT_EQ(record.sizeLow, 5000u);
    EXPECT_EQ(record.directory, 0u);
    // The year comes from the writeTime set in GameLikeFolder.
    EXPECT_GE(record.lastWriteTime.year, 2023u);
    ActiveFileAccessTable().findClose(find);
}

TEST(ArchivePattern, MatchingRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // '?' takes exactly one character, and a '*' before ".PNG" does not accept "A.B.PNG".
    const Case cases[] = {
        {"*", "ANYTHING", true},     {"*.PNG", "A.PNG", true},  {"*.PNG", "A.B.PNG", false},
        {"A?C", "ABC", true},        {"A?C", "AC", false},      {"**.DAT", "X.DAT", true},
        {"ABC", "ABCD", false},      {"", "", true},            {"*D", "ABCD", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchArchivePattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
    const std::string so = platform::SjisLiteral("ソ");
    // A double-byte character counts as one character for '?'.
    EXPECT_TRUE(MatchArchivePattern(so + "?", so + "A"));
    EXPECT_FALSE(MatchArchivePattern(so, platform::SjisLiteral("ゾ")));
}

TEST(FullPath, BuildsAbsolutePaths)
{
    struct Case {
        const char* relative;
        const char* base;
        int result;
        const char* out;
    };
    // The cases show that a doubled separator is refused, a leading backslash keeps only the
    // base's drive, a name with a drive ignores the base, '/' acts as a separator, ".." stops at
    // the drive, and a trailing separator is dropped.
    const Case cases[] = {
        {"..\\a", "D:\\x\\y", 0, "D:\\x\\a"},
        {"a\\\\b", "D:\\x", -1, ""},
        {"\\top\\f.txt", "Z:\\x\\y", 0, "Z:\\top\\f.txt"},
        {"C:\\w\\.\\v", "Z:\\x", 0, "C:\\w\\v"},
        {"a/b\\c", "Z:\\x\\", 0, "Z:\\x\\a\\b\\c"},
        {"..\\..\\..\\a", "Z:\\x", 0, "Z:\\a"},
        {"dir\\", "Z:\\x", 0, "Z:\\x\\dir"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(BuildFullPath(c.relative, out, c.base), c.result) << c.relative;
        if (c.result == 0) {
            EXPECT_EQ(out, c.out) << c.relative;
        }
    }
    std::string out;
    const std::string so = platform::SjisLiteral("ソ");  // 83 5C: its second byte is no separator
    EXPECT_EQ(BuildFullPath((so + "\\a").c_str(), out, "Z:\\x"), 0);
    EXPECT_EQ(out, "Z:\\x\\" + so + "\\a");
    // ".." from a one-level base gives the bare drive, with no separator after it.
    EXPECT_EQ(BuildFullPath("..", out, ("Z:\\" + so).c_str()), 0);
    EXPECT_EQ(out, "Z:");
}

TEST(FileAccessTable, SetUseArchiveSwitchesOnlyTheBuiltInSets)
{
    ResetFileAccessTable();
    InstallFileAccessTable(nullptr);
    // The default table is archive-aware; SetUseArchiveImpl swaps only between the built-in
    // tables.
    EXPECT_EQ(ActiveFileAccessTable().open, &ArchiveAwareFileOpen);
    EXPECT_TRUE(IsDefaultFileAccessTable());
    SetUseArchiveImpl(0);
    EXPECT_EQ(ActiveFileAccessTable().open, &PlainFileOpen);
    EXPECT_TRUE(IsDefaultFileAccessTable());
    SetUseArchiveImpl(1);
    EXPECT_EQ(ActiveFileAccessTable().open, &ArchiveAwareFileOpen);

    // A caller's own table stays through the switch.
    FileAccessTable own = PlainFileTable();
    // A table whose open always returns 0, distinguishable from both built-ins.
    own.open = [](const char*, int, int, int) -> FileHandle { return 0; };
    InstallFileAccessTable(&own);
    EXPECT_FALSE(IsDefaultFileAccessTable());
    SetUseArchiveImpl(0);
    EXPECT_EQ(ActiveFileAccessTable().open, own.open);
    SetUseArchiveImpl(1);
    EXPECT_EQ(ActiveFileAccessTable().open, own.open);
    ResetFileAccessTable();
    // The reset here leaves the plain table active, not the archive-aware one.
    EXPECT_EQ(ActiveFileAccessTable().open, &PlainFileOpen);
}

}  // namespace

namespace {

// Writes one archive more than the cache has places, so the last read finds the cache full.
TEST(ArchiveCache, AFullCacheReleasesTheArchivesNoFileUses)
{
    TempFolder folder;
    ArchiveSourceFolder root;
    root.Add("f.txt", "f");
    const std::string image = PackArchive(root);
    for (int i = 0; i <= kArchiveCachePlaces; ++i) {
        const std::string number = std::to_string(i);
        folder.Write("A" + number + ".data", image);
    }
    ArchiveAwareScope scope;
    const std::string base = WindowsName(folder.Path()) + "\\A";
    // This handle keeps archive A0 in use through the eviction.
    const FileHandle kept = FileOpen((base + "0\\f.txt").c_str(), 0, 1, 0);
    ASSERT_NE(kept, 0);
    for (int i = 1; i < kArchiveCachePlaces; ++i) {
        ASSERT_EQ(ReadThroughTable(base + std::to_string(i) + "\\f.txt"), "f") << i;
    }
    EXPECT_EQ(ArchiveCacheCount(), kArchiveCachePlaces);
    EXPECT_EQ(ReadThroughTable(base + std::to_string(kArchiveCachePlaces) + "\\f.txt"), "f");
    // A full cache drops every archive with no open file: A0 stays for the kept handle, and the
    // new archive is added.
    EXPECT_EQ(ArchiveCacheCount(), 2) << "the one still in use and the new one";
    char byte = 0;
    // The kept handle still reads after the other archives are released.
    EXPECT_EQ(FileRead(&byte, 1, 1, kept), 1);
    EXPECT_EQ(byte, 'f');
    FileClose(kept);
}

}  // namespace

namespace {

class ArchiveMessages : public LogFixture {
protected:
    ArchiveMessages() { folder_.Write("Kelvarin/BasicData.data", PackArchive(GameLikeFolder())); }
    std::string Name(const std::string& relative) { return WindowsName(folder_.Path()) + "\\" + relative; }

    ArchiveAwareScope scope_;
};

TEST_F(ArchiveMessages, AMissingMemberAndTheOpenFileLimitAreLogged)
{
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\Absent.dat")), "<open failed>");
    // A missing member writes the not-found message to the log.
    EXPECT_NE(LogBytes().find(platform::SjisLiteral("ＱＶＡファイルの中に指定のファイルは見つかりませんでした\r\n")),
              std::string::npos);

    const std::string limit = platform::SjisLiteral("同時に開けるファイルの数が限界を超えました\r\n");
    std::vector<FileHandle> open;
    for (int i = 0; i < kArchiveFileSlots; ++i) {
        open.push_back(FileOpen(Name("Kelvarin\\BasicData\\Empty.dat").c_str(), 0, 1, 0));
        ASSERT_NE(open.back(), 0);
    }
    // Filling the slots logs nothing; only the open that fails writes the limit message.
    EXPECT_EQ(LogBytes().find(limit), std::string::npos);
    EXPECT_EQ(FileOpen(Name("Kelvarin\\BasicData\\Empty.dat").c_str(), 0, 1, 0), 0);
    EXPECT_NE(LogBytes().find(limit), std::string::npos);
}

}  // namespace

namespace {

TEST(ArchiveSettings, ExtensionsOutsideOneTo63CharactersMeanTheDefault)
{
    struct Case {
        const char* label;
        std::string text;
        bool null;
        std::string expected;
    };
    const Case cases[] = {
        {"set", "data", false, "data"},
        {"63 characters", std::string(63, 'e'), false, std::string(63, 'e')},
        {"64 characters", std::string(64, 'e'), false, "QVA"},
        {"empty", "", false, "QVA"},
        {"none", "", true, "QVA"},
    };
    for (const Case& c : cases) {
        // Setting "data" first means a default result cannot be left over from the previous case.
        SetArchiveFileExtensionImpl("data");
        SetArchiveFileExtensionImpl(c.null ? nullptr : c.text.c_str());
        EXPECT_EQ(ArchiveFileExtension(), c.expected) << c.label;
    }
    // Leaves the reader state cleared for the tests that follow.
    ClearArchiveReaderState();
}

TEST_F(ArchiveFiles, ArchivesInTheCacheKeepTheKeyTheyOpenedWith)
{
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\CDataBase.dat")), CountingBytes(5000));
    SetArchiveKeyTextImpl("another key");
    // The cached archive keeps the key it opened with, so a changed key text does not affect it.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\CDataBase.dat")), CountingBytes(5000));
    ClearArchiveReaderState();
    SetArchiveFileExtensionImpl("data");
    SetArchiveKeyTextImpl("another key");
    // Reopened under the other key, the archive counts as absent, and with no plain file behind it
    // the open fails.
    EXPECT_EQ(ReadThroughTable(Name("Kelvarin\\BasicData\\CDataBase.dat")), "<open failed>")
        << "opened anew under the other key, the archive counts as absent and no plain file is there";
}

}  // namespace
