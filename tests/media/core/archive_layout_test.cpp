// The archive layout byte by byte, written here straight from the format's tables rather than by
// our writer, so that a mistake shared by writer and reader (a field order, a padding rule, the
// key's offset) cannot hide behind round trips. The images place their parts in an order our
// writer never uses: tables before data, gaps between the parts, entries not in name order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/core/archive_format.h"
#include "platform/text/sjis_text.h"
#include "tests/media/core/archive_test_support.h"

namespace {

using namespace testing_support;

void Put(std::string& image, std::uint64_t at, std::uint64_t value, int bytes)
{
    if (image.size() < at + bytes) {
        image.resize(at + bytes, '\0');
    }
    for (int i = 0; i < bytes; ++i) {
        image[at + i] = static_cast<char>(value >> (8 * i));
    }
}

void PutBytes(std::string& image, std::uint64_t at, const std::string& bytes)
{
    if (image.size() < at + bytes.size()) {
        image.resize(at + bytes.size(), '\0');
    }
    image.replace(at, bytes.size(), bytes);
}

// A name record: n = (length + 4) / 4 units; the check sums the upper-case copy; both copies
// are zero-padded to 4 x n bytes.
std::string NameRecord(const std::string& name)
{
    const std::size_t units = (name.size() + 4) / 4;
    std::string upper = name;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(upper[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            upper[i] = static_cast<char>(c - 32);
        }
    }
    std::uint16_t check = 0;
    for (unsigned char c : upper) {
        check = static_cast<std::uint16_t>(check + c);
    }
    upper.resize(units * 4, '\0');
    std::string written = name;
    written.resize(units * 4, '\0');
    std::string record;
    Put(record, 0, units, 2);
    Put(record, 2, check, 2);
    return record + upper + written;
}

TEST(ArchiveLayout, NameRecordsFollowTheFormat)
{
    struct Case {
        std::string name;
        std::uint16_t units;
        std::string upper;
    };
    const std::string tsu = platform::SjisLiteral("ツ");  // 83 63: its trail byte is a lower-case 'c'
    const std::string so = platform::SjisLiteral("ソ");   // 83 5C
    const std::vector<Case> cases = {
        {"abcd", 2, std::string("ABCD\0\0\0\0", 8)},
        {"abc", 1, std::string("ABC\0", 4)},
        {"", 1, std::string(4, '\0')},
        {"a.Png", 2, std::string("A.PNG\0\0\0", 8)},
        {tsu + "z", 1, tsu + std::string("Z\0", 2)},
        {so + "b", 1, so + std::string("B\0", 2)},
        {std::string(1000, 'z'), 251, std::string(1000, 'Z') + std::string(4, '\0')},
    };
    for (const Case& c : cases) {
        const ArchiveNameKey key = NormalizeArchiveName(c.name);
        EXPECT_EQ(key.units, c.units) << c.name;
        EXPECT_EQ(key.upper, c.upper) << c.name;
        std::uint16_t check = 0;
        for (unsigned char b : c.upper) {
            check = static_cast<std::uint16_t>(check + b);
        }
        EXPECT_EQ(key.check, check) << c.name;
    }
    EXPECT_EQ(NormalizeArchiveName(std::string(1000, 'z')).check, static_cast<std::uint16_t>(1000 * 'Z'))
        << "the check wraps at 16 bits";
    EXPECT_EQ(NormalizeArchiveName(std::string(kArchiveNameLimit, 'z')).units, 65535);
    const ArchiveNameKey overlong = NormalizeArchiveName(std::string(kArchiveNameLimit + 1, 'z'));
    EXPECT_EQ(overlong.units, 0) << "no record can hold it";
    EXPECT_TRUE(overlong.upper.empty());
}

struct HandMade {
    std::uint16_t version;
    bool scrambled;
};

// Root: "stored.TXT" (stored), "Sub" (folder), "Packed.bin" (packed from version 2, else
// stored); Sub: "deep.dat". Table block at 40, data area after it past a gap; the file-entry
// table starts with Sub's entry, so the root's first entry is not at offset 0.
std::string HandMadeArchive(const HandMade& made, const std::string& keyText)
{
    const std::uint64_t entryBytes = made.version >= 2 ? 44 : 40;
    const std::string stored = "stored member bytes";
    const std::string deep = "deep";
    const std::string packedPlain = "abcabca";
    // escape 0x10: a, b, c, then a match of length 4 at distance 3.
    std::string packed;
    Put(packed, 0, packedPlain.size(), 4);
    Put(packed, 4, 9 + 6, 4);
    Put(packed, 8, 0x10, 1);
    packed += std::string("abc\x10\x00\x02", 6);

    std::string names;
    const std::uint64_t subName = names.size();
    names += NameRecord("Sub");
    const std::uint64_t deepName = names.size();
    names += NameRecord("deep.dat");
    const std::uint64_t packedName = names.size();
    names += NameRecord("Packed.bin");
    const std::uint64_t storedName = names.size();
    names += NameRecord("stored.TXT");

    const std::uint64_t fileTable = names.size() + 12;           // a gap after the names
    const std::uint64_t directoryTable = fileTable + 4 * entryBytes + 8;  // and after the entries
    const std::uint64_t tableSize = directoryTable + 2 * 16;
    const std::uint64_t tableOffset = 40;
    const std::uint64_t dataOffset = tableOffset + tableSize + 5;

    // Data area: 3 bytes of gap, the stored member, the packed block, deep.dat.
    const std::uint64_t storedAt = 3;
    const std::uint64_t packedAt = storedAt + stored.size();
    const bool pack = made.version >= 2;
    const std::string& packedData = pack ? packed : packedPlain;
    const std::uint64_t deepAt = packedAt + packedData.size();

    std::string image;
    Put(image, 0, 0x5651, 2);  // "QV"
    Put(image, 2, made.version, 2);
    Put(image, 4, tableSize, 4);
    Put(image, 8, dataOffset, 4);
    Put(image, 12, tableOffset, 4);
    Put(image, 16, fileTable, 4);
    Put(image, 20, directoryTable, 4);

    std::string table;
    PutBytes(table, 0, names);
    auto entry = [&](std::uint64_t index, std::uint64_t name, std::uint32_t attributes, std::uint64_t offset,
                     std::uint64_t size, std::uint64_t packedSize) {
        const std::uint64_t at = fileTable + index * entryBytes;
        Put(table, at, name, 4);
        Put(table, at + 4, attributes, 4);
        Put(table, at + 8, 0x01D9000000000000ull, 8);
        Put(table, at + 16, 0, 8);
        Put(table, at + 24, 0x01D9000000000000ull, 8);
        Put(table, at + 32, offset, 4);
        Put(table, at + 36, size, 4);
        if (entryBytes == 44) {
            Put(table, at + 40, packedSize, 4);
        }
    };
    entry(0, deepName, 0x20, deepAt, deep.size(), 0xFFFFFFFFu);                // Sub's only entry
    entry(1, storedName, 0x20, storedAt, stored.size(), 0xFFFFFFFFu);          // root's entries from here
    entry(2, subName, 0x10, 16, 0, 0xFFFFFFFFu);
    entry(3, packedName, 0x20, packedAt, packedPlain.size(), pack ? packed.size() : 0xFFFFFFFFu);
    // Root record first, then Sub's.
    Put(table, directoryTable, 0, 4);
    Put(table, directoryTable + 4, 0xFFFFFFFFu, 4);
    Put(table, directoryTable + 8, 3, 4);
    Put(table, directoryTable + 12, entryBytes, 4);
    Put(table, directoryTable + 16, 16, 4);
    Put(table, directoryTable + 20, 0, 4);
    Put(table, directoryTable + 24, 1, 4);
    Put(table, directoryTable + 28, 0, 4);
    table.resize(tableSize, '\0');
    PutBytes(image, tableOffset, table);

    PutBytes(image, dataOffset + storedAt, stored);
    PutBytes(image, dataOffset + packedAt, packedData);
    PutBytes(image, dataOffset + deepAt, deep);

    if (made.scrambled) {
        const ArchiveKey key = BuildArchiveKey(keyText.c_str());
        for (std::size_t i = 0; i < image.size(); ++i) {
            image[i] = static_cast<char>(image[i] ^ key[i % 12]);
        }
    }
    return image;
}

TEST(ArchiveLayout, HandMadeArchivesRead)
{
    const HandMade cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {2, false}};
    for (const HandMade& made : cases) {
        SCOPED_TRACE(testing::Message() << "version " << made.version << (made.scrambled ? "" : " unscrambled"));
        TempFolder folder;
        folder.Write("Arc.data", HandMadeArchive(made, "~KMD3*9h"));
        ArchiveAwareScope scope("data", "~KMD3*9h");
        const std::string base = WindowsName(folder.Path()) + "\\Arc\\";
        EXPECT_EQ(ReadThroughTable(base + "STORED.txt"), "stored member bytes");
        EXPECT_EQ(ReadThroughTable(base + "packed.BIN"), "abcabca");
        EXPECT_EQ(ReadThroughTable(base + "sub\\Deep.Dat"), "deep");
        EXPECT_EQ(ReadThroughTable(base + "Sub\\..\\stored.TXT"), "stored member bytes");
        EXPECT_EQ(ReadThroughTable(base + "deep.dat"), "<open failed>") << "deep.dat lies in Sub only";
        EXPECT_EQ(ReadThroughTable(base + "Sub"), "<open failed>") << "a folder is no file";
    }
}

}  // namespace
