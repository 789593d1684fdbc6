// The download, party, map-effect and scroll commands: their argument tables through a recording
// host, and the live host over the session's hero and stand-in map.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/characters/hero.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/commands/command_table.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/commands/party_map_host.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

// Stands in for the game as the party and map host: each call is written as one text line in
// `calls` in the order it came, and the hero and view are the ones the test sets, so the four
// command handlers can be checked without a live map.
class RecordingHost final : public PartyMapHost {
public:
    // The line keeps URL, folder, delete or keep, and the result variable exactly as the handler
    // passed them; returning false while `busy` is set is the refusal that makes the handler show
    // its box.
    bool StartDownload(std::string_view url, std::string_view folder, bool deleteAfter,
                       std::int32_t resultVariable) override
    {
        calls.push_back("download " + std::string(url) + " | " + std::string(folder) + " | " +
                        (deleteAfter ? "delete" : "keep") + " | " + std::to_string(resultVariable));
        return !busy;
    }
    // Party operations change this hero in place, and PartyNames reads them back from it.
    Hero& PartyHero() override { return hero; }
    void ResetFollowers() override { calls.push_back("reset followers"); }
    void StartMapShake(std::int32_t axis, std::int32_t strength, std::int32_t speed, std::int32_t frames) override
    {
        calls.push_back("shake " + std::to_string(axis) + " " + std::to_string(strength) + " " +
                        std::to_string(speed) + " " + std::to_string(frames));
    }
    void StopMapShake() override { calls.push_back("stop shake"); }
    void SetMapScroll(std::int32_t deltaX, std::int32_t deltaY, std::int32_t speed) override
    {
        calls.push_back("scroll " + std::to_string(deltaX) + " " + std::to_string(deltaY) + " " +
                        std::to_string(speed));
    }
    // Returned as the test last set it, so the scroll tests set `view` before they run the
    // command.
    MapView CurrentMapView() override { return view; }

    bool busy = false;
    Hero hero;
    MapView view;
    std::vector<std::string> calls;
};

// Plain handler functions cannot capture the fixture, so the fixture points this at its own
// recorder for the length of each test and sets it back to null afterwards.
RecordingHost* g_recorder = nullptr;

// Each wrapper hands the interpreter to the game's own command function with the recorder as host;
// it dereferences `g_recorder`, so it can run only while a PartyMapCommands fixture exists.
bool RecordedDownload(EventInterpreter& i) { return DownloadCommandOn(i, *g_recorder); }
bool RecordedParty(EventInterpreter& i) { return PartyCommandOn(i, *g_recorder); }
bool RecordedMapEffect(EventInterpreter& i) { return MapEffectCommandOn(i, *g_recorder); }
bool RecordedScroll(EventInterpreter& i) { return ScrollCommandOn(i, *g_recorder); }

// The game's table with the four rows' handlers acting through the recorder.
class PartyMapCommands : public ScriptTest {
protected:
    // Copies every row of the game's table and swaps only the handlers of codes 260, 270, 280 and
    // 281, so all other commands, such as the Add that Run appends, keep their real behaviour.
    PartyMapCommands()
    {
        for (const CommandEntry& entry : GameCommandTable()) {
            CommandEntry row = entry;
            switch (entry.code) {
            case 260: row.handler = RecordedDownload; break;
            case 270: row.handler = RecordedParty; break;
            case 280: row.handler = RecordedMapEffect; break;
            case 281: row.handler = RecordedScroll; break;
            default: break;
            }
            table_.push_back(row);
        }
        SetCommandTable(table_);
        g_recorder = &recorder;
    }
    // The destructor body runs before `table_` and `recorder` are destroyed, so the game's table
    // is back in place before the copy it replaced goes away, and later tests see the real rows.
    ~PartyMapCommands() override
    {
        SetCommandTable(GameCommandTable());
        g_recorder = nullptr;
    }

