// Archive reader: cache, path resolution, member lookup, keyed reads.
#include "media/core/archive_reader.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "media/core/api_lock.h"
#include "media/core/full_path.h"
#include "media/core/plain_files.h"
#include "media/core/tracked_ptr.h"
#include "platform/text/sjis_text.h"

namespace {

// One cache place: the open archive, its full path name as the lookup key, and how many holders it
// has. An entry at 0 references stays open until ReleaseUnusedArchives or ClearArchiveReaderState
// frees it.
struct ArchiveCacheEntry {
    int references = 0;
    ArchiveRecord record;
    std::string name;
};

struct ReaderState {
    // Empty places are null. cacheCount counts the occupied ones, so AcquireArchive can tell the
    // cache is full without scanning it.
    std::array<TrackedPtr<ArchiveCacheEntry>, kArchiveCachePlaces> cache;
    int cacheCount = 0;
    std::string extension;  // empty: the default
    bool keySet = false;
    std::string keyText;
    // ResolveArchivePath remembers the archive it found last, the folder that archive stands in
    // for, and its place; lastPlace -1 turns the shortcut off.
    std::string lastArchiveName;
    std::string lastFolder;
    int lastPlace = -1;
};

ReaderState& State()
{
    static ReaderState state;
    return state;
}

// The place must hold an entry. The last-archive memory is dropped when it pointed here, so
// ResolveArchivePath's shortcut never names a freed place.
void FreeEntry(int place)
{
    ReaderState& state = State();
    CloseArchiveOnDisk(&state.cache[place]->record);
    state.cache[place].reset();
    --state.cacheCount;
    if (state.lastPlace == place) {
        state.lastPlace = -1;
        state.lastFolder.clear();
        state.lastArchiveName.clear();
    }
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Splits at backslashes that are not the second byte of a double-byte character.
std::vector<std::string_view> SplitElements(std::string_view path)
{
    std::vector<std::string_view> elements;
    std::size_t start = 0;
    for (const platform::SjisChar c : platform::SjisChars(path)) {
        // Only single-byte backslashes split, so a double-byte character whose second byte is 0x5C
        // stays inside its element. Forward slashes do not split.
        if (!c.IsDoubleByte() && path[c.offset] == '\\') {
            elements.push_back(path.substr(start, c.offset - start));
            start = c.offset + 1;
        }
    }
    // The text after the last backslash is always pushed, so the result has at least one element
    // even for an empty path, and "a\" gives "a" plus an empty last element.
    elements.push_back(path.substr(start));
    return elements;
}

bool NameMatches(const ArchiveTables& tables, const ArchiveFileEntry& entry, const ArchiveNameKey& key)
{
    ArchiveStoredName stored;
    if (!tables.ReadName(entry.nameOffset, &stored)) {
        return false;
    }
    // Units and check are compared before the bytes, which rejects most other names cheaply; an
    // unreadable name record never matches.
    return stored.units == key.units && stored.check == key.check && stored.upper == key.upper;
}

bool FindInFolder(const ArchiveTables& tables, const ArchiveDirectory& folder, std::string_view element,
                  bool wantFolder, ArchiveFileEntry* found)
{
    const ArchiveNameKey key = NormalizeArchiveName(element);
    // The first entry of the wanted kind with the name wins, so a file and a folder of the same
    // name are found separately.
    for (std::uint32_t i = 0; i < folder.entryCount; ++i) {
        ArchiveFileEntry entry;
        if (!tables.ReadEntry(folder, i, &entry)) {
            return false;  // a count that runs past the table: the rest is not there
        }
        if (entry.IsFolder() == wantFolder && NameMatches(tables, entry, key)) {
            *found = entry;
            return true;
        }
    }
    return false;
}

// Walks the folder elements of `elements` (all but the last when `lastIsFile`).
bool WalkFolders(const ArchiveTables& tables, const std::vector<std::string_view>& elements, std::size_t count,
                 ArchiveDirectory* current, bool* isRoot)
{
    ArchiveDirectory directory;
    if (!tables.ReadDirectory(0, &directory)) {
        return false;
    }
    // root tracks whether the current directory is the archive's top, so ".." can never climb out
    // of the archive.
    bool root = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view element = elements[i];
        // "." is skipped, and so is an empty last element left by a trailing backslash. An empty
        // element anywhere else, from two backslashes in a row, fails the walk.
        if (element == "." || (element.empty() && i + 1 == count)) {
            continue;
        }
        if (element.empty()) {
            return false;
        }
        if (element == "..") {
            if (root || directory.parent == kArchiveNoParent) {
                return false;
            }
            ArchiveDirectory parent;
            if (!tables.ReadDirectory(directory.parent, &parent)) {
                return false;
            }
            directory = parent;
            root = directory.parent == kArchiveNoParent;
            continue;
        }
        ArchiveFileEntry entry;
        if (!FindInFolder(tables, directory, element, true, &entry)) {
            return false;
        }
        ArchiveDirectory next;
        if (!tables.ReadDirectory(entry.dataOffset, &next)) {
            return false;
        }
        directory = next;
        root = false;
    }
    *current = directory;
    *isRoot = root;
    return true;
}

}  // namespace

