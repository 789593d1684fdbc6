// What the game does about a data file that could not be read: the loaders return a result and
// the game start, the map change and the tests hand it here.
#pragma once

#include "engine/data/data_file_result.h"

// Shows the system's message for `result` and ends the program where the game cannot go on:
// a missing database file and a missing or broken map end the library and then the process
// (exit code 1); a tampered file of any kind shows the error box and ends the process (exit
// code 1). Otherwise the game goes on: returns whether the file was read.
bool ReportDataFileResult(const DataFileResult& result);
