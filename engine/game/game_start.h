// The game's start, its game cycles and its shut-down in their fixed order: what the program's
// entry runs. Returns the exit status: 0 after an orderly end, -1 when the library fails to
// start. (A data file the game cannot go on without ends the process with status 1 where it
// is read.)
#pragma once

#include <cstdint>
#include <string>

// How the program's entry runs the game.
struct RunOptions {
    std::int64_t endAfterPasses = 0;  // end as if the window closed after this many passes (0: never)
    bool unattended = false;          // nobody answers error boxes: they are drawn and not waited on
    std::int64_t reportEveryPasses = 0;           // call passReport after every this many passes (0: never)
    void (*passReport)(std::int64_t pass) = nullptr;  // given the passes run so far
};

// Starts a new game session and runs the game in the current folder.
int RunGame(const RunOptions& options = {});

// The diagnostic account of the game's current map (its number, scroll, events and normal
// variables 0 to 6, lines starting "map report:"), as the game left it; empty without a game.
// The program's entry prints it at the end when asked.
std::string LiveMapReport();

// The start directory and the data folder the start fixed.
struct GameFolders {
    std::string startDirectory;
    std::string dataFolder;
};
const std::string& GameStartDirectory();
const std::string& GameDataFolder();