void ClearArchiveReaderState()
{
    ReaderState& state = State();
    // Frees every occupied place whatever its reference count, unlike ReleaseUnusedArchives.
    for (int place = 0; place < kArchiveCachePlaces; ++place) {
        if (state.cache[place] != nullptr) {
            FreeEntry(place);
        }
    }
    state.extension.clear();
    state.keySet = false;
    state.keyText.clear();
    state.lastArchiveName.clear();
    state.lastFolder.clear();
    state.lastPlace = -1;
}

void EndArchiveReader()
{
    ReleaseUnusedArchives();
}

int SetArchiveFileExtensionImpl(const char* extension)
{
    ReaderState& state = State();
    // Null, empty, or 64 bytes and longer all restore the default extension.
    if (extension != nullptr && extension[0] != '\0' && std::strlen(extension) < 64) {
        state.extension = extension;
    } else {
        state.extension.clear();
    }
    return 0;
}

int SetArchiveKeyTextImpl(const char* key)
{
    ReaderState& state = State();
    // Null unsets the key, so archives open with the key of one packed without key text. An empty
    // string counts as set, and BuildArchiveKey treats it the same way as null.
    if (key == nullptr) {
        state.keySet = false;
        state.keyText.clear();
    } else {
        state.keySet = true;
        state.keyText = std::string(key).substr(0, kArchiveKeyBytes);
    }
    return 0;
}

std::string ArchiveFileExtension()
{
    return State().extension.empty() ? std::string("QVA") : State().extension;
}

std::uint64_t ReadArchiveBytes(ArchiveRecord& archive, void* buffer, std::uint64_t offset, std::uint64_t size)
{
    // An offset past the end reads nothing. A read that runs over the end returns the bytes it
    // actually got, and only those are unscrambled.
    if (offset > archive.fileSize) {
        return 0;
    }
    // Seeks only when the file position differs, so consecutive reads skip the seek.
    if (PlainFileTell(archive.file) != static_cast<std::int64_t>(offset) &&
        PlainFileSeek(archive.file, static_cast<std::int64_t>(offset), 0) != 0) {
        return 0;
    }
    const std::uint64_t got = PlainFileReadAndWait(buffer, size, archive.file);
    XorArchiveData(buffer, got, offset, archive.key);
    return got;
}

