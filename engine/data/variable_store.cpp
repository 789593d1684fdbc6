// The four variable operations by reference.
#include "engine/data/variable_store.h"

#include <cstdio>

#include "engine/data/game_database.h"
#include "engine/data/game_state_link.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/random_next.h"
#include "engine/base/error_box.h"
#include "engine/base/system_services.h"

namespace {

// Returned by GetStringVariable for ranges that hold no strings and for common self slots below 5,
// so a caller gets visible text rather than an empty string.
const char kErrorText[] = "<<ERROR>>";

// Formats a Shift-JIS text with one number: no trail byte of a double-byte character is below
// 0x40, so none is taken for the '%' of a conversion.
std::string SjisWithNumber(const std::string& sjisFormat, std::int32_t number)
{
    // Output longer than 255 bytes is cut by snprintf, which still ends the buffer with a null.
    char text[256];
    std::snprintf(text, sizeof text, sjisFormat.c_str(), number);
    return text;
}

// Shows a one-line error with an empty second line. The literal-target error in SetVariable shows
// the running place there instead.
void ReportError(const std::string& line1)
{
    ShowErrorBox(line1, std::string());
}

// Resizes so that `index` is a valid position. New elements are value-initialised: 0 for integers,
// empty for strings and lists. Example: size 3, index 5 gives size 6 with positions 3 to 5 zero. A
// negative index or one already inside the list changes nothing.
template <typename T>
void GrowTo(std::vector<T>& list, std::int64_t index)
{
    if (index >= 0 && static_cast<std::size_t>(index) >= list.size()) {
        list.resize(static_cast<std::size_t>(index) + 1);
    }
}

// Bounds-checked lookup that returns null for a negative index or one past the end. Reads can then
// treat a slot that was never written as absent without growing the lists.
template <typename T>
const T* At(const std::vector<T>& list, std::int64_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(index)];
}

// The script host's map number is the first index of mapEventSelf, so each map keeps its own
// events' self values.
std::int32_t CurrentMapNumber()
{
    return GetScriptHost().Words().mapNumber;
}

// Reads 0 when no game-state link is installed.
std::int32_t ReadCharacterProperty(std::int32_t character, int property)
{
    GameStateLink* link = GetGameStateLink();
    return link != nullptr ? link->ReadCharacterProperty(character, property) : 0;
}

// Without an installed link the write has no effect.
void WriteCharacterProperty(std::int32_t character, int property, std::int32_t value)
{
    if (GameStateLink* link = GetGameStateLink()) {
        link->WriteCharacterProperty(character, property, value);
    }
}

}  // namespace

// Only the addresses are kept. Every later read and write goes through these pointers.
VariableStore::VariableStore(const DatabaseSet& databases, MainInterpreter& interpreter)
    : systemDatabase_(&databases.systemDatabase),
      userDatabase_(&databases.userDatabase),
      changeableDatabase_(&databases.changeableDatabase),
      interpreter_(&interpreter)
{
}

// User and system ranges always use the store's own databases. Every other range uses the caller's
// override when one is given. Only reads pass an override; writes go to changeableDatabase_
// directly.
const GameDatabase& VariableStore::DatabaseFor(VariableRange range, const GameDatabase* changeable) const
{
    switch (range) {
    case VariableRange::kUserDatabase: return *userDatabase_;
    case VariableRange::kSystemDatabase: return *systemDatabase_;
    default: return changeable != nullptr ? *changeable : *changeableDatabase_;
    }
}

// Grows a changeable-database type so that record d exists (writes create records).
void VariableStore::GrowChangeableRecords(int t, int d)
{
    // Only the record count of type t grows. Example: with 3 records and d = 5 the type is resized
    // to 6, while d = 2 leaves it alone.
    if (d >= GetDatabaseDataCount(*changeableDatabase_, t)) {
        ResizeDatabaseData(*changeableDatabase_, t, d + 1);
    }
}

// Empties the five value lists only. The random state, the databases, ownStateOnly_ and the
// dropped-write count are left as they are.
void VariableStore::Clear()
{
    mapEventSelf.clear();
    variableSets.clear();
    strings.clear();
    commonSelfNumbers.clear();
    commonSelfStrings.clear();
}

