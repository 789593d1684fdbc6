// The picture list's operations and their workers.
#include "engine/game/pictures/picture_list.h"

#include <utility>

#include "engine/data/commands/integer_math.h"

namespace {

// The text speed a string picture takes when the list has no settings link.
constexpr std::int32_t kDefaultTextSpeed = 240;

// The start value of a running change reached now, for the values mixed through floating point.
std::int32_t MixAngle(std::int32_t destination, std::int32_t start, std::int32_t framesLeft, std::int32_t framesTotal)
{
    // A total below 1 counts as 1. For example, destination 90, start 0, 10 of 30 frames left
    // gives 90 + (0 - 90) x 10 / 30 = 60; the sum is done in double and then passed to
    // TruncateToInt.
    const double total = framesTotal < 1 ? 1.0 : framesTotal;
    return TruncateToInt(destination + (static_cast<double>(start) - destination) * framesLeft / total);
}

// Step of every show and move: with no change running the start values are the destinations;
// otherwise position, scales, angle and colour start from where the change has got to, while
// the start cell, alpha and blend keep their values.
void StartFromValuesNow(Picture& p)
{
    // No change running, so the destinations are where the picture already stands.
    if (p.framesLeft < 1) {
        StartValuesAtDestinations(p);
        for (int i = 0; i < 3; ++i) {
            p.startColour[i] = p.colour[i];
        }
        return;
    }
    // Each start becomes the value reached now. For example, x 100, startX 0, 15 of 20 frames left
    // gives startX 25, so the new change begins from where the picture is drawn.
    p.startX = MixPictureValue(p.x, p.startX, p.framesLeft, p.framesTotal);
    p.startY = MixPictureValue(p.y, p.startY, p.framesLeft, p.framesTotal);
    p.startScaleX = MixPictureValue(p.scaleX, p.startScaleX, p.framesLeft, p.framesTotal);
    p.startScaleY = MixPictureValue(p.scaleY, p.startScaleY, p.framesLeft, p.framesTotal);
    p.startAngle = MixAngle(p.angle, p.startAngle, p.framesLeft, p.framesTotal);
    for (int i = 0; i < 3; ++i) {
        p.startColour[i] = MixPictureValue(p.colour[i], p.startColour[i], p.framesLeft, p.framesTotal);
    }
}

// The destinations of a show or move; a relative position is added to where the picture starts.
void SetDestinations(Picture& p, const PictureValues& v, bool withAnchor)
{
    // A relative position adds to startX and startY, so callers run StartFromValuesNow first: the
    // offset then counts from where the picture stands now.
    p.x = v.relative ? WrapAdd(p.startX, v.x) : v.x;
    p.y = v.relative ? WrapAdd(p.startY, v.y) : v.y;
    p.cell = v.cell;
    p.alpha = v.alpha;
    p.blend = v.blend;
    p.scaleX = v.scaleX;
    p.scaleY = v.scaleY;
    p.angle = v.angle;
    if (withAnchor) {
        p.anchor = static_cast<std::int16_t>(v.anchor);
    }
    // The packed colour becomes three channel offsets, from -255 to 255 for levels 0 to 200.
    PictureColourChannels(v.colour, p.colour);
}

// A picture that had no image before starts at its destination (the position at the values given).
void StartAtDestination(Picture& p, const PictureValues& v)
{
    // For a relative show, p.x is the old startX plus v.x, while startX here becomes v.x itself.
    StartValuesAtDestinations(p);
    p.startCellWidth = p.cellWidth;
    p.startCellHeight = p.cellHeight;
    p.startAnchor = p.anchor;
    for (int i = 0; i < 3; ++i) {
        p.startColour[i] = p.colour[i];
    }
    p.startX = v.x;
    p.startY = v.y;
}

// Entry layout: delay, kind, x, y, cell, alpha, blend, frames, scaleX, scaleY, angle, anchor (left
// out for a move), colour, relative flag. That is 14 numbers for a show and 13 for a move;
// whatever reads the queue must keep this order.
std::vector<std::int32_t> QueuedValues(std::int32_t delay, std::int32_t kind, const PictureValues& v)
{
    std::vector<std::int32_t> entry{delay, kind};
    entry.insert(entry.end(), {v.x, v.y, v.cell, v.alpha, v.blend, v.frames, v.scaleX, v.scaleY, v.angle});
    if (kind != kPictureMove) {
        entry.push_back(v.anchor);
    }
    entry.push_back(v.colour);
    entry.push_back(v.relative ? 1 : 0);
    return entry;
}

// The two queues grow together, so an entry and its string share an index; moves and erases push
// an empty string.
void Enqueue(Picture& p, std::vector<std::int32_t> entry, std::string text)
{
    p.queuedCommands.push_back(std::move(entry));
    p.queuedStrings.push_back(std::move(text));
}

}  // namespace

