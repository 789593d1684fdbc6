// Writes the seed corpus of fuzz_picture_segment: picture segments our writer makes (an empty
// list, image pictures on every name and grid, a text picture, a change and a fade under way).
#include <string>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/game/pictures/picture_segment.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/picture_fuzz_world.h"

namespace {

std::vector<std::uint8_t> Segment(const PictureList& list)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    SavePictures(list, buffer);
    return buffer.Written();
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<std::uint8_t>> seeds;
    seeds.push_back(Segment(PictureList()));
    PictureList list;
    for (int i = 0; i < picture_fuzz::kNameCount; ++i) {
        Picture p;
        p.number = i * 50000 - 100000;
        p.fileName = picture_fuzz::kNames[i];
        p.divisionsX = static_cast<std::int16_t>(1 + i % 4);
        p.divisionsY = static_cast<std::int16_t>(1 + i % 3);
        p.cell = 1 + i % 3;
        p.anchor = static_cast<std::int16_t>(i % 5);
        p.angle = i % 2 == 0 ? 0 : 450;
        p.scaleX = 50 + 25 * i;
        p.framesLeft = i % 3 == 0 ? -1 : 10;
        p.framesTotal = 20;
        p.erasing = i == 5 ? 1 : 0;
        p.colour[0] = i % 2 == 0 ? 255 : -100;
        list.pictures.push_back(p);
        seeds.push_back(Segment(list));
    }
    Picture text;
    text.number = 100000;
    text.isText = 1;
    text.text.sourceText = "Score \x01\x02\x01 100";
    list.pictures.push_back(text);
    seeds.push_back(Segment(list));
    return fuzz_support::WriteSeedCorpus(argc, argv, seeds);
}