    // Runs the commands, then counts on normal variable 0 that the script went on.
    void Run(CommandList commands)
    {
        // Variable 0 is cleared first so that only the appended Add can make it 1; a command that
        // waits or ends the script leaves it at 0 and fails the check.
        SetVar(0, 0);
        commands.push_back(Add(0));
        Load(std::move(commands));
        Frames(1);
        EXPECT_EQ(Var(0), 1) << "the script goes on in the same frame";
    }
    // Packs a1, k and a3 as the command's integers and passes `s0` as its first string.
    void Party(std::int32_t a1, std::int32_t k, const std::string& s0 = "", std::int32_t a3 = 0)
    {
        Run({Cmd({270, a1, k, a3}, 0, {s0})});
    }
    // `names` must not be empty, and it may hold at most one entry more than there are followers:
    // the first name goes to the hero, the rest go to the followers in order.
    void SetParty(std::vector<std::string> names)
    {
        recorder.hero.chipName = names[0];
        for (std::size_t i = 1; i < names.size(); ++i) {
            recorder.hero.followers[i - 1].chipName = names[i];
        }
    }
    // The hero comes first, then every follower, so the list holds one entry more than there are
    // followers: six with the default followers and three after they are resized to two.
    std::vector<std::string> PartyNames() const
    {
        std::vector<std::string> names{recorder.hero.chipName};
        for (const MapCharacter& follower : recorder.hero.followers) {
            names.push_back(follower.chipName);
        }
        return names;
    }

    std::vector<CommandEntry> table_;
    RecordingHost recorder;
};

using Names = std::vector<std::string>;