void PictureColourChannels(std::int32_t packed, std::int32_t channels[3])
{
    const auto bits = static_cast<std::uint32_t>(packed);
    // The top byte is ignored; the first channel comes from bits 16 to 23.
    const std::uint32_t levels[3] = {(bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF};
    for (int i = 0; i < 3; ++i) {
        // Single precision: 2.55f rounds so that 0 and 200 reach -255 and 255 exactly.
        channels[i] = static_cast<std::int32_t>((static_cast<float>(levels[i]) - 100.0f) * 2.55f);
    }
}

void StartValuesAtDestinations(Picture& p)
{
    p.startX = p.x;
    p.startY = p.y;
    p.startCell = p.cell;
    p.startAlpha = p.alpha;
    p.startBlend = p.blend;
    p.startScaleX = p.scaleX;
    p.startScaleY = p.scaleY;
    p.startAngle = p.angle;
}

std::int32_t MixPictureValue(std::int32_t destination, std::int32_t start, std::int32_t framesLeft,
                             std::int32_t framesTotal)
{
    // The product is in 64 bits, so a full-range difference times a large frame count cannot
    // overflow. Division truncates toward zero: destination 200, start 100, 3 of 4 frames left
    // gives change -75 and result 125.
    const std::int64_t total = framesTotal < 1 ? 1 : framesTotal;
    const std::int64_t change = (static_cast<std::int64_t>(start) - destination) * framesLeft / total;
    // The add is done unsigned so that an out-of-range sum wraps instead of overflowing a signed
    // value.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(destination) + static_cast<std::uint32_t>(change));
}

void SetPictureScale(PictureValues& values, std::int32_t scale, std::int32_t scaleMode)
{
    values.scaleX = scaleMode == 1 ? 100 : scale;
    values.scaleY = scaleMode == 2 ? 100 : scale;
}

Picture* PictureList::Find(std::int32_t number)
{
    for (Picture& picture : pictures) {
        if (picture.number == number) {
            return &picture;
        }
    }
    return nullptr;
}

Picture& PictureList::FindOrInsert(std::int32_t number)
{
    // `place` ends just after the last smaller number, which keeps the list ascending. For
    // example, with 1, 5, 9, inserting 7 gives place 2. The insert can move the vector, so a
    // Picture pointer held from before is no longer valid.
    std::size_t place = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].number == number) {
            return pictures[i];
        }
        if (pictures[i].number < number) {
            place = i + 1;
        }
    }
    Picture fresh;
    fresh.number = number;
    return *pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(place), std::move(fresh));
}

void PictureList::ShowImagePicture(std::int32_t number, const std::string& fileName, std::int32_t divisionsX,
                                   std::int32_t divisionsY, const PictureValues& values)
{
    PrepareImagePicture(FindOrInsert(number), fileName, divisionsX, divisionsY, values);
}

void PictureList::ShowStringPicture(std::int32_t number, const std::string& text, const PictureValues& values)
{
    PrepareStringPicture(FindOrInsert(number), text, values);
}

void PictureList::MovePicture(std::int32_t number, const PictureValues& values)
{
    if (Picture* picture = Find(number)) {
        StartPictureMove(*picture, values);
    }
}

void PictureList::ErasePicture(std::int32_t number, std::int32_t frames, std::int32_t delay)
{
    Picture* picture = Find(number);
    if (picture == nullptr) {
        return;
    }
    StartPictureErase(*picture, frames, delay);
    // Only delay 0 drops the queue. A negative delay erases at once but keeps the queued commands.
    if (delay == 0) {
        picture->queuedCommands.clear();
        picture->queuedStrings.clear();
    }
}

void PictureList::PrepareImagePicture(Picture& p, const std::string& fileName, std::int32_t divisionsX,
                                      std::int32_t divisionsY, const PictureValues& v)
{
    if (v.delay >= 1) {
        // Queued layout: delay, kind, divisionsX, divisionsY, then the values from x on, taken
        // from QueuedValues without its first two numbers.
        std::vector<std::int32_t> entry{v.delay, kPictureShowImage, divisionsX, divisionsY};
        const std::vector<std::int32_t> rest = QueuedValues(0, kPictureShowImage, v);
        entry.insert(entry.end(), rest.begin() + 2, rest.end());
        Enqueue(p, std::move(entry), fileName);
        return;
    }
    p.hidden = 0;
    p.erasing = 0;
    p.removed = 0;
    p.isText = 0;
    // Saved before PictureControl replaces the graphic. A 0 here, as a string picture leaves it,
    // means the picture had no image, so it starts at its destination.
    p.previousGraphic = p.graphic;
    if (images_ == nullptr || !PictureControl(*images_, p, fileName, divisionsX, divisionsY)) {
        // PictureControl leaves the picture unchanged on failure; it is only marked removed.
        p.removed = 1;
        return;
    }
    if (fileName != p.fileName) {
        // The old image is freed unless another picture shows it. This picture is skipped by its
        // number because its fileName still names the old file.
        ReleaseImage(p.heldImageName, false, p.number);
        p.fileName = fileName;
        p.heldImageName = fileName;
    }
    // The starts are mixed from the old destinations before SetDestinations overwrites them, and
    // the start anchor takes the old anchor.
    StartFromValuesNow(p);
    p.startAnchor = p.anchor;
    SetDestinations(p, v, true);
    if (p.previousGraphic == 0) {
        StartAtDestination(p, v);
    }
    p.framesLeft = v.frames;
    p.framesTotal = v.frames;
}

