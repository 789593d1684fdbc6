// Sound's share of the library start and end. Until sound is built these are stand-ins: no
// device is opened, and the library runs as it would without sound.
#pragma once

// Starts sound. A failure is logged inside and the library runs without sound; 0 or -1.
int InitDirectSound();
// Ends sound; tolerates sound never started.
void TermDirectSound();
// Stops the music now playing, if any (the body of the public StopCurrentMusic).
int StopCurrentMusicImpl();
