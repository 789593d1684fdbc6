// Archive writer: tables, member data and key.
#include "tools/lib/archive_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "media/core/archive_format.h"
#include "platform/text/sjis_text.h"

namespace {

// Appends the value low byte first, so 0x1234 becomes the bytes 34 12.
void PutU16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

// Low byte first, so 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(v >> (8 * i)));
    }
}

// Two 32-bit halves, the low half first, so the eight bytes come out low byte first.
void PutU64(std::string& out, std::uint64_t v)
{
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

// Appends one name record to the names table and returns where it starts in that table: the two
// 16-bit values of the name's key, then the key's upper form, then the name as given. The returned
// offset is also an offset into the final table, because the names come first there.
std::uint32_t AddName(std::string& names, const std::string& name)
{
    const std::uint32_t offset = static_cast<std::uint32_t>(names.size());
    const ArchiveNameKey key = NormalizeArchiveName(name);
    PutU16(names, key.units);
    PutU16(names, key.check);
    names += key.upper;
    std::string written = name;
    // The name as given is padded with zero bytes, or cut, to the length of the upper form, so
    // both copies in the record are equally long.
    written.resize(key.upper.size(), '\0');
    names += written;
    return offset;
}

// The sort key for entries is the normalized upper form, not the raw bytes, so the order matches
// the upper forms stored in the name records.
std::string UpperKey(const std::string& name)
{
    return NormalizeArchiveName(name).upper;
}

// Large members that are compressed already (pictures, sounds) are recognised from a sample,
// so packing a game folder does not spend its time on them.
bool LooksIncompressible(const std::string& data, const LzEncodeOptions& options)
{
    // Only members of at least 4 × 65536 = 262144 bytes are sampled; smaller ones are always tried
    // whole.
    constexpr std::size_t kSample = 65536;
    if (data.size() < 4 * kSample) {
        return false;
    }
    const auto packed = CompressArchiveData(reinterpret_cast<const unsigned char*>(data.data()), kSample, options);
    // Packing the first 65536 bytes must save more than 1/32 of them: a packed sample above 65536
    // − 2048 = 63488 bytes, or a failed pack, marks the member as stored.
    return !packed || packed->size() > kSample - kSample / 32;
}

// Depth-first: a folder's own files come before those of its subfolders. The pointers point into
// `folder`, so the tree must not change while they are used.
void CollectFiles(const ArchiveSourceFolder& folder, std::vector<const ArchiveSourceFile*>& files)
{
    for (const ArchiveSourceFile& file : folder.files) {
        files.push_back(&file);
    }
    for (const ArchiveSourceFolder& sub : folder.folders) {
        CollectFiles(sub, files);
    }
}

using PackedMembers = std::unordered_map<const ArchiveSourceFile*, std::vector<unsigned char>>;

// The packed form of every member that packing makes smaller. Members are independent, so
// they are packed on several threads at once; which thread packs one changes nothing in it.
PackedMembers PackMembers(const ArchiveSourceFolder& root, const ArchiveWriteOptions& options)
{
    std::vector<const ArchiveSourceFile*> files;
    CollectFiles(root, files);
    // One slot per collected file, by position. Each slot is written by only the thread that took
    // its index, so the slots need no lock.
    std::vector<std::optional<std::vector<unsigned char>>> results(files.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each index to exactly one thread; a thread stops once the
        // counter passes the file count.
        for (std::size_t i = next++; i < files.size(); i = next++) {
            const std::string& data = files[i]->data;
            // Empty members, members over 32 bits and sampled incompressible members are left out,
            // so they are stored unpacked.
            if (data.empty() || data.size() > 0xFFFFFFFFu || LooksIncompressible(data, options.lz)) {
                continue;
            }
            auto packed = CompressArchiveData(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                              options.lz);
            // A packed form is kept only when it is strictly smaller; otherwise the member is
            // stored as it is.
            if (packed && packed->size() < data.size()) {
                results[i] = std::move(packed);
            }
        }
    };
    unsigned threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    // Capped at the file count. With no files this is 0, so no thread is started and the call
    // below returns at once.
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, files.size()));
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread runs `work` itself below.
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Keyed by the file's address in the tree, which is how BuildArchiveImage finds a member's
    // packed form.
    PackedMembers packed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (results[i]) {
            packed.emplace(files[i], std::move(*results[i]));
        }
    }
    return packed;
}

template <typename T>
std::vector<const T*> SortedByName(const std::vector<T>& items)
{
    std::vector<const T*> sorted;
    for (const T& item : items) {
        sorted.push_back(&item);
    }
    // UpperKey normalizes both names on every comparison.
    std::sort(sorted.begin(), sorted.end(),
              [](const T* a, const T* b) { return UpperKey(a->name) < UpperKey(b->name); });
    return sorted;
}

}  // namespace

