// The picture list: every live picture in ascending order of number, the four operations scripts
// use on it (show an image, show a text, move, erase) with their delayed forms, and the workers
// that carry them out on one picture. A member of each game cycle (and of each saved game state,
// which never shows anything); the picture command, the frame's update and drawing and the save
// segment use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/pictures/picture.h"
#include "engine/game/pictures/picture_image_cache.h"
#include "engine/game/windows/coded_text.h"
#include "engine/game/windows/text_font_cache.h"

// What string pictures use of the game: the text font cache and the text settings in force
// (the default text speed among them). Asked each time they are used.
struct PictureTextLinks {
    TextFontCache& (*fonts)() = nullptr;
    CodedTextSettings (*settings)() = nullptr;
};

// The values of a show or a move. The scale is already split into its two scales (see
// SetPictureScale); `colour` is the packed script colour.
struct PictureValues {
    std::int32_t x = 0, y = 0;
    std::int32_t cell = 1;
    std::int32_t alpha = 255;
    std::int32_t blend = 0;
    std::int32_t frames = 0;
    std::int32_t scaleX = 100, scaleY = 100;
    std::int32_t angle = 0;
    std::int32_t anchor = 0;
    std::int32_t colour = 0x646464;
    std::int32_t delay = 0;
    bool relative = false;
};

// The script's one scale as two: mode 1 scales only the height, mode 2 only the width, any other
// mode both.
void SetPictureScale(PictureValues& values, std::int32_t scale, std::int32_t scaleMode);

class PictureList {
public:
    // A list that never shows anything (a saved game state's).
    PictureList() = default;
    // The live list: images come from `images`, string pictures use `text`.
    PictureList(PictureImageCache& images, PictureTextLinks text) : images_(&images), text_(text) {}

    std::vector<Picture> pictures;  // ascending numbers

    // The picture numbered `number`, or null.
    Picture* Find(std::int32_t number);

    // Finds or inserts the picture numbered `number`, then shows the image or text on it (at once,
    // or queued with the delay).
    void ShowImagePicture(std::int32_t number, const std::string& fileName, std::int32_t divisionsX,
                          std::int32_t divisionsY, const PictureValues& values);
    void ShowStringPicture(std::int32_t number, const std::string& text, const PictureValues& values);
    // A change of the picture numbered `number` (its anchor stays); nothing when there is none.
    void MovePicture(std::int32_t number, const PictureValues& values);
    // A fade-out of the picture numbered `number`; with delay 0 its queued commands are dropped.
    void ErasePicture(std::int32_t number, std::int32_t frames, std::int32_t delay);

    // The workers on one picture of this list (the update runs queued commands through them).
    void PrepareImagePicture(Picture& picture, const std::string& fileName, std::int32_t divisionsX,
                             std::int32_t divisionsY, const PictureValues& values);
    void PrepareStringPicture(Picture& picture, const std::string& text, const PictureValues& values);
    void StartPictureMove(Picture& picture, const PictureValues& values);
    static void StartPictureErase(Picture& picture, std::int32_t frames, std::int32_t delay);

    // Gives an image picture its image again from the cache (an applied load); false when it
    // could not be loaded. Measures a string picture's text.
    bool ReloadPicture(Picture& picture);
    // Lets the cache free `fileName` unless a picture still shows it (see ReleasePictureImage).
    void ReleaseImage(const std::string& fileName, bool countEveryPicture, std::int32_t number);

    // True for the live list, whose pictures load images and measure texts.
    bool Shows() const { return images_ != nullptr; }
    PictureImageCache* Images() const { return images_; }
    const PictureTextLinks& Text() const { return text_; }

private:
    Picture& FindOrInsert(std::int32_t number);
    void MeasureText(Picture& picture);

    PictureImageCache* images_ = nullptr;
    PictureTextLinks text_;
};

// Empties the list; with `clearCache`, also deletes every graphic of its image cache.
void ClearPictureList(PictureList& list, bool clearCache);

// Makes every cached image of the list again after a lost device and gives the pictures their
// new graphics.
void RePictureControl(PictureList& list);

// No change under way for the values that move: the start position, cell, alpha, blend, scales
// and angle become the destinations (the colour, anchor and cell size keep their starts).
void StartValuesAtDestinations(Picture& p);

// A change's value now: destination + (start - destination) x framesLeft / framesTotal, the
// product in 64 bits and the result wrapped to 32; a total below 1 counts as 1.
std::int32_t MixPictureValue(std::int32_t destination, std::int32_t start, std::int32_t framesLeft,
                             std::int32_t framesTotal);
