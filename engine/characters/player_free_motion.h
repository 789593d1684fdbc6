// The player's free motion: the hero flies by its velocity, bounces off walls through the
// map's pixel collision, off the map's edges and, while the view scrolls by itself, off the
// screen's sides. Part of the character update of the player.
#pragma once

class CurrentMap;
class MapCharacter;

// One frame, skipped while an event runs that does not allow movement. The game mode sets the
// restitution (1, 3 or 7 tenths for -1, 0 or 1); the cells follow the precise position.
void UpdatePlayerFreeMotion(CurrentMap& map, MapCharacter& character);
