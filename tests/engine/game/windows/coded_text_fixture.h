// The coded-text tests' fixture: the drawer on the recording library with its fixed-width font
// (a single-byte character half the size wide, a double-byte one the size), a system database
// whose colour rows are white, red, then greys, with row 13 blue, and the error box recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/support/draw_call_recorder.h"
#include "engine/base/error_box.h"
#include "engine/data/game_database.h"
#include "engine/game/windows/coded_text.h"

namespace coded_text_test {

// Type 12 with `rows` rows of three number items.
inline GameDatabase ColourDatabase(int rows)
{
    GameDatabase database;
    database.types.resize(13);
    database.layouts.resize(13);
    DatabaseTypeData& colours = database.types[12];
    colours.descriptors = {1000, 1001, 1002};
    colours.records.clear();
    for (int row = 0; row < rows; ++row) {
        DatabaseRecord record;
        if (row == 0) {
            record.numbers = {255, 255, 255};
        } else if (row == 1) {
            record.numbers = {255, 0, 0};
        } else if (row == 13) {
            record.numbers = {0, 0, 255};
        } else {
            record.numbers = {row, row, row};
        }
        colours.records.push_back(record);
    }
    return database;
}

class CodedTextTest : public ::testing::Test {
protected:
    CodedTextTest()
    {
        settings_.systemDatabase = &database_;
        previousBox_ = InstallErrorBoxRecorder(
            [this](const std::string& line1, const std::string& line2) { boxes_.push_back(line1 + "|" + line2); });
    }
    ~CodedTextTest() override { InstallErrorBoxRecorder(previousBox_); }

    // A text at (x, y) shown whole (or as far as `shown`, when not negative).
    TextObject Text(const std::string& coded, int x = 100, int y = 50, double shown = -1.0)
    {
        TextObject text;
        text.x = x;
        text.y = y;
        text.sourceText = coded;
        text.showAll = shown < 0 ? 1 : 0;
        PrepareTextObject(text);
        if (shown >= 0) {
            text.shownCount = shown;
        }
        return text;
    }

    // The coloured draws (not the black shadows) of one DrawCodedText.
    std::vector<std::string> Draw(TextObject& text, double rateX = 1.0, double rateY = 1.0)
    {
        const std::size_t first = recorder_.lines.size();
        DrawCodedText(text, cache_, settings_, true, rateX, rateY);
        std::vector<std::string> draws;
        for (std::size_t i = first; i < recorder_.lines.size(); ++i) {
            const std::string& line = recorder_.lines[i];
            if ((line.starts_with("text ") || line.starts_with("scaled ")) && line.find("#000000") == std::string::npos) {
                draws.push_back(line);
            }
        }
        return draws;
    }

    GameDatabase database_ = ColourDatabase(14);
    DrawCallRecorder recorder_;
    TextFontCache cache_{recorder_.Calls()};
    CodedTextSettings settings_;
    std::vector<std::string> boxes_;
    ErrorBoxRecorder previousBox_;
};

}  // namespace coded_text_test
