// The handlers of the game-level command families: commands that act on the game's objects
// (windows, pictures, sound, the map's characters, saves, downloads) rather than only on the
// scripts, variables and databases. One file per family; each handler reaches the objects it
// drives through the game session (engine/game/game_session.h), never through the script host.
#pragma once

#include "engine/data/interpreter/event_interpreter.h"

// Messages and choices: a message (101, taking a choice command that follows it along), choices
// (102), the end of an open choice (104), and the variable and string condition branches (111,
// 112). The string operation (122), with the typed-in text.
bool ShowMessageCommand(EventInterpreter& interpreter);
bool ShowChoicesCommand(EventInterpreter& interpreter);
bool EndChoiceCommand(EventInterpreter& interpreter);
bool VariableConditionCommand(EventInterpreter& interpreter);
bool StringConditionCommand(EventInterpreter& interpreter);
bool StringOperationCommand(EventInterpreter& interpreter);

// Sound: play, preload or release by database id; the sound reset.
bool SoundCommand(EventInterpreter& interpreter);
bool ResetSoundCommand(EventInterpreter& interpreter);

// Saves: save, load or replay (220), a slot's variable into the game (221) and back (222), the
// hero's movement during events (230, 231), a passability flag byte of the current map (240).
bool SaveLoadCommand(EventInterpreter& interpreter);
bool ReadSlotVariableCommand(EventInterpreter& interpreter);
bool WriteSlotVariableCommand(EventInterpreter& interpreter);
bool AllowMovementCommand(EventInterpreter& interpreter);
bool ForbidMovementCommand(EventInterpreter& interpreter);
bool SetPassabilityFlagCommand(EventInterpreter& interpreter);

// Downloads, the party and the map's view: a download (260), the party's sprites (270), the map
// shake (280), the scroll and the scroll lock (281). The ...On forms take the host they act
// through; the table's handlers use the live one.
class PartyMapHost;
bool DownloadCommand(EventInterpreter& interpreter);
bool PartyCommand(EventInterpreter& interpreter);
bool MapEffectCommand(EventInterpreter& interpreter);
bool ScrollCommand(EventInterpreter& interpreter);
bool DownloadCommandOn(EventInterpreter& interpreter, PartyMapHost& host);
bool PartyCommandOn(EventInterpreter& interpreter, PartyMapHost& host);
bool MapEffectCommandOn(EventInterpreter& interpreter, PartyMapHost& host);
bool ScrollCommandOn(EventInterpreter& interpreter, PartyMapHost& host);

// Input: the key input (at once, or waiting for a new press) and the special values of
// characters, map cells, the music and the mouse. StepKeyInputWait is one poll of a key input:
// the command's own when it does not wait, and the run loop's each frame while it waits.
bool KeyInputCommand(EventInterpreter& interpreter);
bool SpecialValueCommand(EventInterpreter& interpreter);
void StepKeyInputWait(EventInterpreter& interpreter);

// Events: calling a map event's page or a common event with arguments (210), asking an event
// to start (211), a forced move route (201) and the wait until every forced route has ended
// (202).
bool CallEventCommand(EventInterpreter& interpreter);
bool StartEventCommand(EventInterpreter& interpreter);
bool MoveRouteCommand(EventInterpreter& interpreter);
bool WaitForMovesCommand(EventInterpreter& interpreter);

// Characters, pictures and the screen: a map event placed on a cell or the hero sent to a map
// (130), pictures shown, moved and erased (150), the screen tone or a flash (151), and the
// transition's image, screen capture and start (160, 161, 162).
class GameSystem;
bool PlaceCharacterCommand(EventInterpreter& interpreter);
bool PictureCommand(EventInterpreter& interpreter);
bool ScreenToneCommand(EventInterpreter& interpreter);
bool SetTransitionCommand(EventInterpreter& interpreter);
bool PrepareTransitionCommand(EventInterpreter& interpreter);
bool StartTransitionCommand(EventInterpreter& interpreter);
// The prepare and start of a transition on `game`, for the commands and for a load that fades
// the loaded game in: the prepare waits (false) while a window is open or a transition runs, then
// captures the screen and stops drawing; the start prepares first when that was not done, waits
// while a transition runs, then starts it.
bool PrepareScreenTransition(GameSystem& game);
bool StartScreenTransition(GameSystem& game);