void PictureList::PrepareStringPicture(Picture& p, const std::string& text, const PictureValues& v)
{
    if (v.delay >= 1) {
        Enqueue(p, QueuedValues(v.delay, kPictureShowText, v), text);
        return;
    }
    p.hidden = 0;
    p.erasing = 0;
    p.removed = 0;
    p.isText = 1;
    p.text.showAll = 0;
    p.text.sourceText = text;
    p.text.previousSourceText.clear();
    // The image it showed before stays cached while this picture counts as its user (until the
    // cache is cleared).
    if (!p.heldImageName.empty()) {
        ReleaseImage(p.heldImageName, true, p.number);
    }
    p.heldImageName.clear();
    p.fileName.clear();
    // Graphic 0 marks the picture as imageless, so a later image show starts at its destination.
    p.graphic = 0;
    p.previousGraphic = 0;
    StartFromValuesNow(p);
    p.startAnchor = p.anchor;
    SetDestinations(p, v, true);
    // With no image before, every start is the destination, but a text always fades in.
    StartAtDestination(p, v);
    p.startAlpha = 0;
    p.text.x = p.startX;
    p.text.y = p.startY;
    p.framesLeft = v.frames;
    p.framesTotal = v.frames;
    // The speed comes from the settings in force when the link is set, otherwise from
    // kDefaultTextSpeed.
    const CodedTextSettings settings = text_.settings != nullptr ? text_.settings() : CodedTextSettings{};
    p.text.speed = text_.settings != nullptr ? static_cast<double>(settings.defaultSpeed) : kDefaultTextSpeed;
    // The measured size becomes both start and destination cell size, so no size change is mixed
    // at the start.
    MeasureText(p);
    p.startCellWidth = p.cellWidth;
    p.startCellHeight = p.cellHeight;
}

void PictureList::StartPictureMove(Picture& p, const PictureValues& v)
{
    if (v.delay >= 1) {
        Enqueue(p, QueuedValues(v.delay, kPictureMove, v), std::string());
        return;
    }
    StartFromValuesNow(p);
    p.startAnchor = p.anchor;
    SetDestinations(p, v, false);
    // A string picture's size is measured again on every move that runs.
    if (p.isText != 0) {
        MeasureText(p);
    }
    p.framesLeft = v.frames;
    p.framesTotal = v.frames;
}

void PictureList::StartPictureErase(Picture& p, std::int32_t frames, std::int32_t delay)
{
    if (delay >= 1) {
        Enqueue(p, {delay, kPictureErase, frames}, std::string());
        return;
    }
    // An erase already running keeps its frames; a second erase does not restart the fade.
    if (p.erasing == 0) {
        p.framesLeft = frames;
        p.framesTotal = frames;
        p.erasing = 1;
    }
}

bool PictureList::ReloadPicture(Picture& p)
{
    if (p.isText != 0) {
        // Without a settings link the text keeps its saved speed.
        if (text_.settings != nullptr) {
            p.text.speed = static_cast<double>(text_.settings().defaultSpeed);
        }
        MeasureText(p);
        p.startCellWidth = p.cellWidth;
        p.startCellHeight = p.cellHeight;
        return true;
    }
    // It reloads from the picture's own file name and divisions; a failure returns false without
    // marking the picture removed.
    if (images_ == nullptr || !PictureControl(*images_, p, p.fileName, p.divisionsX, p.divisionsY)) {
        return false;
    }
    // Restores the held name, so a later show of another file can release this one.
    p.heldImageName = p.fileName;
    return true;
}

void PictureList::ReleaseImage(const std::string& fileName, bool countEveryPicture, std::int32_t number)
{
    // A list without a cache, such as a saved state's, frees nothing.
    if (images_ != nullptr) {
        ReleasePictureImage(*images_, pictures, fileName, countEveryPicture, number);
    }
}

void PictureList::MeasureText(Picture& p)
{
    // With either link missing, the cell size stays as it was.
    if (text_.fonts == nullptr || text_.settings == nullptr) {
        return;
    }
    const CodedTextSettings settings = text_.settings();
    std::int32_t width = 0;
    std::int32_t height = 0;
    MeasureTextObject(p.text, text_.fonts(), settings, &width, &height);
    p.cellWidth = width;
    p.cellHeight = height;
}

void ClearPictureList(PictureList& list, bool clearCache)
{
    // Without `clearCache` the cache keeps every entry and its graphics, although no picture now
    // shows them.
    list.pictures.clear();
    if (clearCache && list.Images() != nullptr) {
        ClearPictureImageCache(*list.Images());
    }
}

void RePictureControl(PictureList& list)
{
    // It does nothing for a list without a cache.
    if (list.Images() != nullptr) {
        RePictureControl(*list.Images(), list.pictures);
    }
}
