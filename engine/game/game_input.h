// The player's side of a frame: the live input state updated from the devices (or, once replay
// plays, from the replay) with the key repeat the main interpreter holds, run by the main loop
// once per pass and by the map change; and the hero control over the current map from that
// input, run by the frame.
#pragma once

void UpdateGameInput();
void RunHeroControl();
