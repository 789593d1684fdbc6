// The game's start, its game cycles and its shut-down in their fixed order: what the program's
// entry runs. Returns the exit status: 0 after an orderly end, -1 when the library fails to
// start. (A data file the game cannot go on without ends the process with status 1 where it
// is read.)
#pragma once

#include <string>

int RunGame();

// The start directory and the data folder the start fixed.
const std::string& GameStartDirectory();
const std::string& GameDataFolder();
