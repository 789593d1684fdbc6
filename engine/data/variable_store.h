// Every script variable of a running game — self variables of map events and common events,
// the normal and spare variable sets, string variables — with the four operations by variable
// reference, the system variables and strings (read from and written to the objects that own
// them), and the variables segment of a save. One live store per game cycle; it is made with the
// game's databases and the cycle's main interpreter, whose values the system variables are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/game_database.h"
#include "engine/data/variable_ref.h"

class MainInterpreter;
class SaveBuffer;

// The values a store holds, by index (tests, the save-slot commands): what its save segment
// carries. Assigning these alone gives a store another's values and leaves it over its own
// databases and interpreter.
struct VariableValues {
    std::vector<std::vector<std::vector<std::int32_t>>> mapEventSelf;  // [map][event][slot]
    std::vector<std::vector<std::int32_t>> variableSets;               // [set][number]
    std::vector<std::string> strings;
    std::vector<std::vector<std::int32_t>> commonSelfNumbers;  // [common event][slot 0-4]
    std::vector<std::vector<std::string>> commonSelfStrings;   // [common event][slot - 5]
};

class VariableStore : public VariableValues {
public:
    // A store over `databases` and the system values of `interpreter`; both must outlive it.
    VariableStore(const DatabaseSet& databases, MainInterpreter& interpreter);
    // A copy is over the same databases and interpreter. A store is never assigned: it stays over
    // what it was made with, and takes another store's values through VariableValues.
    VariableStore(const VariableStore&) = default;
    VariableStore& operator=(const VariableStore&) = delete;

    MainInterpreter& Interpreter() const { return *interpreter_; }
    // The databases the store reads and writes.
    DatabaseSet Databases() const { return DatabaseSet{*systemDatabase_, *userDatabase_, *changeableDatabase_}; }

    // A store of a saved game state, not of the running game: writes that would reach the
    // running game through the game layer (its system variables, the characters' properties)
    // are dropped and counted instead. Reads are not changed.
    void KeepWritesInOwnState() { ownStateOnly_ = true; }
    // Writes dropped so far by a store that keeps its writes in its own state.
    std::int64_t DroppedLiveWrites() const { return droppedLiveWrites_; }

    void Clear();

    // The four operations. Reads never fail (0, -1, "" or "<<ERROR>>" by range); wrong targets
    // show the error box and write nothing. `changeable` replaces the store's changeable
    // database for ids of its range.
    std::int32_t GetVariable(VariableRef id, const GameDatabase* changeable = nullptr);
    void SetVariable(VariableRef id, std::int32_t value);
    std::string GetStringVariable(VariableRef id, const GameDatabase* changeable = nullptr);
    void SetStringVariable(VariableRef id, const std::string& value);

    // System variables 0 to 92 and system strings; others read -1 (strings "") and ignore writes.
    std::int32_t GetSystemVariable(std::int32_t n);
    void SetSystemVariable(std::int32_t n, std::int32_t value);
    std::string GetSystemString(std::int32_t n);

    // Appends the variables segment; false (and the buffer's overflow flag) when it cannot be
    // written readably (a string too long for its 16-bit length, or a full buffer).
    bool SaveVariables(SaveBuffer& buffer) const;
    // Reads the segment at the buffer's read cursor; with `restoreRandom` the stored random
    // state becomes the installed generator's. False, with the buffer's overflow flag set, when
    // the data ends early or holds a negative count; what was read so far stays.
    bool LoadVariables(SaveBuffer& buffer, bool restoreRandom);

private:
    const GameDatabase& DatabaseFor(VariableRange range, const GameDatabase* changeable) const;
    void GrowChangeableRecords(int t, int d);

    GameDatabase* systemDatabase_;
    GameDatabase* userDatabase_;
    GameDatabase* changeableDatabase_;
    MainInterpreter* interpreter_;
    bool ownStateOnly_ = false;
    std::int64_t droppedLiveWrites_ = 0;
};

// The error text's second line for a write below 1000000: where the main interpreter runs
// ("EvID %d 行%d", or "コモンEv %d  行%d" for the innermost called common event). Shift-JIS.
std::string DescribeRunningPlace(const MainInterpreter& interpreter);
