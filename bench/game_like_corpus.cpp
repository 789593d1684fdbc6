// Builds the shared benchmark corpus once, on first use.
#include "bench/game_like_corpus.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

#include "tools/lib/database_writer.h"
#include "tools/lib/map_file_maker.h"

namespace bench {
namespace {

using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;
// 2u << 20 is 2,097,152 bytes; only sets passed through Capped are cut to it, so the icon, sound,
// database and map sets are not.
constexpr std::size_t kCap = 2u << 20;

void AppendFile(Bytes& out, const fs::path& path)
{
    // A missing file gives a failed stream whose iterators yield nothing, so it adds no bytes and
    // no error.
    std::ifstream in(path, std::ios::binary);
    out.insert(out.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppendGzip(Bytes& out, const fs::path& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return;
    unsigned char buffer[65536];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    gzclose(file);
}

// Takes its vector by value so callers' temporaries move in; shrinking keeps the first kCap bytes.
Bytes Capped(Bytes bytes)
{
    if (bytes.size() > kCap) bytes.resize(kCap);
    return bytes;
}

Bytes Licences()
{
    Bytes out;
    // A fixed order, so the set's bytes are the same on every run on one machine.
    for (const char* name : {"GPL-3", "GPL-2", "LGPL-2.1", "Apache-2.0", "GFDL-1.3", "MPL-2.0", "Artistic"}) {
        AppendFile(out, fs::path("/usr/share/common-licenses") / name);
    }
    return Capped(out);
}

// Manual pages translated into Japanese, Russian, German and French, in turn up to the cap.
Bytes ManualPages()
{
    Bytes out;
    std::vector<std::vector<fs::path>> languages;
    for (const char* language : {"ja", "ru", "de", "fr"}) {
        std::vector<fs::path> pages;
        const fs::path folder = fs::path("/usr/share/man") / language / "man1";
        if (fs::exists(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".gz") pages.push_back(entry.path());
            }
        }
        // Sorted because directory_iterator's order is unspecified; a missing folder leaves an
        // empty list.
        std::sort(pages.begin(), pages.end());
        languages.push_back(pages);
    }
    // Round i appends the i-th page of each language in turn; the cap is checked only between
    // rounds, so the last round may overshoot and Capped trims it; the loop ends early once every
    // language is out of pages.
    for (std::size_t i = 0; out.size() < kCap; ++i) {
        bool any = false;
        for (const auto& pages : languages) {
            if (i < pages.size()) {
                AppendGzip(out, pages[i]);
                any = true;
            }
        }
        if (!any) break;
    }
    return Capped(out);
}

// A sheet of 512x512 icons side by side, as raw BGRA rows, and its 8-bit grey form.
Bytes IconSheet(bool eightBit)
{
    std::vector<fs::path> icons;
    const fs::path folder = "/usr/share/icons/Adwaita/512x512/places";
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".png") icons.push_back(entry.path());
        }
    }
    std::sort(icons.begin(), icons.end());
    // At most two icons, by name; with two, the sheet is 512 × 512 × 2 × 4 = 2,097,152 bytes.
    if (icons.size() > 2) icons.resize(2);
    const int side = 512;
    const int columns = static_cast<int>(icons.size());
    if (columns == 0) return {};
    Bytes sheet(static_cast<std::size_t>(side) * side * columns * 4);
    for (int c = 0; c < columns; ++c) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        // An icon that fails to open or is not 512 × 512 is skipped, leaving its column zero.
        if (png_image_begin_read_from_file(&image, icons[static_cast<std::size_t>(c)].c_str()) == 0) continue;
        image.format = PNG_FORMAT_BGRA;
        if (image.width != static_cast<unsigned>(side) || image.height != static_cast<unsigned>(side)) {
            png_image_free(&image);
            continue;
        }
        // Each icon starts c × 2048 bytes into the sheet, and its row stride is the whole sheet's
        // row, 512 × columns × 4 bytes (4096 for two columns).
        png_image_finish_read(&image, nullptr, sheet.data() + static_cast<std::size_t>(c) * side * 4, side * columns * 4,
                              nullptr);
    }
    if (!eightBit) return sheet;
    Bytes grey(sheet.size() / 4);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const unsigned char* p = &sheet[i * 4];
        // The weights sum to 256, so the shift gives 0..255; `>>` binds before `&`, and 0xF8 then
        // clears the low three bits, e.g. 255 becomes 248.
        grey[i] = static_cast<unsigned char>((p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8 & 0xF8);
    }
    return grey;
}

