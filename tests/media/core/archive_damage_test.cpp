// Damaged and hostile archives: each is refused (the archive counts as absent, or the member
// does not open), nothing is read outside the file's bytes, and nothing crashes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "media/core/archive_format.h"
#include "tests/media/core/archive_test_support.h"

namespace {

using namespace testing_support;


// Absolute image offset of file entry `index`: the table block's offset, plus the file table's
// offset inside that block, plus 44 bytes per entry. Entry 1 therefore lies 44 bytes after entry
// 0, and the damages below patch fields at +0 (name), +4 (attributes), +32 (data offset), +36
// (size) and +40 (packed size).
std::uint64_t EntryAt(const std::string& image, int index)
{
    const ArchiveHeader h = HeaderOf(image);
    return h.tableOffset + h.fileTableOffset + static_cast<std::uint64_t>(index) * 44;
}

// Absolute offset of the directory table's first record, which the damages treat as the root's
// record: +8 holds its entry count and +12 its first entry.
std::uint64_t RootDirectory(const std::string& image)
{
    const ArchiveHeader h = HeaderOf(image);
    return h.tableOffset + h.directoryTableOffset;
}

// One damage case: apply edits the fixture image in place before it is written out.
struct Damage {
    const char* label;
    std::function<void(std::string&)> apply;
    bool archiveStillOpens;  // false: the archive counts as absent and the plain file is read
    // Read only when archiveStillOpens is true; it skips the check that at least one member is
    // refused.
    bool harmless = false;   // the members lie before the damage and still read whole
};

// Every case starts from a fresh TwoMemberPlainImage and writes plain files of the same names
// beside the archive, so a read's content tells which source answered.
TEST(ArchiveDamage, EveryDamageIsRefusedWithoutCrashing)
{
    const std::vector<Damage> damages = {
        {"short header", [](std::string& s) { s.resize(10); }, false},
        {"wrong magic", [](std::string& s) { s[0] = 'X'; }, false},
        {"version 4", [](std::string& s) { s[2] = 4; }, false},
        {"table past the end", [](std::string& s) { PutU32(s, 12, static_cast<std::uint32_t>(s.size())); }, false},
        {"huge table size", [](std::string& s) { PutU32(s, 4, 0xFFFFFFF0u); }, false},
        {"table offset wraps", [](std::string& s) { PutU32(s, 12, 0xFFFFFFF0u); }, false},
        {"file table outside the block", [](std::string& s) { PutU32(s, 16, 0x7FFFFFFFu); }, false},
        {"no room for the root record",
         [](std::string& s) { PutU32(s, 20, HeaderOf(s).tableSize - 8); }, false},
        {"cut inside the table", [](std::string& s) { s.resize(s.size() - 3); }, false},
        {"root entry count runs past the table", [](std::string& s) { PutU32(s, RootDirectory(s) + 8, 0x7FFFFFFFu); }, true, true},
        {"first entry far outside", [](std::string& s) { PutU32(s, RootDirectory(s) + 12, 0xFFFFFF00u); }, true},
        {"name offset outside", [](std::string& s) { PutU32(s, EntryAt(s, 0), 0xFFFFFFF0u); PutU32(s, EntryAt(s, 1), 0x10000u); }, true},
        {"name length past the table",
         [](std::string& s) {
             // The first two bytes of a name record are its 16-bit unit count; 0xFFFF claims 4 + 2
             // × 4 × 65535 = 524284 bytes, far past the table.
             const std::uint64_t name = HeaderOf(s).tableOffset;  // the first name record
             s[name] = static_cast<char>(0xFF);
             s[name + 1] = static_cast<char>(0xFF);
         },
         true},
        {"stored data past the end", [](std::string& s) { PutU32(s, EntryAt(s, 0) + 32, 0xFFFFFFF0u); PutU32(s, EntryAt(s, 1) + 32, 0xFFFFFFF0u); }, true},
        {"stored size past the end", [](std::string& s) { PutU32(s, EntryAt(s, 0) + 36, 0xFFFFFFF0u); PutU32(s, EntryAt(s, 1) + 40, 0xFFFFFFF0u); }, true},
        {"unpacked size beyond what the packed bytes can give",
         [](std::string& s) { PutU32(s, EntryAt(s, 0) + 36, 0x7FFFFFFFu); PutU32(s, EntryAt(s, 1) + 36, 0x7FFFFFFFu); }, true},
        {"packed size below the head", [](std::string& s) { PutU32(s, EntryAt(s, 0) + 40, 4); PutU32(s, EntryAt(s, 1) + 40, 4); }, true},
        {"packed code stream damaged",
         [](std::string& s) {
             const std::uint64_t data = kArchiveHeaderBytes + 5;  // B.DAT's block follows A.DAT's 5 bytes
             const unsigned char escape = static_cast<unsigned char>(s[data + 8]);
             // The first code after the literal 'b': a code byte that means distance-size code 3.
             s[data + 11] = static_cast<char>(escape <= 3 ? 4 : 3);
             PutU32(s, EntryAt(s, 0) + 40, 9);  // A.DAT: a packed block of just a head, promising 5 bytes
         },
         true},
        {"folder entry points outside the directory table",
         [](std::string& s) { PutU32(s, EntryAt(s, 0) + 4, 0x10); PutU32(s, EntryAt(s, 0) + 32, 0xFFFFFFF0u); PutU32(s, EntryAt(s, 1) + 4, 0x10); }, true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        // A new folder per case keeps one damaged image from serving the next case.
        TempFolder folder;
        std::string image = TwoMemberPlainImage();
        damage.apply(image);
        folder.Write("Data.data", image);
        folder.Write("Data/A.DAT", "plain-a");
        folder.Write("Data/B.DAT", "plain-b");
        ArchiveAwareScope scope;
        const std::string base = WindowsName(folder.Path()) + "\\Data\\";
        const std::string a = ReadThroughTable(base + "A.DAT");
        const std::string b = ReadThroughTable(base + "B.DAT");
        // When the archive still opens, a member either fails to open or reads exactly its
        // undamaged bytes; anything else would be bytes read from outside the member.
        if (damage.archiveStillOpens) {
            // A.DAT's 5-byte member may survive some damages only when what it reads is real.
            EXPECT_TRUE(a == "<open failed>" || a == "hello") << a;
            EXPECT_TRUE(b == "<open failed>" || b == std::string(4000, 'b')) << b.substr(0, 20);
            if (!damage.harmless) {
                // Both members reading in full would mean the damage changed nothing the reader
                // checks.
                EXPECT_FALSE(a == "hello" && b == std::string(4000, 'b')) << "the damage went unnoticed";
            }
            // C.DAT is neither a member nor a plain file, so a lookup in the damaged archive must
            // fail.
            EXPECT_EQ(ReadThroughTable(base + "C.DAT"), "<open failed>");
        } else {
            // A refused archive makes the plain files behind it answer.
            EXPECT_EQ(a, "plain-a");
            EXPECT_EQ(b, "plain-b");
        }
    }
}

// Sets the baseline that the damage cases compare against: "hello" and 4000 'b' bytes.
TEST(ArchiveDamage, UndamagedFixtureReadsBack)
{
    TempFolder folder;
    folder.Write("Data.data", TwoMemberPlainImage());
    ArchiveAwareScope scope;
    const std::string base = WindowsName(folder.Path()) + "\\Data\\";
    EXPECT_EQ(ReadThroughTable(base + "A.DAT"), "hello");
    EXPECT_EQ(ReadThroughTable(base + "B.DAT"), std::string(4000, 'b'));
}

// The archive is cut down while a member's handle is open, and the read must stop at the bytes
// left in the file.
TEST(ArchiveDamage, AFileThatShrankAfterOpeningReadsOnlyWhatIsThere)
{
    TempFolder folder;
    folder.Write("Data.data", TwoMemberPlainImage());
    ArchiveAwareScope scope;
    const std::string base = WindowsName(folder.Path()) + "\\Data\\";
    const FileHandle file = FileOpen((base + "A.DAT").c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    // A.DAT's data starts right after the header, so this keeps only "he" of its five bytes.
    std::filesystem::resize_file(folder.Path() / "Data.data", kArchiveHeaderBytes + 2);
    char buffer[5] = {};
    // Five bytes are asked for and only two remain, so the return value is 2.
    EXPECT_EQ(FileRead(buffer, 1, 5, file), 2) << "the bytes actually read";
    EXPECT_EQ(std::string(buffer, 2), "he");
    FileClose(file);
}

}  // namespace
