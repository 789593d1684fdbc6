// The pictures' save segment: the bytes of an image and a string picture, the round trip, every
// cut of the data, a negative count, an empty length, a list too long to save and a text too
// long for its length field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/pictures/picture_segment.h"
#include "tools/lib/byte_writer.h"

namespace {

// The fields after the text, as a picture's table gives them.
void Tail(toolkit::ByteWriter& w, std::int32_t x, std::int32_t y, std::int16_t divX, std::int16_t divY)
{
    w.I32(x).I32(y).I16(divX).I16(divY);
    w.I32(2).I32(200).I32(1).I32(-1).I32(30).I32(150).I32(50).I32(900);  // cell ... angle
    w.I32(255).I32(0).I32(-255).I32(10).I32(20).I32(30);                // colour, start colour
}

std::vector<std::uint8_t> TwoPictures()
{
    toolkit::ByteWriter w;
    w.I16(2);
    w.I32(-5).U8(0).U8(0).I16(1).U8(0).U16(6).Bytes(std::vector<std::uint8_t>{'a', '.', 'b', 'm', 'p', 0});
    Tail(w, 10, 20, 2, 3);
    w.I32(100000).U8(1).U8(0).I16(4).U8(1).U16(3).Bytes(std::vector<std::uint8_t>{'H', 'i', 0});
    Tail(w, -7, 8, 1, 1);
    return w.Take();
}

void Fill(Picture& p, std::int32_t number, std::int16_t anchor, std::int32_t x, std::int32_t y, std::int16_t divX,
          std::int16_t divY)
{
    p.number = number;
    p.anchor = anchor;
    p.x = x;
    p.y = y;
    p.divisionsX = divX;
    p.divisionsY = divY;
    p.cell = 2;
    p.alpha = 200;
    p.blend = 1;
    p.framesLeft = -1;
    p.framesTotal = 30;
    p.scaleX = 150;
    p.scaleY = 50;
    p.angle = 900;
    const std::int32_t colour[3] = {255, 0, -255};
    const std::int32_t start[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        p.colour[i] = colour[i];
        p.startColour[i] = start[i];
    }
}

PictureList TwoPictureList()
{
    PictureList list;
    list.pictures.resize(2);
    Fill(list.pictures[0], -5, 1, 10, 20, 2, 3);
    list.pictures[0].fileName = "a.bmp";
    Fill(list.pictures[1], 100000, 4, -7, 8, 1, 1);
    list.pictures[1].isText = 1;
    list.pictures[1].erasing = 1;
    list.pictures[1].text.sourceText = "Hi";
    // Start values, sizes, handles and the queue are not saved.
    list.pictures[1].startX = 77;
    list.pictures[1].cellWidth = 40;
    list.pictures[1].queuedCommands.push_back({3, 3, 1});
    list.pictures[1].queuedStrings.emplace_back();
    return list;
}

TEST(PictureSegment, TheWriterLaysOutTheTableAndTheReaderTakesItBack)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(SavePictures(TwoPictureList(), buffer));
    EXPECT_EQ(buffer.Written(), TwoPictures());

    SaveBuffer empty;
    empty.BeginWrite();
    ASSERT_TRUE(SavePictures(PictureList(), empty));
    EXPECT_EQ(empty.Written(), (std::vector<std::uint8_t>{0, 0}));

    buffer.BeginRead(TwoPictures());
    PictureList read;
    ASSERT_TRUE(LoadPictures(read, buffer, false));
    EXPECT_FALSE(buffer.Overflow());
    ASSERT_EQ(read.pictures.size(), 2u);
    EXPECT_EQ(read.pictures[0].fileName, "a.bmp");
    EXPECT_EQ(read.pictures[1].text.sourceText, "Hi");
    EXPECT_EQ(read.pictures[1].erasing, 1);
    EXPECT_EQ(read.pictures[1].startX, -7);  // the start begins at the destination
    EXPECT_EQ(read.pictures[1].hidden, 1);   // a record's pictures are not shown
    SaveBuffer again;
    again.BeginWrite();
    ASSERT_TRUE(SavePictures(read, again));
    EXPECT_EQ(again.Written(), TwoPictures());
}

TEST(PictureSegment, EveryCutAnEmptyLengthAndANegativeCountSetTheOverflow)
{
    const std::vector<std::uint8_t> whole = TwoPictures();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SaveBuffer buffer;
        buffer.BeginRead(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        PictureList list;
        EXPECT_FALSE(LoadPictures(list, buffer, false)) << size;
        EXPECT_TRUE(buffer.Overflow()) << size;
        // Past the count the list holds its stored length at once; below it, nothing.
        EXPECT_EQ(list.pictures.size(), size >= 2 + 80 * 2 ? 2u : 0u) << size;
    }

    toolkit::ByteWriter negative;
    negative.I16(-1);
    toolkit::ByteWriter emptyLength;
    emptyLength.I16(1).I32(1).U8(0).U8(0).I16(0).U8(0).U16(0);
    Tail(emptyLength, 0, 0, 1, 1);
    emptyLength.U8(0);  // room that a length of 0 must not be read as
    toolkit::ByteWriter pastEnd;
    pastEnd.I16(1).I32(1).U8(0).U8(0).I16(0).U8(0).U16(200);
    Tail(pastEnd, 0, 0, 1, 1);
    for (std::vector<std::uint8_t> bytes : {negative.Take(), emptyLength.Take(), pastEnd.Take()}) {
        SaveBuffer buffer;
        buffer.BeginRead(bytes);
        PictureList list;
        EXPECT_FALSE(LoadPictures(list, buffer, false));
        EXPECT_TRUE(buffer.Overflow());
    }
}

TEST(PictureSegment, TooManyPicturesRefuseTheSaveAndALongTextIsCutAtACharacter)
{
    PictureList many;
    many.pictures.resize(32768);
    SaveBuffer buffer;
    buffer.BeginWrite();
    EXPECT_FALSE(SavePictures(many, buffer));
    EXPECT_TRUE(buffer.Overflow());
    many.pictures.resize(32767);
    SaveBuffer fits;
    fits.BeginWrite();
    EXPECT_TRUE(SavePictures(many, fits));

    // 70,000 bytes of double-byte characters after one single-byte one: the cut falls between
    // two characters, below the field's 65,534.
    PictureList text;
    text.pictures.resize(1);
    text.pictures[0].isText = 1;
    std::string source = "A";
    while (source.size() < 70000) source += "\x82\xA0";
    text.pictures[0].text.sourceText = source;
    SaveBuffer cut;
    cut.BeginWrite();
    ASSERT_TRUE(SavePictures(text, cut));
    EXPECT_FALSE(cut.Overflow());
    cut.BeginRead(cut.Written());
    PictureList read;
    ASSERT_TRUE(LoadPictures(read, cut, false));
    EXPECT_EQ(read.pictures[0].text.sourceText, source.substr(0, 65533));
}

}  // namespace
