// Stand-ins for the parts of a frame that do not exist yet. Every one does nothing (or answers
// "nothing there") so the game cycle and the main loop run in their full order now. One block
// per feature, named by the folder its replacement lands in; a feature deletes its block.
#pragma once

#include <cstdint>

// engine/game/windows: the message and choice windows of the scene, the active key-input line at
// its place.
void LoadMessageWindowGraphics();
void LoadChoiceWindowGraphics();
void UpdateChoiceWindow();
void UpdateMessageWindow();
void DrawMessageWindow();
void DrawChoiceWindow();
void ClearSceneWindows();
void DrawActiveKeyInput();

// engine/game/windows: whether a message or choice window is open (the transfer and the
// transition's prepare wait while one is). None is, until the windows land.
bool SceneWindowOpen();

