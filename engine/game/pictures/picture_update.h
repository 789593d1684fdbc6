// The pictures' step of each updated frame: queued commands whose delay has run out are carried
// out in queue order, texts type on, changes and fades count down by the frame factor, and
// pictures whose fade ended (or whose image failed to load) leave the list.
#pragma once

#include <cstdint>

#include "engine/game/pictures/picture_list.h"

void UpdatePictures(PictureList& list, std::int32_t frameFactor);
void UpdatePicture(PictureList& list, Picture& picture, std::int32_t frameFactor);
// The end of a fade-out: the image offered for release (this picture not counted), the picture
// removed and hidden.
void FinishPictureErase(PictureList& list, Picture& picture);
