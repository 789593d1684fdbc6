// The pictures' part of a saved game: an i16 count, then each picture's number, flags, anchor,
// its text or image name (a u16 length counting the terminating zero), position, grid, the
// destinations of the cell, alpha, blend, frames, scales and angle, and the colour with its
// start. The save's game state writes and reads it between the hero and the changeable database.
#pragma once

#include <cstdint>

#include "engine/base/save_buffer.h"
#include "engine/game/pictures/picture_list.h"

// The longest text or name a picture's length field holds (without its terminating zero).
inline constexpr std::size_t kLongestPictureText = 65534;
// The fewest bytes one stored picture takes: its fixed fields and a text of just the zero.
inline constexpr std::int64_t kSmallestStoredPicture = 80;

// Appends the list. False (logged; the save is refused and the old file kept) when it holds more
// pictures than the count can say. A longer text or name is saved cut at a character boundary
// (logged).
bool SavePictures(const PictureList& list, SaveBuffer& buffer);
// Reads the list over `list`'s pictures: the list is made the stored count long first (a negative
// count, or one the bytes left cannot hold, fails first). With `apply` each picture read is
// shown: its image loaded again through the list's cache (a picture whose image cannot be loaded
// leaves at the next update) and its hidden flag cleared. False, with the buffer's overflow
// flag, when the data runs out or holds an empty length; the pictures read so far stay.
bool LoadPictures(PictureList& list, SaveBuffer& buffer, bool apply);
