// A current map with the test session's hero and main interpreter, drawn through the recording
// draw-call table: the graphic cache holds made-up groups whose handles the recorder names
// ("chips:4" is element 4 of the group loaded as "chips"), the pictures' draw writes a line of
// its own, and the system database can be given backgrounds, fogs and shadows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/drawing/map_drawing.h"
#include "tests/engine/characters/map_fixture.h"
#include "tests/engine/support/draw_call_recorder.h"

namespace testing_support {

class MapDrawingFixture : public MapFixture {
protected:
    MapDrawingFixture()
    {
        GameDatabase& db = GetSystemDatabase();
        if (db.types.size() < 14) db.types.resize(14);
        // Type 9 holds the shadows (item 0 a file), type 13 backgrounds and fogs (item 0 the
        // file, items 1 and 2 the speeds, 3 to 5 a colour).
        db.types[9].descriptors = {2000};
        db.types[9].records.assign(1, DatabaseRecord{{}, {""}});
        db.types[13].descriptors = {2000, 1000, 1001, 1002, 1003, 1004};
        db.types[13].records.clear();
    }

    MapDrawLinks DrawLinks()
    {
        MapDrawHooks hooks;
        hooks.drawPictureLayer = [this](int layer, int count) {
            recorder.lines.push_back("pictures " + std::to_string(layer) + " " + std::to_string(count));
        };
        return MapDrawLinks{map, GetHero(), GetMainInterpreter(), GetSystemDatabase(), cache, recorder.Calls(),
                            words, hooks, 1};
    }

    // A group under `name` of the whole image and `cells` cells (a columns x rows grid), with
    // made-up handles the recorder names "label:element" (the label is the name unless given).
    std::int32_t FakeGroup(const std::string& name, int cells, int width, int height, int columns = 1, int rows = 1,
                           std::string label = {})
    {
        if (label.empty()) label = name;
        const auto group = static_cast<std::int32_t>(cache.handles.size());
        cache.index[name] = group;
        std::vector<GraphicHandle>& list = cache.handles.emplace_back();
        for (int e = 0; e <= cells; ++e) {
            const GraphicHandle handle = 0x08000000 | ((group + 1) << 12) | e;
            list.push_back(handle);
            recorder.graphicNames[handle] = label + ":" + std::to_string(e);
        }
        cache.columns.push_back(columns);
        cache.rows.push_back(rows);
        cache.widths.push_back(width);
        cache.heights.push_back(height);
        return group;
    }

    // Data `id` of type 13: a backdrop image and its speeds, or a colour.
    void SetBackdrop(int id, const std::string& file, std::int32_t speedX, std::int32_t speedY, std::int32_t red = 0,
                     std::int32_t green = 0, std::int32_t blue = 0)
    {
        std::vector<DatabaseRecord>& records = GetSystemDatabase().types[13].records;
        if (records.size() <= static_cast<std::size_t>(id)) records.resize(static_cast<std::size_t>(id) + 1);
        records[static_cast<std::size_t>(id)] = DatabaseRecord{{speedX, speedY, red, green, blue}, {file}};
    }
    // Data `id` of type 9: a shadow file.
    void SetShadowFile(int id, const std::string& file)
    {
        std::vector<DatabaseRecord>& records = GetSystemDatabase().types[9].records;
        if (records.size() <= static_cast<std::size_t>(id)) records.resize(static_cast<std::size_t>(id) + 1);
        records[static_cast<std::size_t>(id)] = DatabaseRecord{{}, {file}};
    }

    // The recorded lines from `first` on.
    std::vector<std::string> LinesFrom(std::size_t first) const
    {
        return std::vector<std::string>(recorder.lines.begin() + static_cast<std::ptrdiff_t>(first),
                                        recorder.lines.end());
    }

    GraphicCache cache;
    DrawCallRecorder recorder;
    DrawingWords words;
};

}  // namespace testing_support
