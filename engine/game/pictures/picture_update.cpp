// The pictures' per-frame update.
#include "engine/game/pictures/picture_update.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A queued entry as its worker takes it (delay 0: it runs now). Entries are made by the list
// itself, so their lengths are the kinds' own.
PictureValues QueuedPictureValues(const std::vector<std::int32_t>& e, std::size_t first, bool hasAnchor)
{
    // Reads the fields in a fixed order from `first`: with the anchor, x at `first` and colour at
    // `first`+10; without it, colour at `first`+9. A text entry read from 2 has its colour at 12
    // and its relative flag at 13, and an image entry read from 4 has them at 14 and 15.
    PictureValues v;
    std::size_t i = first;
    v.x = e[i++];
    v.y = e[i++];
    v.cell = e[i++];
    v.alpha = e[i++];
    v.blend = e[i++];
    v.frames = e[i++];
    v.scaleX = e[i++];
    v.scaleY = e[i++];
    v.angle = e[i++];
    if (hasAnchor) {
        v.anchor = e[i++];
    }
    v.colour = e[i++];
    // Only an exact 1 reads as relative; 2 or -1 read as absolute.
    v.relative = e[i] == 1;
    v.delay = 0;
    return v;
}

void RunQueued(PictureList& list, Picture& picture, const std::vector<std::int32_t>& e, const std::string& text)
{
    // e[1] picks the worker. An unknown kind has already left the queue, so it is dropped without
    // effect.
    switch (e[1]) {
    case kPictureShowImage:
        list.PrepareImagePicture(picture, text, e[2], e[3], QueuedPictureValues(e, 4, true));
        break;
    case kPictureShowText:
        list.PrepareStringPicture(picture, text, QueuedPictureValues(e, 2, true));
        break;
    case kPictureMove:
        list.StartPictureMove(picture, QueuedPictureValues(e, 2, false));
        break;
    case kPictureErase:
        PictureList::StartPictureErase(picture, e[2], 0);
        break;
    default:
        break;
    }
}

std::int32_t CountDown(std::int32_t value, std::int32_t step)
{
    // The subtraction is done in 64 bits, then narrowed. Fading with framesLeft 1 and a factor of
    // 2 gives -1, and the next update finishes the erase.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) - step);
}

}  // namespace

void FinishPictureErase(PictureList& list, Picture& picture)
{
    list.ReleaseImage(picture.fileName, false, picture.number);
    // Removed is set here, so UpdatePictures drops the picture in this same pass; hidden keeps it
    // from being drawn before then.
    picture.removed = 1;
    picture.hidden = 1;
}

void UpdatePicture(PictureList& list, Picture& picture, std::int32_t frameFactor)
{
    // `i` moves on only past a kept entry. After an erase, the same `i` already names the next
    // entry.
    for (std::size_t i = 0; i < picture.queuedCommands.size();) {
        std::int32_t& delay = picture.queuedCommands[i][0];
        // An entry runs on the first update that finds its delay at 0 or below, not on the update
        // that brings it there. With delay 3 and factor 2 it goes 3, then 1, then -1, and it runs
        // on the third update.
        if (delay > 0) {
            delay = static_cast<std::int32_t>(static_cast<std::int64_t>(delay) - frameFactor);
            ++i;
            continue;
        }
        // The entry leaves the queues before its worker runs, so a worker that queues again
        // appends behind what is still waiting.
        const std::vector<std::int32_t> entry = std::move(picture.queuedCommands[i]);
        const std::string text = std::move(picture.queuedStrings[i]);
        // Both queues are erased at the same index, so each text stays paired with its command.
        picture.queuedCommands.erase(picture.queuedCommands.begin() + static_cast<std::ptrdiff_t>(i));
        picture.queuedStrings.erase(picture.queuedStrings.begin() + static_cast<std::ptrdiff_t>(i));
        RunQueued(list, picture, entry, text);
    }
    // The text keeps typing on even while the picture fades out.
    if (picture.isText != 0) {
        RevealStep(picture.text, frameFactor);
    }
    // An erasing picture counts its fade and returns, so no change countdown runs during it.
    if (picture.erasing != 0) {
        if (picture.framesLeft > 0) {
            picture.framesLeft = CountDown(picture.framesLeft, frameFactor);
        } else {
            FinishPictureErase(list, picture);
        }
        return;
    }
    // -1 means no change is running. Any result below 0 settles at -1: 1 with factor 2 gives -1,
    // and 0 with factor 1 gives -1, so 0 is seen for one update.
    if (picture.framesLeft != -1) {
        const std::int64_t next = static_cast<std::int64_t>(picture.framesLeft) - frameFactor;
        picture.framesLeft = next >= 0 ? static_cast<std::int32_t>(next) : -1;
    }
}

void UpdatePictures(PictureList& list, std::int32_t frameFactor)
{
    // Removal is checked after each update, so a picture whose fade ended this frame leaves at
    // once. The index moves on only past a kept picture.
    for (std::size_t i = 0; i < list.pictures.size();) {
        UpdatePicture(list, list.pictures[i], frameFactor);
        if (list.pictures[i].removed != 0) {
            list.pictures.erase(list.pictures.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