// For example "a\b\c.txt" puts "b\c.txt" into the subfolder "a", making it if needed. A path
// without a backslash becomes a file here, and adding the same name twice keeps both files. New
// files and folders take this folder's writeTime.
void ArchiveSourceFolder::Add(const std::string& path, std::string data)
{
    // The first backslash that is not the second byte of a double-byte character ("ソ" is 83 5C).
    std::size_t split = std::string::npos;
    for (const platform::SjisChar c : platform::SjisChars(path)) {
        if (!c.IsDoubleByte() && path[c.offset] == '\\') {
            split = c.offset;
            break;
        }
    }
    if (split == std::string::npos) {
        files.push_back(ArchiveSourceFile{path, std::move(data), writeTime});
        return;
    }
    // The part before the backslash names the subfolder; the rest is added inside it, one level
    // per call.
    const std::string head = path.substr(0, split);
    for (ArchiveSourceFolder& folder : folders) {
        if (folder.name == head) {
            folder.Add(path.substr(split + 1), std::move(data));
            return;
        }
    }
    // A new subfolder gets this folder's write time and starts empty.
    folders.push_back(ArchiveSourceFolder{head, writeTime, {}, {}});
    folders.back().Add(path.substr(split + 1), std::move(data));
}

std::optional<std::string> BuildArchiveImage(const ArchiveSourceFolder& root, const ArchiveWriteOptions& options)
{
    // Versions at or above the format's limit give no image.
    if (options.version >= kArchiveVersionLimit) {
        return std::nullopt;
    }
    // Entries of versions below 2 have no packed-size field, so nothing is packed for them even
    // when `compress` is set.
    const bool canPack = options.version >= 2;
    const PackedMembers packedMembers = canPack && options.compress ? PackMembers(root, options) : PackedMembers{};
    // Entry size for this version, used below to count each folder's entries from the bytes
    // written.
    const std::uint64_t entryBytes = ArchiveEntryBytes(options.version);

    std::string names;
    std::string entries;
    std::string directories;
    std::string data;

    // Folders in breadth-first order: each folder's entries are contiguous, its directory
    // record is its place in this order times 16, and the root comes first.
    std::vector<const ArchiveSourceFolder*> order{&root};
    // parents[k] is the directory record offset of order[k]'s parent; the root has none.
    std::vector<std::uint32_t> parents{kArchiveNoParent};
    // `order` grows inside the loop, so subfolders found here are visited after every folder
    // already queued. An index is used because push_back can move the vector.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const ArchiveSourceFolder& folder = *order[k];
        // Byte offset of this folder's first entry within the entry table.
        const std::uint64_t firstEntry = entries.size();
        const auto subfolders = SortedByName(folder.folders);
        const auto files = SortedByName(folder.files);
        for (const ArchiveSourceFolder* sub : subfolders) {
            if (sub->name.size() > kArchiveNameLimit) {
                return std::nullopt;
            }
            // The subfolder's record is its position in `order` times 16; for example, the third
            // folder queued gets record 32.
            const std::uint64_t record = order.size() * kArchiveDirectoryBytes;
            order.push_back(sub);
            parents.push_back(static_cast<std::uint32_t>(k * kArchiveDirectoryBytes));
            const std::uint64_t time = UnixTimeToFileTime(sub->writeTime);
            // A folder entry has the name offset, the folder attribute and three equal times. Its
            // data offset holds the folder's directory record and its size is 0; from version 2 on
            // it also carries the stored marker as its packed size.
            PutU32(entries, AddName(names, sub->name));
            PutU32(entries, kArchiveFolderAttribute);
            PutU64(entries, time);
            PutU64(entries, time);
            PutU64(entries, time);
            PutU32(entries, static_cast<std::uint32_t>(record));
            PutU32(entries, 0);
            if (canPack) {
                PutU32(entries, kArchiveStoredMember);
            }
        }
        for (const ArchiveSourceFile* file : files) {
            // One member over 32 bits or one over-long name fails the whole image.
            if (file->data.size() > 0xFFFFFFFFu || file->name.size() > kArchiveNameLimit) {
                return std::nullopt;
            }
            // The offset is counted from the start of the data section, not from the start of the
            // file.
            const std::uint64_t dataOffset = data.size();
            // Members with no packed form keep the stored marker and their bytes are copied as
            // they are.
            std::uint32_t packedSize = kArchiveStoredMember;
            const auto packed = packedMembers.find(file);
            if (packed != packedMembers.end()) {
                packedSize = static_cast<std::uint32_t>(packed->second.size());
                data.append(reinterpret_cast<const char*>(packed->second.data()), packed->second.size());
            } else {
                data += file->data;
            }
            const std::uint64_t time = UnixTimeToFileTime(file->writeTime);
            PutU32(entries, AddName(names, file->name));
            PutU32(entries, 0x20);  // archive attribute, as files copied on Windows carry
            PutU64(entries, time);
            PutU64(entries, time);
            PutU64(entries, time);
            PutU32(entries, static_cast<std::uint32_t>(dataOffset));
            // The size field is always the unpacked size; the packed size is written separately.
            PutU32(entries, static_cast<std::uint32_t>(file->data.size()));
            if (canPack) {
                PutU32(entries, packedSize);
            }
        }
        // Subfolder entries plus file entries of this folder, found from the bytes appended since
        // firstEntry.
        const std::uint64_t count = (entries.size() - firstEntry) / entryBytes;
        // A directory record is four 32-bit values: 0, the parent's record, the entry count and
        // the byte offset of the first entry in the entry table.
        PutU32(directories, 0);
        PutU32(directories, parents[k]);
        PutU32(directories, static_cast<std::uint32_t>(count));
        PutU32(directories, static_cast<std::uint32_t>(firstEntry));
    }

    // The table holds the names, then the entries, then the directories; the header records where
    // the entries and the directories begin.
    std::string table = names;
    const std::uint64_t fileTableOffset = table.size();
    table += entries;
    const std::uint64_t directoryTableOffset = table.size();
    table += directories;

    const std::uint64_t dataOffset = kArchiveHeaderBytes;
    const std::uint64_t tableOffset = dataOffset + data.size();
    // The image is the header, the data and then the table, and every offset in it must fit in 32
    // bits.
    if (tableOffset + table.size() > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    ArchiveHeader header;
    header.magic = kArchiveMagic;
    header.version = options.version;
    header.tableSize = static_cast<std::uint32_t>(table.size());
    header.dataOffset = static_cast<std::uint32_t>(dataOffset);
    header.tableOffset = static_cast<std::uint32_t>(tableOffset);
    header.fileTableOffset = static_cast<std::uint32_t>(fileTableOffset);
    header.directoryTableOffset = static_cast<std::uint32_t>(directoryTableOffset);
    unsigned char head[kArchiveHeaderBytes];
    WriteArchiveHeader(header, head);

    std::string image(reinterpret_cast<const char*>(head), kArchiveHeaderBytes);
    image += data;
    image += table;
    // The fallback key wins over key text. Without key text, BuildArchiveKey gets nullptr.
    const ArchiveKey key = options.fallbackKey ? FallbackArchiveKey()
                                               : BuildArchiveKey(options.keyText ? options.keyText->c_str() : nullptr);
    // The whole image is scrambled from offset 0, header included.
    XorArchiveData(image.data(), image.size(), 0, key);
    return image;
}