// Two seconds of 44.1 kHz stereo 16-bit PCM: a few notes with a decay and a little noise.
Bytes SoundPcm()
{
    std::mt19937 random(3);
    const int rate = 44100;
    Bytes out;
    // 88,200 frames × 2 channels × 2 bytes gives 352,800 bytes; seed 3 keeps them the same on
    // every run.
    for (int i = 0; i < rate * 2; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The note changes every 11,025 samples (a quarter second), stepping 0..4 semitones above
        // 220 Hz, and the decay restarts with it.
        const double note = 220.0 * std::pow(2.0, static_cast<double>(i / (rate / 4) % 5) / 12.0);
        const double decay = std::exp(-4.0 * std::fmod(t, 0.25));
        const double v = 9000.0 * decay * std::sin(2 * M_PI * note * t) + static_cast<double>(random() % 64) - 32;
        for (int channel = 0; channel < 2; ++channel) {
            // The right channel is 0.8 of the left; bytes are stored low then high.
            const auto sample = static_cast<std::int16_t>(v * (channel == 0 ? 1.0 : 0.8));
            out.push_back(static_cast<unsigned char>(sample & 0xFF));
            out.push_back(static_cast<unsigned char>((sample >> 8) & 0xFF));
        }
    }
    return out;
}

GameDatabase LargeDatabase()
{
    GameDatabase db = toolkit::SampleDatabase();
    std::mt19937 random(9);
    const char* const words[] = {"Potion", "Ether", "Sword", "Shield", "Ring", "Cloak", "Herb", "Key"};
    // Replaces the first type's records, so the sample database must have at least one type; `i %
    // 50` makes names repeat, e.g. records 7 and 57 can share one.
    DatabaseTypeData& items = db.types[0];
    items.records.clear();
    for (int i = 0; i < 6000; ++i) {
        const std::string name = std::string(words[random() % 8]) + " " + std::to_string(i % 50);
        items.records.push_back({{static_cast<std::int32_t>(random() % 500), static_cast<std::int32_t>(i * 10)},
                                 {name, "A " + name + " found in the old tower."}});
    }
    return db;
}

// Differs from the default options only in the three seeds, set to zero; the map's `plainSeeds`
// below match them.
toolkit::DatabaseFileOptions Plain()
{
    toolkit::DatabaseFileOptions options;
    options.seeds.seeds = {0, 0, 0};
    return options;
}

MapData LargeMap()
{
    MapData map = toolkit::SampleMapData();
    map.header.width = 120;
    map.header.height = 90;
    // The header's size is changed first so the resize makes 120 × 90 tiles on every layer.
    ResizeMapTiles(map, true, 0, 0);
    std::mt19937 random(4);
    for (int layer = 0; layer < kTileLayerCount; ++layer) {
        for (int x = 0; x < 120; ++x) {
            for (int y = 0; y < 90; ++y) {
                const bool ground = layer == 0;
                // Layer 0 is all ground, 100000..100003; upper layers hold 1000..1031 where (x/7 +
                // y/5 + layer) is a multiple of 6, e.g. layer 1, x 35, y 0 gives 1003.
                map.tiles[layer][x][y] = ground ? 100000 + static_cast<std::int32_t>(random() % 4)
                                       : (x / 7 + y / 5 + layer) % 6 == 0 ? 1000 + x % 8 + (y % 4) * 8
                                                                          : 0;
            }
        }
    }
    // Copies the sample's first event, which must exist; ids 0..299 fill rows 0..2, e.g. id 299 at
    // x 59, y 2.
    const MapEventRecord model = map.events[0];
    map.events.clear();
    for (int id = 0; id < 300; ++id) {
        MapEventRecord record = model;
        record.id = id;
        record.x = id % 120;
        record.y = id / 120;
        map.events.push_back(record);
    }
    // The in-use marks and the header's count are rebuilt from the new list so they agree with it.
    map.eventIdInUse = {};
    for (const MapEventRecord& record : map.events) MarkEventIdInUse(map, record.id, true);
    map.header.eventCount = static_cast<std::int32_t>(map.events.size());
    return map;
}

Bytes OwnSources()
{
    Bytes bytes;
    // Two folders up from this source's path as the compiler saw it; folders absent there are
    // skipped, leaving the set empty.
    const fs::path root = fs::path(__FILE__).parent_path().parent_path();
    std::vector<fs::path> files;
    for (const char* folder : {"media", "platform", "engine", "tools"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) AppendFile(bytes, file);
    return Capped(bytes);
}

}  // namespace

const std::vector<CorpusSet>& GameLikeCorpus()
{
    // A function-local static, built once on first call even with several threads; the database
    // and map are made once and written both ways.
    static const std::vector<CorpusSet> sets = [] {
        const GameDatabase db = LargeDatabase();
        const MapData map = LargeMap();
        toolkit::DataFileSeeds plainSeeds;
        plainSeeds.seeds = {0, 0, 0};
        std::vector<CorpusSet> all = {
            {"licences", Licences()},
            {"manpages_ja_ru_de_fr", ManualPages()},
            {"icons_bgra", IconSheet(false)},
            {"icons_8bit", IconSheet(true)},
            {"pcm16", SoundPcm()},
            {"database_stored", toolkit::MakeDatabaseFile(db)},
            {"database_plain", toolkit::MakeDatabaseFile(db, Plain())},
            {"map_stored", toolkit::MakeMapFile(map)},
            {"map_plain", toolkit::MakeMapFile(map, plainSeeds)},
            {"sources", OwnSources()},
        };
        // Empty sets are removed, so callers only see sets with bytes, in the listed order.
        std::erase_if(all, [](const CorpusSet& set) { return set.bytes.empty(); });
        return all;
    }();
    return sets;
}

}  // namespace bench