bool OpenArchiveOnDisk(const char* name, const char* keyText, ArchiveRecord* archive)
{
    *archive = ArchiveRecord{};
    archive->file = PlainFileOpen(name, 0, 1, 1);
    if (archive->file == 0) {
        return false;
    }
    archive->fileSize = static_cast<std::uint64_t>(PlainFileSize(archive->file));
    unsigned char head[kArchiveHeaderBytes];
    // The key from the text in force is tried first. The fallback key is tried only when that key
    // reads a full header with the wrong magic; a short first read fails at once.
    archive->key = BuildArchiveKey(keyText);
    bool ok = ReadArchiveBytes(*archive, head, 0, kArchiveHeaderBytes) == kArchiveHeaderBytes;
    ArchiveHeader header = ParseArchiveHeader(head);
    if (ok && header.magic != kArchiveMagic) {
        archive->key = FallbackArchiveKey();
        ok = ReadArchiveBytes(*archive, head, 0, kArchiveHeaderBytes) == kArchiveHeaderBytes;
        header = ParseArchiveHeader(head);
    }
    // The table block must lie inside the file before anything is allocated for it.
    ok = ok && header.magic == kArchiveMagic && header.version < kArchiveVersionLimit &&
         static_cast<std::uint64_t>(header.tableOffset) + header.tableSize <= archive->fileSize &&
         header.dataOffset <= archive->fileSize;
    if (ok) {
        archive->header = header;
        // A zero-size block still gets a one-byte buffer, but such an archive fails below, because
        // the 16-byte root record cannot fit in zero bytes.
        archive->table = TrackedBuffer::Allocate(header.tableSize == 0 ? 1 : header.tableSize);
        ok = archive->table &&
             ReadArchiveBytes(*archive, archive->table.data(), header.tableOffset, header.tableSize) ==
                 header.tableSize &&
             archive->tables.Attach(archive->table.data(), header.tableSize, header);
        ArchiveDirectory root;
        // Every folder walk starts at directory record 0, so an archive without a readable root is
        // refused here.
        ok = ok && archive->tables.ReadDirectory(0, &root);
    }
    if (!ok) {
        CloseArchiveOnDisk(archive);
        return false;
    }
    return true;
}

void CloseArchiveOnDisk(ArchiveRecord* archive)
{
    if (archive->file != 0) {
        PlainFileClose(archive->file);
    }
    *archive = ArchiveRecord{};
}

ArchiveRecord* ArchiveAt(int place)
{
    if (place < 0 || place >= kArchiveCachePlaces || State().cache[place] == nullptr) {
        return nullptr;
    }
    return &State().cache[place]->record;
}

int ArchiveCacheCount()
{
    return State().cacheCount;
}

void ReleaseArchive(int place)
{
    if (place >= 0 && place < kArchiveCachePlaces && State().cache[place] != nullptr &&
        State().cache[place]->references > 0) {
        // Releasing never frees; the archive stays cached for reuse until ReleaseUnusedArchives or
        // ClearArchiveReaderState frees it.
        --State().cache[place]->references;
    }
}

void ReleaseUnusedArchives()
{
    for (int place = 0; place < kArchiveCachePlaces; ++place) {
        if (State().cache[place] != nullptr && State().cache[place]->references < 1) {
            FreeEntry(place);
        }
    }
}

int AcquireArchive(const std::string& name, int hint)
{
    ReaderState& state = State();
    // The hint, usually the place ResolveArchivePath remembered, is checked first. Names must
    // match exactly, so a place freed and reused for another archive is not mistaken for it.
    if (hint >= 0 && hint < kArchiveCachePlaces && state.cache[hint] != nullptr && state.cache[hint]->name == name) {
        ++state.cache[hint]->references;
        return hint;
    }
    for (int place = 0; place < kArchiveCachePlaces; ++place) {
        if (state.cache[place] != nullptr && state.cache[place]->name == name) {
            ++state.cache[place]->references;
            return place;
        }
    }
    // When all 512 places are taken, unreferenced archives are closed to make room; if every place
    // is still held, the result is -1.
    if (state.cacheCount >= kArchiveCachePlaces) {
        ReleaseUnusedArchives();
        if (state.cacheCount >= kArchiveCachePlaces) {
            return -1;
        }
    }
    int place = 0;
    while (state.cache[place] != nullptr) {
        ++place;
    }
    ArchiveRecord record;
    if (!OpenArchiveOnDisk(name.c_str(), state.keySet ? state.keyText.c_str() : nullptr, &record)) {
        return -1;
    }
    TrackedPtr<ArchiveCacheEntry> entry = MakeTracked<ArchiveCacheEntry>();
    if (!entry) {
        CloseArchiveOnDisk(&record);
        return -1;
    }
    // The new entry starts with one reference, the caller's, just like the reuse paths above.
    entry->references = 1;
    entry->record = std::move(record);
    entry->name = name;
    state.cache[place] = std::move(entry);
    ++state.cacheCount;
    return place;
}

