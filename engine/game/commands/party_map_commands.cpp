// The download (260), party (270), map-effect (280) and scroll (281) commands: their arguments
// are decoded here; what they change goes through the party and map host.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/characters/hero.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/message_text.h"
#include "engine/data/message_text_store.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/commands/party_map_host.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"

namespace {

// Places are counted from 1, the hero first, and every party loop runs k from 1 to kPartySize.
constexpr int kPartySize = 1 + kFollowerCount;

// Member k of the party (1 the hero, 2 to 6 the followers); null for one the hero does not have
// (a loaded game may hold fewer followers): it reads as an empty place and takes no write.
MapCharacter* Member(Hero& hero, std::int32_t k)
{
    if (k == 1) {
        return &hero;
    }
    // Bounded both by the party size and by the followers the hero actually holds.
    if (k >= 2 && k <= kPartySize && static_cast<std::size_t>(k - 2) < hero.followers.size()) {
        return &hero.followers[static_cast<std::size_t>(k - 2)];
    }
    return nullptr;
}

std::string SpriteOf(Hero& hero, std::int32_t k)
{
    const MapCharacter* member = Member(hero, k);
    return member != nullptr ? member->chipName : std::string();
}

void SetSprite(Hero& hero, std::int32_t k, const std::string& name)
{
    if (MapCharacter* member = Member(hero, k)) {
        member->chipName = name;
    }
}

// The name the party command puts in place: S0, or with bit 8 the string variable a3 names
// (a3 itself, or the variable whose id a3's value holds when a3 names a number).
std::string PartyName(const EventInterpreter& interpreter, std::int32_t a1)
{
    if ((a1 & 0x100) == 0) {
        return StringArg(interpreter, 0);
    }
    const std::int32_t a3 = Arg(interpreter, 3);
    std::string name = GetInterpreterString(interpreter, a3);
    if (name == "<<ERROR>>") {
        name = GetInterpreterString(interpreter, GetInterpreterVariable(interpreter, a3));
    }
    return name;
}

// The occupied places first, in their order; the freed places at the end empty.
void CloseGaps(Hero& hero)
{
    // Names fill from index 0 and the rest stay empty, so the tail is cleared: A, empty, B, empty,
    // empty, empty becomes A, B and four empty places.
    std::string names[kPartySize];
    int occupied = 0;
    for (std::int32_t k = 1; k <= kPartySize; ++k) {
        std::string name = SpriteOf(hero, k);
        if (!name.empty()) {
            names[occupied++] = std::move(name);
        }
    }
    for (std::int32_t k = 1; k <= kPartySize; ++k) {
        SetSprite(hero, k, names[k - 1]);
    }
}

void GroupOperation(PartyMapHost& host, Hero& hero, std::int32_t group)
{
    // The group comes from bits 4 to 7 of a1: 0 closes gaps, 1 clears every place, 2 resets
    // followers through the host, 3 pauses the trail and 4 resumes it, both of the last clearing
    // pausedDirection.
    switch (group) {
    case 0:
        CloseGaps(hero);
        break;
    case 1:
        for (std::int32_t k = 1; k <= kPartySize; ++k) {
            SetSprite(hero, k, std::string());
        }
        break;
    case 2:
        host.ResetFollowers();
        break;
    case 3:
    case 4:
        hero.trailPaused = group == 3 ? 1 : 0;
        hero.pausedDirection = 0;
        break;
    default:
        break;
    }
}

// Products and sums of script values wrap in 32 bits, as the variable operations do.
std::int32_t Wrap(std::int64_t value)
{
    // Going through unsigned types keeps only the low 32 bits: 2^32 + 5 becomes 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// 0 up to `upper`, and 0 when the upper bound lies below 0 (a map narrower than the screen).
std::int32_t ClampToView(std::int32_t value, std::int32_t upper)
{
    // The max is taken after the min, so a negative upper bound gives 0 rather than itself.
    return std::max(0, std::min(value, upper));
}

}  // namespace

bool DownloadCommandOn(EventInterpreter& interpreter, PartyMapHost& host)
{
    // Both strings are expanded and then passed through ReverseMessageCodes; the error box shows
    // the raw first string instead.
    const std::string url =
        ReverseMessageCodes(ExpandMessageText(StringArg(interpreter, 0), interpreter.mapEventId, interpreter.commonEventId));
    const std::string folder =
        ReverseMessageCodes(ExpandMessageText(StringArg(interpreter, 1), interpreter.mapEventId, interpreter.commonEventId));
    const std::int32_t a1 = Arg(interpreter, 1);
    // Bit 0 of a1 sets the delete-after flag, and argument 2 is handed on as the result variable.
    if (!host.StartDownload(url, folder, (a1 & 1) != 0, Arg(interpreter, 2))) {
        ShowErrorBox(SJIS_TEXT("前のインターネット接続が未終了です、以下のURLに接続できませんでした"), StringArg(interpreter, 0));
    }
    return true;
}

bool PartyCommandOn(EventInterpreter& interpreter, PartyMapHost& host)
{
    Hero& hero = host.PartyHero();
    // Every party command first resets each follower's shown shadow and page option 0 to the low
    // byte of the main interpreter's shadowValue, even one that then fails the position check.
    const auto shadow = static_cast<std::uint8_t>(GetMainInterpreter().shadowValue & 0xFF);
    for (MapCharacter& follower : hero.followers) {
        follower.shownShadow = -1;
        if (!follower.pageOptions.empty()) {
            follower.pageOptions[0] = shadow;
        }
    }
    const std::int32_t a1 = Arg(interpreter, 1);
    const std::int32_t operation = a1 & 0xF;
    std::int32_t k = 0;
    // Operations 0 to 2 take position k from the variable argument 2 names; below 1 only the error
    // box follows, and positions past the party are dropped by SetSprite.
    if (operation <= 2) {
        k = GetInterpreterVariable(interpreter, Arg(interpreter, 2));
        if (k < 1) {
            ShowErrorBox(SJIS_TEXT("キャラ操作エラー：「0」人目以下の値が指定されました"),
                         SJIS_TEXT("この指定は「1」人目以上でなければなりません"));
            return true;
        }
    }
    switch (operation) {
    case 0:
        SetSprite(hero, k, std::string());
        break;
    case 1:
        if (k <= kPartySize) {
            const std::string name = PartyName(interpreter, a1);
            // Shifts from the end down so each place takes its predecessor's name before that is
            // overwritten: for k = 2, place 6 takes 5, down to 3 taking 2, then 2 takes the new
            // name and the old last name is lost.
            for (std::int32_t n = kPartySize; n > k; --n) {
                SetSprite(hero, n, SpriteOf(hero, n - 1));
            }
            SetSprite(hero, k, name);
        }
        break;
    case 2:
        SetSprite(hero, k, PartyName(interpreter, a1));
        break;
    case 3: {
        const std::string name = PartyName(interpreter, a1);
        // Every place holding the name is emptied, and the remaining gaps are left open.
        for (std::int32_t n = 1; n <= kPartySize; ++n) {
            if (SpriteOf(hero, n) == name) {
                SetSprite(hero, n, std::string());
            }
        }
        break;
    }
    case 4:
        GroupOperation(host, hero, (a1 >> 4) & 0xF);
        break;
    default:
        break;
    }
    return true;
}

bool MapEffectCommandOn(EventInterpreter& interpreter, PartyMapHost& host)
{
    const std::int32_t a1 = Arg(interpreter, 1);
    // Axis in bits 8 to 11: 0 or 1 starts a shake with strength from bits 0 to 3, speed from bits
    // 4 to 7 and the frame count from the variable argument 2 names; 2 stops it; other values do
    // nothing.
    const std::int32_t axis = (a1 >> 8) & 0xF;
    if (axis == 0 || axis == 1) {
        host.StartMapShake(axis, a1 & 0xF, (a1 >> 4) & 0xF, GetInterpreterVariable(interpreter, Arg(interpreter, 2)));
    } else if (axis == 2) {
        host.StopMapShake();
    }
    return true;
}

bool ScrollCommandOn(EventInterpreter& interpreter, PartyMapHost& host)
{
    const std::int32_t a1 = Arg(interpreter, 1);
    // The mode is bits 0 to 3; bit 8 is stored as scrollWait by the two scrolling modes only.
    const std::int32_t speed = (a1 >> 4) & 0xF;
    const std::uint8_t wait = (a1 & 0x100) != 0 ? 1 : 0;
    switch (a1 & 0xF) {
    case 0: {
        // One cell is 64 times the tile size in precise units: tile 16 gives 1024, so argument 2 =
        // 3 scrolls by 3072.
        const std::int64_t cell = std::int64_t{64} * host.CurrentMapView().tileSize;
        host.SetMapScroll(Wrap(Arg(interpreter, 2) * cell), Wrap(Arg(interpreter, 3) * cell), speed);
        GetGameSystem().scrollWait = wait;
        break;
    }
    case 1: {
        const MapView view = host.CurrentMapView();
        const std::int64_t cell = std::int64_t{64} * view.tileSize;
        const Hero& hero = host.PartyHero();
        // The target lies 20 cells left of and 15 above the hero; on a non-looping axis it is held
        // in 0 to 2 × width − 40 cells, so width 30 with tile 16 gives an upper bound of 20 × 1024
        // = 20480.
        std::int32_t targetX = Wrap(hero.cellX * cell - 20 * cell);
        std::int32_t targetY = Wrap(hero.cellY * cell - 15 * cell);
        if (!view.loopX) {
            targetX = ClampToView(targetX, Wrap(2 * std::int64_t{view.width} * cell - 40 * cell));
        }
        if (!view.loopY) {
            targetY = ClampToView(targetY, Wrap(2 * std::int64_t{view.height} * cell - 30 * cell));
        }
        // The host gets the move from the current scroll to the target, not the target itself.
        host.SetMapScroll(Wrap(std::int64_t{targetX} - view.scrollX), Wrap(std::int64_t{targetY} - view.scrollY), speed);
        GetGameSystem().scrollWait = wait;
        break;
    }
    case 2:
        // Modes 2 and 3 only set or clear the camera lock and leave scrollWait untouched.
        GetMainInterpreter().cameraLock = 1;
        break;
    case 3:
        GetMainInterpreter().cameraLock = 0;
        break;
    default:
        break;
    }
    return true;
}

bool DownloadCommand(EventInterpreter& interpreter)
{
    // The table handlers bind the live host; the ...On forms can take any other.
    return DownloadCommandOn(interpreter, LivePartyMapHost());
}

bool PartyCommand(EventInterpreter& interpreter)
{
    return PartyCommandOn(interpreter, LivePartyMapHost());
}

bool MapEffectCommand(EventInterpreter& interpreter)
{
    return MapEffectCommandOn(interpreter, LivePartyMapHost());
}

bool ScrollCommand(EventInterpreter& interpreter)
{
    return ScrollCommandOn(interpreter, LivePartyMapHost());
}
