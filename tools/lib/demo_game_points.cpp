// The hall's sign and save point.
#include "tools/lib/demo_game_points.h"

#include "platform/text/sjis_text.h"
#include "tools/lib/demo_game_hall_sounds.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"

namespace toolkit {
namespace {

using namespace demo_script;

constexpr std::int32_t kKeyboardInput = 3;
constexpr std::int32_t kSave = 0;
// The screen command's packed levels (each level + 100 in a byte) and its flash bit: white.
constexpr std::int32_t kWhiteFlash = 200 | 200 << 8 | 200 << 16 | 1 << 24;
// The sound command: play (action 0) an effect (kind 2) whose id is written in bits 8 to 23.
constexpr std::int32_t kPlayBell = 2 << 4 | kDemoBellEffectId << 8;

}  // namespace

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
    StartWithConfirmKey(page);
    SetCommands(page, {Message(DemoSignQuestion()),
                       Command({122, kDemoSignNameVariable, kKeyboardInput, kDemoSignNameLength}),
                       Message(DemoSignGreeting())});
    return Event(kDemoSignEvent, "sign", kDemoSignX, kDemoSignY, {page});
}

MapEventRecord DemoSavePoint()
{
    EventPage page = Page(kFieldSavePointChip, "", kBump);
    StartWithConfirmKey(page);
    // The count first, so that the save carries it.
    SetCommands(page, {AddOneToNormal(kDemoSaveCountVariable), Command({220, kSave, kDemoSaveSlot}),
                       Command({151, kWhiteFlash, kDemoSaveFlashFrames}), Command({140, kPlayBell, 0, 0}),
                       Message(DemoSavedMessage())});
    return Event(kDemoSavePointEvent, "save point", kDemoSavePointX, kDemoSavePointY, {page});
}

}  // namespace toolkit
