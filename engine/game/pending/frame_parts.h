// Stand-ins for the parts of a frame that do not exist yet. Every one does nothing (or answers
// "nothing there") so the game cycle and the main loop run in their full order now. One block
// per feature, named by the folder its replacement lands in; a feature deletes its block.
#pragma once

#include <cstdint>

// engine/game/drawing: the map drawing and the sprite list.
void DrawMap();
void RebuildSprites();
void SetSpriteEffectScroll(std::int32_t x, std::int32_t y);

// engine/game/screen: a loaded game fades in as the start-transition command does (the screen
// captured first when it was not).
void StartLoadTransition();

// engine/game/pictures: the picture list, its update and drawing.
void ResetPictureList();
void UpdatePictures();
void DrawPictureLayer(int layer, int count);
// Makes every cached picture image again after a lost device.
void RePictureControl();

