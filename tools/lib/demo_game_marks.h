// The two marks the game draws over the field by name: the pointer over the hero while an event
// near it can be started with the right button or X ("picture\右クリック.png"), and the ring over
// an event the hero is locked on to ("boss\ケルヴァリンロックオン.png"). Without them the game shows
// a box for the missing file the first time the hero comes near the sign or the save point.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

// (name under the data folder with "/" between folders, in UTF-8; bytes of a BMP file).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoMarkPictures();

}  // namespace toolkit
