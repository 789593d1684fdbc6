// Fuzzes message-text expansion over the real variable store holding a few variables: the
// input is one byte choosing the event ids, then the text, then (after "\x1F\x1F" separators)
// the values of string variables 0 and 1, so texts may name themselves. Expansion must end,
// stay within its bounds and never read past the text; the reverse and the page split run on
// the results, the variable-reference descriptions on ids taken from the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/base/error_box.h"
#include "engine/data/game_database.h"
#include "engine/data/game_database_names.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/message_text_store.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "platform/message_box/message_box.h"

namespace {

void PrepareStore(std::string_view string0, std::string_view string1)
{
    GetMainInterpreter() = MainInterpreter();
    VariableStore& store = GetVariableStore();
    store.Clear();
    store.SetVariable(2000000, 92);          // the byte of a backslash
    store.SetVariable(2000001, -12);
    store.SetVariable(2000003, 23667);       // a speed whose bytes spell "\s"
    store.SetVariable(2200005, 2147483647);
    store.SetVariable(1500021, 5);
    store.SetStringVariable(1500027, "\\c[3]");
    store.SetStringVariable(3000000, std::string(string0));
    store.SetStringVariable(3000001, std::string(string1));
    store.SetStringVariable(3000002, "\\\\v[1]\\E");

    GameDatabase& user = GetUserDatabase();
    user = GameDatabase();
    user.types.resize(2);
    user.types[1].descriptors = {1000, 2000};
    user.types[1].records.assign(3, DatabaseRecord{{7}, {"\\s[1]"}});
    ClearDatabaseMiss();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        StartGameSession();
        platform::InstallMessageBoxRecorder([](std::string_view, std::string_view) {});
        // A drawn error box would wait for a player's key.
        InstallErrorBoxRecorder([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::int32_t mapEventId = static_cast<std::int32_t>(data[0] % 16) - 1;
    const std::int32_t commonEventId = static_cast<std::int32_t>(data[0] / 16) - 1;
    // A heap copy of exactly the text's bytes, so any read past them is caught.
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t firstCut = input.find("\x1F\x1F");
    const std::string text = input.substr(0, firstCut);
    std::string string0;
    std::string string1;
    if (firstCut != std::string::npos) {
        const std::string rest = input.substr(firstCut + 2);
        const std::size_t secondCut = rest.find("\x1F\x1F");
        string0 = rest.substr(0, secondCut);
        if (secondCut != std::string::npos) {
            string1 = rest.substr(secondCut + 2);
        }
    }
    PrepareStore(string0, string1);

    const std::string expanded = ExpandMessageText(text, mapEventId, commonEventId, data[0]);
    // Value codes stop at the length bound; each display code adds at most two bytes, and
    // there are at most as many as the text had bytes.
    const std::size_t valueBound = std::max(text.size(), kMaxExpandedTextBytes);
    if (expanded.size() > 3 * valueBound) {
        __builtin_trap();
    }
    const std::string reversed = ReverseMessageCodes(expanded);
    if (reversed.size() > expanded.size() * 2) {
        __builtin_trap();
    }
    // The reverse leaves none of the pairs it turns back, whatever bytes surround them.
    for (const std::string& back : {reversed, ReverseMessageCodes(text)}) {
        for (std::size_t i = 0; i + 1 < back.size(); ++i) {
            const char code = back[i + 1];
            if (back[i] == '\x01' && (code == 1 || code == 2 || code == 5 || code == 6)) {
                __builtin_trap();
            }
        }
    }
    const std::string first = SplitMessagePage(text, 0);
    const std::string rest = SplitMessagePage(text, 1);
    if (first.size() + rest.size() > text.size()) {
        __builtin_trap();
    }
    SplitMessagePage(expanded, 1);

    if (text.size() >= 4) {
        std::int32_t id = 0;
        std::memcpy(&id, text.data(), sizeof id);
        DescribeVariableRefShort(id, GetUserDatabase(), GetSystemDatabase(), GetChangeableDatabase(),
                                 data[0] % 3);
        DescribeVariableRef(id, GetUserDatabase(), GetSystemDatabase(), GetChangeableDatabase(),
                            (data[0] & 1) != 0);
    }
    return 0;
}
