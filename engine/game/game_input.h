// The game's input pass: the live input state updated from the devices (or, once replay plays,
// from the replay) with the key repeat the main interpreter holds. Run by the main loop once
// per pass and by the map change.
#pragma once

void UpdateGameInput();
