// The hall's sign and save point.
#include "tools/lib/demo_game_points.h"

#include "platform/text/sjis_text.h"
#include "tools/lib/image_file_writer.h"
#include "tools/lib/demo_game_hall_sounds.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"

namespace toolkit {
namespace {

using namespace demo_script;

// The screen command's packed levels (each level + 100 in a byte) and its flash bit: white.
constexpr std::int32_t kWhiteFlash = 200 | 200 << 8 | 200 << 16 | 1 << 24;

constexpr int kLockOnSize = 32;

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoPointPictures()
{
    ToolImage ring;
    ring.width = kLockOnSize;
    ring.height = kLockOnSize;
    ring.pixels.resize(static_cast<std::size_t>(kLockOnSize) * kLockOnSize);
    const int centre = kLockOnSize / 2;
    for (int y = 0; y < kLockOnSize; ++y) {
        for (int x = 0; x < kLockOnSize; ++x) {
            const int d2 = (x - centre) * (x - centre) + (y - centre) * (y - centre);
            const bool onRing = d2 <= (centre - 1) * (centre - 1) && d2 >= (centre - 4) * (centre - 4);
            ring.pixels[static_cast<std::size_t>(y) * kLockOnSize + x] = 0xFF000000u | (onRing ? kDemoLockOnColour : 0xFE00FFu);
        }
    }
    ToolImage hint;
    hint.width = 48;
    hint.height = 16;
    hint.pixels.assign(48 * 16, 0xFF000000u | kDemoLockOnColour);
    ToolImage gauge;
    gauge.width = kLockOnSize;
    gauge.height = kLockOnSize;
    gauge.pixels = ring.pixels;
    ToolImage hand;
    hand.width = kLockOnSize;
    hand.height = kLockOnSize;
    hand.pixels.assign(static_cast<std::size_t>(kLockOnSize) * kLockOnSize, 0xFFFE00FFu);
    for (int y = 4; y < centre; ++y) {
        hand.pixels[static_cast<std::size_t>(y) * kLockOnSize + centre] = 0xFFFFFFFFu;
    }
    return {{"boss\\ケルヴァリンロックオン.png", WriteBmp(ring, BmpOptions{})},
            {"Picture\\右クリック.png", WriteBmp(hint, BmpOptions{})},
            {"Picture\\[ケル]ゼフィルコア円.png", WriteBmp(gauge, BmpOptions{})},
            {"Picture\\[ケル]ゼフィルコア長針.png", WriteBmp(hand, BmpOptions{})},
            {"Picture\\[ケル]ゼフィルコア短針.png", WriteBmp(hand, BmpOptions{})}};
}

std::string DemoSignQuestion()
{
    return SJIS_TEXT("看板「ようこそ、広間へ。旅の方、お名前は？」");
}

std::string DemoSignGreeting()
{
    return SJIS_TEXT("看板「") + std::string("\\c[") + std::to_string(kDemoTypedColour) + "]" +
           StringCode(kDemoSignNameVariable) + "\\c[0]" + SJIS_TEXT("さん、よい旅を！」");
}

std::string DemoSavedMessage()
{
    return SJIS_TEXT("セーブしました。");
}

MapEventRecord DemoSign()
{
    EventPage page = Page(kFieldSignChip, "", kBump);
    std::vector<EventCommand> commands = {Message(DemoSignQuestion())};
    // A cancelled name gets no greeting, but the sign is read all the same: a player who backed
    // out is not asked again each time a throw over the wall passes it.
    for (EventCommand& command : DemoNameEntryCommands(kDemoSignNameVariable, {Message(DemoSignGreeting())})) {
        commands.push_back(std::move(command));
    }
    commands.push_back(SetNormal(kDemoSignReadVariable, 1));
    SetCommands(page, std::move(commands));
    // Once read, the sign stands silent: its second page, chosen while the mark is 1, starts nothing.
    EventPage read = Page(kFieldSignChip, "", kNoTrigger);
    OnlyWhileNormalIs(read, kDemoSignReadVariable, 1);
    SetCommands(read, {});
    return Event(kDemoSignEvent, "sign", kDemoSignX, kDemoSignY, {page, read});
}

MapEventRecord DemoSavePoint()
{
    EventPage page = Page(kFieldSavePointChip, "", kBump);
    // The count first, so that the save carries it. A run that loads the save starts with the
    // loaded mark 1 and the hero where it touched the save point: a touch there only clears the
    // mark (the watch clears it where no touch comes). Branches are jumps to labels named by the
    // mark's value.
    const std::string loaded = NormalCode(kDemoSavePointLoadedVariable);
    SetCommands(page, {Command({code::kJumpToLabel}, {"save" + loaded}), Command({code::kJumpToLabel}, {"done"}),
                       Command({code::kLabel}, {"save1"}), SetNormal(kDemoSavePointLoadedVariable, 0),
                       Command({code::kJumpToLabel}, {"done"}), Command({code::kLabel}, {"save0"}),
                       AddOneToNormal(kDemoSaveCountVariable), SetNormal(kDemoSavePointLoadedVariable, 1),
                       Command({code::kSaveLoad, kSave, kDemoSaveSlot}), SetNormal(kDemoSavePointLoadedVariable, 0),
                       Command({code::kScreenTone, kWhiteFlash, kDemoSaveFlashFrames}),
                       Command({code::kSound, PlayEffect(kDemoBellEffectId), 0, 0}), Message(DemoSavedMessage()),
                       Command({code::kLabel}, {"done"})});
    return Event(kDemoSavePointEvent, "save point", kDemoSavePointX, kDemoSavePointY, {page});
}

MapEventRecord DemoSavePointWatch()
{
    // A load puts the hero on the cell it was saved from: on the save point's column it stands in
    // the touch's reach (or drops into it), and that touch spends the mark. Saved a cell short of
    // it, as a throw against the wall mostly is, it stands out of reach and no touch comes; the
    // mark must not wait for the next visit, which would then pass unsaved.
    EventPage page = Page(-1, "", kParallel);
    OnlyWhileNormalIs(page, kDemoSavePointLoadedVariable, 1);
    SetCommands(page, {HeroValueToNormal(kDemoSavePointHeroXVariable, kCellX),
                       BranchOnVariable(Normal(kDemoSavePointHeroXVariable), kNotEqualToNumber, kDemoSavePointX),
                       Command({code::kBranchCase, 1}), SetNormal(kDemoSavePointLoadedVariable, 0, 1),
                       Command({code::kBranchEnd})});
    return Event(kDemoSavePointWatchEvent, "save point watch", 1, 2, {page});
}

}  // namespace toolkit
