// The whole-screen effects: the colour tone (changing gradually), the flash (fading out), the
// darkening of slow time, and the cross-fade or rule transition from a snapshot. The tone and
// flash live in the main interpreter, so a save keeps them; the screen command starts them and
// the frame steps and draws them.
#pragma once

#include <cstdint>

#include "engine/base/draw_calls.h"

class MainInterpreter;
struct ScriptWords;

// A change of the tone to (red, green, blue) over `frames` frames, from the tone now.
void StartScreenToneChange(MainInterpreter& interpreter, int red, int green, int blue, int frames);
// A flash of (red, green, blue) fading out over `frames` frames.
void StartScreenFlash(MainInterpreter& interpreter, int red, int green, int blue, int frames);

// One frame of the tone change and the flash. Totals below 1 (as a save may hold) count as 1.
void StepToneAndFlash(MainInterpreter& interpreter, std::int32_t frameFactor);

// The tone's draws: `reset` gives the bright colour back to white; `additive` draws the tone's
// bright part and the flash as added boxes over the screen; neither sets the bright colour that
// darkens what is drawn next by the tone's dark part. Colours are taken into 0..255 first.
void DrawScreenTone(const DrawCalls& calls, const MainInterpreter& interpreter, bool additive, bool reset);
// Slow time darkens what follows by its ramp (0 to 30): 4 a step in red and green, 3 in blue.
void DrawSlowTimeDarkening(const DrawCalls& calls, const MainInterpreter& interpreter, std::int32_t ramp);

// The transition as the game keeps it (the two flags are the interpreters' words).
struct ScreenTransition {
    bool fadePlain = true;  // a plain cross-fade, else through the rule graphic
    std::int32_t counter = 20;
    std::int32_t total = 20;
    GraphicHandle ruleGraphic = 0;
    GraphicHandle snapshotGraphic = -1;
};

// One frame of the transition: the counter falls by the frame factor, not below -10.
void StepTransition(std::int32_t& counter, std::int32_t frameFactor);
// Draws the snapshot over the screen while a transition runs, fading out as the counter falls;
// once it is below 0 the transition is over and both flags clear.
void DrawTransition(const DrawCalls& calls, ScriptWords& words, const ScreenTransition& transition);
