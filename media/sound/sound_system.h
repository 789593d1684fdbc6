// Sound's share of the library start and end: the output device is opened and closed through
// the installed sound device. Sounds and music are not built yet, so the mix is silence.
#pragma once

// Opens the sound output. A failure leaves the library running without sound; 0 or -1.
int InitDirectSound();
// Closes the sound output; tolerates sound never started.
void TermDirectSound();
// Stops the music now playing, if any (the body of the public StopCurrentMusic).
int StopCurrentMusicImpl();
