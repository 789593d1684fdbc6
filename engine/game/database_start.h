// Loading what the game reads once at start-up: the three databases and the common events.
// Used by the game start.
#pragma once

// Makes the three databases and the common-event list anew and loads them in the order system,
// user, changeable, common events; each file's result goes to ReportDataFileResult, so a missing
// database file ends the game there.
void LoadAllDatabases();