// The low bits of a1 pick the operation (0 remove, 1 insert, 2 replace, 3 remove by name, 4 with a
// sub-operation from bit 4 on), and member numbers count the hero as 1. Inserting at 3 into {a, b,
// "", d, e, ""} gives {a, b, new, "", d, e}: the later places shift back and the last one is lost.
TEST_F(PartyMapCommands, PartyOperationsOnMembers)
{
    // The command is handed the reference rather than the number, so every case also checks that k
    // is read through a variable.
    constexpr std::int32_t kK = 2000010;  // normal variable 10 holds k
    struct Case {
        const char* label;
        std::int32_t a1;
        std::int32_t k;
        Names before;
        Names after;
    } cases[] = {
        {"insert at 6 replaces the last", 1, 6, {"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "new"}},
        {"insert at 1 pushes the hero's sprite on", 1, 1, {"a", "b", "c", "d", "e", "f"}, {"new", "a", "b", "c", "d", "e"}},
        {"insert at 3", 1, 3, {"a", "b", "", "d", "e", ""}, {"a", "b", "new", "", "d", "e"}},
        {"replace", 2, 4, {"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "new", "e", "f"}},
        {"remove", 0, 2, {"a", "b", "c", "d", "e", "f"}, {"a", "", "c", "d", "e", "f"}},
        {"remove by name", 3, 0, {"new", "b", "new", "d", "new", "f"}, {"", "b", "", "d", "", "f"}},
        {"insert at 7 names no member", 1, 7, {"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "f"}},
        {"replace at 7 names no member", 2, 7, {"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "f"}},
        {"close gaps over several gaps", 4 | (0 << 4), 0, {"", "b", "", "", "e", "f"}, {"b", "e", "f", "", "", ""}},
        {"close gaps without a gap", 4 | (0 << 4), 0, {"a", "b", "c", "", "", ""}, {"a", "b", "c", "", "", ""}},
        {"clear", 4 | (1 << 4), 0, {"a", "b", "c", "d", "e", "f"}, {"", "", "", "", "", ""}},
        {"an unknown operation", 9, 1, {"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "f"}},
    };
    // Each case starts from its own party and k, and no case may show an error box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetParty(c.before);
        SetVar(10, c.k);
        Party(c.a1, kK, "new");
        EXPECT_EQ(PartyNames(), c.after);
        EXPECT_TRUE(Boxes().empty());
    }
}

// The box is cleared each time so that each pass expects exactly one box; Run still checks that
// the script goes on after the error.
TEST_F(PartyMapCommands, AMemberBelowOneShowsTheTwoLineBoxAndChangesNothing)
{
    for (std::int32_t operation : {0, 1, 2}) {
        for (std::int32_t k : {0, -5}) {
            SetParty({"a", "b", "c", "d", "e", "f"});
            boxes.shown.clear();
            Party(operation, k, "new");
            EXPECT_EQ(PartyNames(), (Names{"a", "b", "c", "d", "e", "f"}));
            EXPECT_EQ(Boxes(), (std::vector<std::string>{
                                   "キャラ操作エラー：「0」人目以下の値が指定されました\nこの指定は「1」人目以上でなければなりません"}));
        }
    }
}

// With bit 8 (0x100) of a1 set, a3 picks the name: a string variable gives its text, and a normal
// variable gives the string variable its value names. Replacing member 1 puts that name on the
// hero.
TEST_F(PartyMapCommands, TheNameComesFromS0OrAStringVariableEitherWay)
{
    GetVariableStore().SetStringVariable(3000004, "from four");
    GetVariableStore().SetStringVariable(3000006, "from six");
    SetVar(20, 3000006);  // a number that holds a string variable's id
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, "from S0"},             // without bit 8: S0
        {3000004, "from four"},     // a3 names the string variable
        {2000020, "from six"},      // a3 names a number: the string variable its value names
    };
    for (const auto& [a3, name] : cases) {
        SCOPED_TRACE(a3);
        SetParty({"a", "b", "c", "d", "e", "f"});
        Party(2 | (a3 != 0 ? 0x100 : 0), 1, "from S0", a3);
        EXPECT_EQ(recorder.hero.chipName, name);
    }
}

// Only the low byte of the shadow value, 0x34, is written to each follower's first page option,
// and each follower's shown shadow becomes -1; a follower with no page options is passed over.
TEST_F(PartyMapCommands, EveryPartyCommandRemakesTheFollowersShadows)
{
    GetMainInterpreter().shadowValue = 0x1234;
    recorder.hero.followers[1].pageOptions.clear();  // a missing entry takes no write
    Party(4 | (3 << 4), 0);
    for (std::size_t i = 0; i < recorder.hero.followers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.hero.followers[i].shownShadow, -1);
        if (i == 1) {
            EXPECT_TRUE(recorder.hero.followers[i].pageOptions.empty());
        } else {
            EXPECT_EQ(recorder.hero.followers[i].pageOptions[0], 0x34);
        }
    }
    EXPECT_EQ(recorder.hero.shownShadow, -1) << "the hero's own is not touched";
    EXPECT_EQ(recorder.hero.pageOptions[0], 0);
}

// Sub-operation 3 sets the trail pause and sub-operation 4 clears it, and both zero the paused
// direction. Sub-operation 2 makes the host's only call, a follower reset; the other two record
// nothing.
TEST_F(PartyMapCommands, GatherAndTheTrailPause)
{
    recorder.hero.pausedDirection = 6;
    Party(4 | (3 << 4), 0);
    EXPECT_EQ(recorder.hero.trailPaused, 1);
    EXPECT_EQ(recorder.hero.pausedDirection, 0);
    recorder.hero.pausedDirection = 4;
    Party(4 | (4 << 4), 0);
    EXPECT_EQ(recorder.hero.trailPaused, 0);
    EXPECT_EQ(recorder.hero.pausedDirection, 0);
    Party(4 | (2 << 4), 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"reset followers"}));
}

// With two followers there are three places. Inserting at 1 shifts a and b back, and c falls off
// the end. Replacing at 5 names no place and changes nothing, and closing gaps turns {"", x, ""}
// into {x, "", ""}.
TEST_F(PartyMapCommands, AHeroWithFewerFollowersReadsEmptyPlacesAndTakesNoWrite)
{
    recorder.hero.followers.resize(2);
    SetParty({"a", "b", "c"});
    SetVar(10, 1);
    Party(1, 2000010, "new");  // insert at 1: what would move past the third member is lost
    EXPECT_EQ(PartyNames(), (Names{"new", "a", "b"}));
    SetVar(10, 5);
    Party(2, 2000010, "far");
    EXPECT_EQ(PartyNames(), (Names{"new", "a", "b"}));
    SetParty({"", "x", ""});
    Party(4, 0);
    EXPECT_EQ(PartyNames(), (Names{"x", "", ""}));
}

// a1 packs strength (bits 0 to 3), speed (bits 4 to 7) and axis (bit 8 on), and the frame count 90
// comes through variable 7. Axes 0 and 1 shake, axis 2 stops the shake, and axis 3 records
// nothing, so four commands make three calls.
TEST_F(PartyMapCommands, MapEffectAxes)
{
    SetVar(7, 90);
    const std::int32_t strength = 3, speed = 5;
    for (std::int32_t axis : {0, 1, 2, 3}) {
        Run({Cmd({280, strength | (speed << 4) | (axis << 8), 2000007})});
    }
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"shake 0 3 5 90", "shake 1 3 5 90", "stop shake"}));
}

// The low nibble of a1 is the kind, bits 4 to 7 are the speed, and bit 8 sets the scroll wait to
// 1. One cell is 1024 units. Kinds 0 and 1 scroll and leave the camera lock alone, kind 2 sets the
// lock to 1, kind 3 sets it to 0, and kind 4 does nothing.
TEST_F(PartyMapCommands, ScrollKindsWithTheWaitBit)
{
    recorder.view = MapView{50, 40, false, false, 64 * 16 * 3, 64 * 16 * 4, 16};
    recorder.hero.cellX = 30;
    recorder.hero.cellY = 25;
    const std::int32_t cell = 64 * 16;
    struct Case {
        std::int32_t a1, a2, a3;
        std::string call;  // empty: none
        std::uint8_t wait;
        std::int32_t lock;
    } cases[] = {
        {0 | (3 << 4) | 0x100, 3, -2, "scroll " + std::to_string(3 * cell) + " " + std::to_string(-2 * cell) + " 3", 1, 0},
        {0 | (2 << 4), -3, 0, "scroll " + std::to_string(-3 * cell) + " 0 2", 0, 0},
        // Back to the hero: (30 - 20, 25 - 15) cells, less the view's (3, 4).
        {1 | (4 << 4) | 0x100, 0, 0, "scroll " + std::to_string(7 * cell) + " " + std::to_string(6 * cell) + " 4", 1, 0},
        {2, 0, 0, "", 0, 1},
        {3, 0, 0, "", 0, 0},
        {4, 0, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a1);
        recorder.calls.clear();
        // Values that no command would write, so the checks can tell whether a command set them or
        // left them alone.
        GetGameSystem().scrollWait = 9;
        GetMainInterpreter().cameraLock = 5;
        Run({Cmd({281, c.a1, c.a2, c.a3})});
        EXPECT_EQ(recorder.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
        if (!c.call.empty()) {
            EXPECT_EQ(GetGameSystem().scrollWait, c.wait);
            EXPECT_EQ(GetMainInterpreter().cameraLock, 5);
        } else {
            EXPECT_EQ(GetGameSystem().scrollWait, 9);
            EXPECT_EQ(GetMainInterpreter().cameraLock, (c.a1 & 0xF) <= 3 ? c.lock : 5);
        }
    }
}

// Back to the hero targets (heroX - 20, heroY - 15) cells, clamped to the map unless that axis
// loops. In the far corner, 99 - 20 = 79 is held to 60 and 79 - 15 = 64 is held to 50; looping
// both ways keeps (4 - 20, 2 - 15) = (-16, -13).
TEST_F(PartyMapCommands, ScrollBackToTheHeroClampsUnlessTheMapLoops)
{
    const std::int32_t cell = 64 * 16;
    struct Case {
        const char* label;
        MapView view;
        std::int32_t heroX, heroY;
        std::int32_t targetX, targetY;  // cells
    } cases[] = {
        {"a map narrower than the screen", {10, 8, false, false, 0, 0, 16}, 12, 9, 0, 0},
        {"near the top left", {50, 40, false, false, 0, 0, 16}, 4, 2, 0, 0},
        {"near the far corner", {50, 40, false, false, 0, 0, 16}, 99, 79, 60, 50},
        {"looping both ways", {50, 40, true, true, 0, 0, 16}, 4, 2, -16, -13},
        {"looping across only", {10, 8, true, false, 0, 0, 16}, 4, 2, -16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        recorder.calls.clear();
        recorder.view = c.view;
        recorder.hero.cellX = c.heroX;
        recorder.hero.cellY = c.heroY;
        Run({Cmd({281, 1, 0, 0})});
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"scroll " + std::to_string(c.targetX * cell) + " " +
                                                           std::to_string(c.targetY * cell) + " 0"}));
    }
}

