// The player's side of a frame: the live input state updated from the devices (or, once replay
// plays, from the replay) with the key repeat the main interpreter holds, run by the main loop
// once per pass and by the map change; and the hero control over the current map from that
// input, run by the frame.
#pragma once

class InputState;
struct HeroControlInput;

void UpdateGameInput();
void RunHeroControl();
// What the hero control reads of the frame's input: the decide input and the left button held,
// the pointer's movement, the eight-direction code, and the right button's press (X included),
// which confirms the event the hero is locked on to.
HeroControlInput HeroControlInputOf(const InputState& input);
