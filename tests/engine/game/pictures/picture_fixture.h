// The picture tests' fixture: a picture list over an image cache the test fills by hand (so no
// file is read), string pictures on the recording library's fixed-width fonts, and every draw
// recorded line by line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/pictures/picture_drawing.h"
#include "engine/game/pictures/picture_list.h"
#include "engine/game/pictures/picture_update.h"
#include "tests/engine/support/draw_call_recorder.h"

namespace picture_test {

inline TextFontCache* g_fonts = nullptr;
inline CodedTextSettings g_settings;

inline TextFontCache& TestFonts() { return *g_fonts; }
inline CodedTextSettings TestSettings() { return g_settings; }

class PictureFixture : public testing::Test {
protected:
    PictureFixture()
    {
        g_fonts = &fonts;
        g_settings = CodedTextSettings{};
        g_settings.defaultFontSize = 20;
        fonts.ResetTextFontCache("");
        recorder.lines.clear();
    }
    ~PictureFixture() override { g_fonts = nullptr; }

    // A cached image of `columns` x `rows` cells of `width` x `height`: its whole graphic is
    // `graphic`, its cells graphic + 1, + 2, ... in row order.
    void Cache(const std::string& name, int columns, int rows, int width, int height, GraphicHandle graphic)
    {
        PictureImageEntry entry;
        entry.fileName = name;
        entry.divisionsX = columns;
        entry.divisionsY = rows;
        entry.graphic = graphic;
        for (int i = 0; i < columns * rows; ++i) entry.cells.push_back(graphic + 1 + i);
        entry.cellWidth = width;
        entry.cellHeight = height;
        cache.entries.push_back(entry);
    }
    static PictureValues At(int x, int y, int frames = 0)
    {
        PictureValues v;
        v.x = x;
        v.y = y;
        v.frames = frames;
        return v;
    }
    Picture& Get(int number)
    {
        Picture* p = list.Find(number);
        EXPECT_NE(p, nullptr) << number;
        static Picture none;
        return p != nullptr ? *p : none;
    }
    std::vector<std::string> Draw(int number)
    {
        recorder.lines.clear();
        DrawPicture(recorder.Calls(), list, Get(number));
        return recorder.lines;
    }
    void Update(int times = 1)
    {
        for (int i = 0; i < times; ++i) UpdatePictures(list, 1);
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (const Picture& p : list.pictures) numbers.push_back(p.number);
        return numbers;
    }

    DrawCallRecorder recorder;
    TextFontCache fonts{recorder.Calls()};
    PictureImageCache cache;
    PictureList list{cache, PictureTextLinks{TestFonts, TestSettings}};
};

}  // namespace picture_test
