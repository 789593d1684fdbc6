// Stand-in for the map's music and background sound until the sound manager exists: entering a
// map plays nothing. The sound manager replaces it with the map's sound items (system database
// type 0, items 1 and 2).
#pragma once

class CurrentMap;

void PlayMapSound(CurrentMap& map);