int ResolveArchivePath(const char* name, int* place, std::string* inside)
{
    ReaderState& state = State();
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    // Network paths have no place on this system's one drive; they never lie in an archive.
    if (IsSeparator(name[0]) && IsSeparator(name[1])) {
        return -1;
    }
    std::string full;
    if (BuildFullPath(name, full, nullptr) != 0) {
        return -1;
    }
    // Drive letters are upper-cased, so a file named with "c:" or with "C:" gives one cache name
    // and matches the remembered folder.
    if (full.size() >= 2 && full[1] == ':' && full[0] >= 'a' && full[0] <= 'z') {
        full[0] = static_cast<char>(full[0] - 'a' + 'A');
    }

    // The archive found last is tried first: files of one folder are opened one after another.
    if (state.lastPlace >= 0 && !state.lastFolder.empty() && full.size() > state.lastFolder.size() &&
        full.compare(0, state.lastFolder.size(), state.lastFolder) == 0 && IsSeparator(full[state.lastFolder.size()])) {
        const int found = AcquireArchive(state.lastArchiveName, state.lastPlace);
        if (found < 0) {
            return -1;
        }
        *place = found;
        *inside = full.substr(state.lastFolder.size() + 1);
        return 0;
    }

    const std::string extension = ArchiveFileExtension();
    for (const platform::SjisChar c : platform::SjisChars(full)) {
        const std::size_t i = c.offset;
        // Folder prefixes are tried from the shortest. For "C:\Game\Data\a.bmp" with the default
        // extension, "C:\Game.QVA" is tried, then "C:\Game\Data.QVA"; the first that opens wins,
        // and the rest of the path becomes inside. A separator at position 0 or right after the
        // drive colon starts no prefix.
        if (!c.IsDoubleByte() && IsSeparator(full[i]) && i > 0 && full[i - 1] != ':') {
            const std::string folder = full.substr(0, i);
            const std::string archiveName = folder + "." + extension;
            const int found = AcquireArchive(archiveName, -1);
            if (found >= 0) {
                state.lastArchiveName = archiveName;
                state.lastFolder = folder;
                state.lastPlace = found;
                *place = found;
                *inside = full.substr(i + 1);
                return 0;
            }
        }
    }
    return -1;
}

bool LookupArchiveFile(const ArchiveRecord& archive, std::string_view inside, ArchiveFileEntry* entry)
{
    // SplitElements always yields at least one element, so size() - 1 cannot wrap; every element
    // but the last is walked as a folder.
    const std::vector<std::string_view> elements = SplitElements(inside);
    ArchiveDirectory folder;
    bool isRoot = true;
    if (!WalkFolders(archive.tables, elements, elements.size() - 1, &folder, &isRoot)) {
        return false;
    }
    const std::string_view last = elements.back();
    // A path ending in a backslash, ".", or ".." names no file.
    if (last.empty() || last == "." || last == "..") {
        return false;
    }
    return FindInFolder(archive.tables, folder, last, false, entry);
}

bool LookupArchiveFolder(const ArchiveRecord& archive, std::string_view inside, ArchiveDirectory* directory,
                         bool* isRoot)
{
    if (inside.empty()) {
        return archive.tables.ReadDirectory(0, directory) && (*isRoot = true);
    }
    const std::vector<std::string_view> elements = SplitElements(inside);
    return WalkFolders(archive.tables, elements, elements.size(), directory, isRoot);
}

int SetArchiveFileExtension(const char* extension)
{
    // Takes the API lock around the setter; the Impl versions are for callers that already hold
    // it.
    return CallLocked(SetArchiveFileExtensionImpl, extension);
}

int SetArchiveKeyText(const char* key)
{
    return CallLocked(SetArchiveKeyTextImpl, key);
}
