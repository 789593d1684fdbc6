// The move-route interpreter: a character carries out its route's commands one after another
// (steps, faces, turns, jumps, waits and setting changes). A page's route runs as the
// character's own movement; the move-route command gives any character a forced route, which
// puts the running route aside and gives it back at its end.
#pragma once

#include "engine/data/event_script.h"

class CurrentMap;
class MapCharacter;

// Route codes the interpreter knows by name.
inline constexpr std::uint8_t kRouteJump = 21;
inline constexpr std::uint8_t kRouteWait = 47;

// Gives the character `route` as a forced route from its start (the running route is kept,
// unless a route is kept already) and runs its first step at once.
void StartMoveRoute(CurrentMap& map, MapCharacter& character, const MoveRoute& route);

// The route's commands due this frame: nothing while the character jumps, moves or waits; a
// movement, face or turn takes the call; setting commands run on in the same call. A movement
// that cannot be made is tried again next time unless the route skips it. At the end a
// repeating route starts over; a forced route gives back the kept one.
void RunMoveRouteStep(CurrentMap& map, MapCharacter& character);