// The cell count times 1024 wraps in 32 bits: INT_MAX * 1024 becomes -1024 and INT_MIN * 1024
// becomes 0, which the lambda reproduces by working in 64 bits and truncating.
TEST_F(PartyMapCommands, HugeCellCountsWrapInThirtyTwoBits)
{
    auto wrapped = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    Run({Cmd({281, 0, INT_MAX, INT_MIN})});
    EXPECT_EQ(recorder.calls.back(), "scroll " + std::to_string(wrapped(std::int64_t{INT_MAX} * 1024)) + " " +
                                         std::to_string(wrapped(std::int64_t{INT_MIN} * 1024)) + " 0");
    recorder.view = MapView{INT_MAX, INT_MAX, false, false, INT_MIN, INT_MAX, 16};
    recorder.hero.cellX = INT_MAX;
    recorder.hero.cellY = INT_MIN;
    // A second recorded call shows that back-to-hero with extreme values still made exactly one
    // scroll.
    Run({Cmd({281, 1, 0, 0})});  // nothing to check but that it is defined
    EXPECT_EQ(recorder.calls.size(), 2u);
}

// Both texts are expanded before the host sees them: \v[3] becomes 42, and the doubled backslash
// becomes a single one. a1 bit 0 chooses delete, and a2 is passed on unread. When the host is
// busy, the box quotes S0 unexpanded.
TEST_F(PartyMapCommands, ADownloadExpandsItsTextsAndARefusalShowsS0AsWritten)
{
    SetVar(3, 42);
    Run({Cmd({260, 1, 3000009}, 0, {"http://example.test/\\v[3].txt", "Got\\\\"})});
    Run({Cmd({260, 0, 0}, 0, {"http://example.test/a.txt", ""})});
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"download http://example.test/42.txt | Got\\ | delete | 3000009",
                                                       "download http://example.test/a.txt |  | keep | 0"}));
    EXPECT_TRUE(Boxes().empty());
    recorder.busy = true;
    Run({Cmd({260, 0, 0}, 0, {"http://example.test/\\v[3].txt", ""})});
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "前のインターネット接続が未終了です、以下のURLに接続できませんでした\nhttp://example.test/\\v[3].txt"}));
}