std::int32_t VariableStore::GetVariable(VariableRef id, const GameDatabase* changeable)
{
    // The id is decoded once into its range and the parts a, b and c that each case below reads.
    const DecodedVariableRef ref = DecodeVariableRef(id);
    switch (ref.range) {
    case VariableRange::kLiteral:
        // A literal is its own value.
        return id;
    case VariableRange::kMapEventSelf: {
        // Missing map, event or slot reads 0 and grows nothing.
        const auto* map = At(mapEventSelf, CurrentMapNumber());
        const auto* event = map != nullptr ? At(*map, ref.a) : nullptr;
        const std::int32_t* slot = event != nullptr ? At(*event, ref.b) : nullptr;
        return slot != nullptr ? *slot : 0;
    }
    case VariableRange::kCommonSelf: {
        // Slots 5 and above belong to the string area, so an integer read of them gives 0.
        if (ref.b >= 5) {
            return 0;
        }
        const auto* event = At(commonSelfNumbers, ref.a);
        const std::int32_t* slot = event != nullptr ? At(*event, ref.b) : nullptr;
        return slot != nullptr ? *slot : 0;
    }
    case VariableRange::kVariable: {
        const auto* set = At(variableSets, ref.a);
        const std::int32_t* value = set != nullptr ? At(*set, ref.b) : nullptr;
        return value != nullptr ? *value : 0;
    }
    case VariableRange::kStringVariable:
        ShowErrorBox(SjisWithNumber(SJIS_TEXT("「変数」呼び出し時の呼び出しIDが不適切です => ID %d"), id), std::string());
        return -1;
    case VariableRange::kRandom:
        // Each read advances the generator. The modulus a + 1 gives 0 to a inclusive; for example
        // a = 9 gives 0 to 9.
        return static_cast<std::int32_t>(RandomNext(kRandomStep) % (static_cast<std::uint32_t>(ref.a) + 1u));
    case VariableRange::kSystemVariable:
        return GetSystemVariable(ref.a);
    case VariableRange::kMapEventProperty:
        return ReadCharacterProperty(ref.a, ref.b);
    case VariableRange::kHeroProperty:
        return ReadCharacterProperty(kHeroCharacter, ref.b);
    case VariableRange::kUserDatabase:
    case VariableRange::kChangeableDatabase:
    case VariableRange::kSystemDatabase:
        // Cell (a, b, c) of the database chosen by range, with the override applied for the
        // changeable range.
        return GetDatabaseInt(DatabaseFor(ref.range, changeable), ref.a, ref.b, ref.c);
    default:
        return 0;
    }
}

void VariableStore::SetVariable(VariableRef id, std::int32_t value)
{
    const DecodedVariableRef ref = DecodeVariableRef(id);
    switch (ref.range) {
    case VariableRange::kLiteral:
        // The second line of the error box names where the main interpreter is running.
        ShowErrorBox(SJIS_TEXT("格納先IDが1000000未満です"), DescribeRunningPlace(*interpreter_));
        return;
    case VariableRange::kMapEventSelf: {
        // With no current map there is no list to write into: the write is dropped.
        const std::int32_t map = CurrentMapNumber();
        if (map < 0) {
            return;
        }
        // Each level grows just far enough. Example: with empty lists, map 2, event 5 and slot 1
        // give sizes 3, 6 and 2, and every new slot is 0.
        GrowTo(mapEventSelf, map);
        auto& events = mapEventSelf[static_cast<std::size_t>(map)];
        GrowTo(events, ref.a);
        auto& slots = events[static_cast<std::size_t>(ref.a)];
        GrowTo(slots, ref.b);
        slots[static_cast<std::size_t>(ref.b)] = value;
        return;
    }
    case VariableRange::kCommonSelf: {
        if (ref.b >= 5) {
            ReportError(SJIS_TEXT("整数をコモンセルフの文字列域に代入しようとしました"));
            return;
        }
        GrowTo(commonSelfNumbers, ref.a);
        auto& slots = commonSelfNumbers[static_cast<std::size_t>(ref.a)];
        GrowTo(slots, ref.b);
        slots[static_cast<std::size_t>(ref.b)] = value;
        return;
    }
    case VariableRange::kVariable: {
        GrowTo(variableSets, ref.a);
        auto& set = variableSets[static_cast<std::size_t>(ref.a)];
        GrowTo(set, ref.b);
        set[static_cast<std::size_t>(ref.b)] = value;
        return;
    }
    case VariableRange::kSystemVariable:
        SetSystemVariable(ref.a, value);
        return;
    case VariableRange::kMapEventProperty:
    case VariableRange::kHeroProperty:
        // A store kept to its own state counts the write instead of changing live characters.
        // Reads in GetVariable still reach them.
        if (ownStateOnly_) {
            ++droppedLiveWrites_;
            return;
        }
        WriteCharacterProperty(ref.range == VariableRange::kHeroProperty ? kHeroCharacter : ref.a, ref.b, value);
        return;
    case VariableRange::kChangeableDatabase:
        // The record is grown before the write, so writing past the last record creates it. The
        // growth stays even if the item then refuses an integer.
        GrowChangeableRecords(ref.a, ref.b);
        if (!SetDatabaseInt(*changeableDatabase_, ref.a, ref.b, ref.c, value)) {
            ReportError(SJIS_TEXT("DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました"));
        }
        return;
    default:
        // Covers string variables, random, system strings, the user and system databases and any
        // undecoded range.
        ShowErrorBox(SjisWithNumber(SJIS_TEXT("格納先 %d  変数処理:「変数」を格納すべき場所に"), id),
                     SJIS_TEXT("「文字列変数」を代入しようとしたか、格納範囲外です"));
        return;
    }
}