namespace {

// Seconds since 1970 of the file's last write; 0 when the time cannot be read.
std::int64_t WriteTimeOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return 0;
    }
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

bool ReadInto(const std::filesystem::path& folder, ArchiveSourceFolder& out, std::string* error)
{
    std::error_code code;
    std::vector<std::filesystem::directory_entry> entries;
    // The iterator takes an error code instead of throwing. A folder that cannot be opened leaves
    // the range empty and is reported after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        entries.push_back(entry);
    }
    if (code) {
        *error = "cannot list " + folder.string() + ": " + code.message();
        return false;
    }
    for (const auto& entry : entries) {
        const std::string utf8 = entry.path().filename().string();
        // Names are stored in Shift-JIS; a name with no Shift-JIS form stops the whole read.
        const std::optional<std::string> name = platform::Utf8ToSjis(utf8);
        if (!name) {
            *error = "name cannot be held in Shift-JIS: " + entry.path().string();
            return false;
        }
        // Folders are read recursively and regular files whole; entries that are neither are
        // skipped.
        if (entry.is_directory()) {
            ArchiveSourceFolder sub{*name, WriteTimeOf(entry.path()), {}, {}};
            if (!ReadInto(entry.path(), sub, error)) {
                return false;
            }
            out.folders.push_back(std::move(sub));
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Reading to the end sets eof together with failbit, so only a failure that happens
            // before the end counts as a read error.
            if (!in.good() && !in.eof()) {
                *error = "cannot read " + entry.path().string();
                return false;
            }
            out.files.push_back(ArchiveSourceFile{*name, std::move(bytes), WriteTimeOf(entry.path())});
        }
    }
    return true;
}

}  // namespace

std::optional<ArchiveSourceFolder> ReadFolderTree(const std::filesystem::path& folder, std::string* error)
{
    if (!std::filesystem::is_directory(folder)) {
        *error = "not a folder: " + folder.string();
        return std::nullopt;
    }
    // The root has an empty name and the folder's own write time.
    ArchiveSourceFolder root{"", WriteTimeOf(folder), {}, {}};
    if (!ReadInto(folder, root, error)) {
        return std::nullopt;
    }
    return root;
}

bool WriteFileReplacing(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::path temporary = path;
    // The temporary file sits beside the target, so the rename below stays within one folder.
    temporary += ".tmp-writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // A failed write removes the temporary file and leaves any earlier file untouched.
        if (!out.good()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // The rename replaces an existing file at `path`; if it fails, the temporary file is removed.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
