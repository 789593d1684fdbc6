// Stand-ins for the parts of a frame that do not exist yet. Every one does nothing (or answers
// "nothing there") so the game cycle and the main loop run in their full order now. One block
// per feature, named by the folder its replacement lands in; a feature deletes its block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/media.h"

// engine/game/drawing: the map drawing, the sprite list, the graphic cache and its restore.
void DrawMap();
void RebuildSprites();
void SetSpriteEffectScroll(std::int32_t x, std::int32_t y);
void EmptyGraphicCache();
void RestoreCachedGraphics();

// engine/game/drawing: one window graphic file loaded outside the cache; -1 until the cache lands.
GraphicHandle LoadGraphicSP(const std::string& name, std::int32_t columns, std::int32_t rows, std::int32_t split,
                            std::vector<GraphicHandle>& list);

// engine/game/screen: a loaded game fades in as the start-transition command does (the screen
// captured first when it was not).
void StartLoadTransition();

// engine/game/pictures: the picture list, its update and drawing.
void ResetPictureList();
void UpdatePictures();
void DrawPictureLayer(int layer, int count);