// The game's own rows over the live session: the hero's sprites, the scroll lock and wait, and
// the stand-in map, which ignores the shake and the scroll.
class LivePartyMapCommands : public ScriptTest {};

TEST_F(LivePartyMapCommands, TheGamesRowsActOnTheSession)
{
    ASSERT_EQ(CommandTable().data(), GameCommandTable().data());
    Hero& hero = GetHero();
    hero.chipName = "hero";
    hero.followers[0].chipName = "one";
    SetVar(10, 1);
    hero.cellX = 7;
    hero.followers[2].cellX = 1;
    hero.trailList = {4, 4};
    Load({Cmd({270, 1, 2000010, 0}, 0, {"first"}), Cmd({270, 4 | (2 << 4), 0, 0}, 0, {""}),
          Cmd({280, 0x013, 0}), Cmd({281, 0x100, 2, 2}), Cmd({281, 2, 0, 0}), Add(0)});
    Frames(1);
    EXPECT_EQ(Var(0), 1);
    EXPECT_EQ(hero.chipName, "first");
    EXPECT_EQ(hero.followers[0].chipName, "hero");
    EXPECT_EQ(hero.followers[1].chipName, "one");
    EXPECT_EQ(hero.followers[2].cellX, 7) << "gathered on the hero";
    EXPECT_EQ(hero.trailList, std::vector<std::int32_t>(100, 0));
    EXPECT_EQ(GetGameSystem().scrollWait, 1);
    EXPECT_EQ(GetMainInterpreter().cameraLock, 1);
    EXPECT_EQ(GetCurrentMap().scrollX, 0);
}

}  // namespace