std::string VariableStore::GetStringVariable(VariableRef id, const GameDatabase* changeable)
{
    const DecodedVariableRef ref = DecodeVariableRef(id);
    switch (ref.range) {
    case VariableRange::kCommonSelf: {
        // Slots 0 to 4 are integers, so a string read of them gives the error text without a box.
        if (ref.b < 5) {
            return kErrorText;
        }
        const auto* event = At(commonSelfStrings, ref.a);
        // Slot 5 maps to element 0. A missing slot reads as an empty string.
        const std::string* slot = event != nullptr ? At(*event, ref.b - 5) : nullptr;
        return slot != nullptr ? *slot : std::string();
    }
    case VariableRange::kStringVariable: {
        const std::string* value = At(strings, ref.a);
        return value != nullptr ? *value : std::string();
    }
    case VariableRange::kSystemString:
        return GetSystemString(ref.a);
    case VariableRange::kUserDatabase:
    case VariableRange::kChangeableDatabase:
    case VariableRange::kSystemDatabase:
        // All three databases can be read; only the changeable one can be written.
        return GetDatabaseString(DatabaseFor(ref.range, changeable), ref.a, ref.b, ref.c);
    default:
        return kErrorText;
    }
}

void VariableStore::SetStringVariable(VariableRef id, const std::string& value)
{
    const DecodedVariableRef ref = DecodeVariableRef(id);
    switch (ref.range) {
    case VariableRange::kCommonSelf: {
        if (ref.b < 5) {
            ReportError(SJIS_TEXT("文字列をコモンセルフの整数域に代入しようとしました"));
            return;
        }
        GrowTo(commonSelfStrings, ref.a);
        auto& slots = commonSelfStrings[static_cast<std::size_t>(ref.a)];
        // Slot 7 is element 2, so the list grows to at least 3.
        GrowTo(slots, ref.b - 5);
        slots[static_cast<std::size_t>(ref.b - 5)] = value;
        return;
    }
    case VariableRange::kStringVariable:
        GrowTo(strings, ref.a);
        strings[static_cast<std::size_t>(ref.a)] = value;
        return;
    case VariableRange::kChangeableDatabase:
        GrowChangeableRecords(ref.a, ref.b);
        if (!SetDatabaseString(*changeableDatabase_, ref.a, ref.b, ref.c, value)) {
            ReportError(SJIS_TEXT("DBの「文字列」を格納すべき場所に「変数」を代入しようとしました"));
        }
        return;
    default:
        // Integer-only ranges and the user and system databases all end here.
        ReportError(SJIS_TEXT("「文字列」を格納すべき場所に「変数」を代入しようとしました"));
        return;
    }
}

// Without children, names the main interpreter's map event and line. Otherwise it follows the
// first child down to the deepest one. It reports the common event id held by that child's parent
// with the deepest child's line. Example: main, then A, then B gives A's calledCommonEventId with
// B's line.
std::string DescribeRunningPlace(const MainInterpreter& interpreter)
{
    char text[128];
    if (interpreter.children.empty()) {
        std::snprintf(text, sizeof text, SJIS_TEXT("EvID %d 行%d").c_str(), interpreter.mapEventId,
                      interpreter.line);
        return text;
    }
    const EventInterpreter* parent = &interpreter;
    const EventInterpreter* child = &interpreter.children.front();
    while (!child->children.empty()) {
        parent = child;
        child = &child->children.front();
    }
    std::snprintf(text, sizeof text, SJIS_TEXT("コモンEv %d  行%d").c_str(), parent->calledCommonEventId,
                  child->line);
    return text;
}
