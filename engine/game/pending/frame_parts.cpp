// The frame parts' stand-ins: each does nothing until its replacement exists.
#include "engine/game/pending/frame_parts.h"

void DrawMap() {}
void RebuildSprites() {}
void SetSpriteEffectScroll(std::int32_t, std::int32_t) {}

void StartLoadTransition() {}

void ResetPictureList() {}
void UpdatePictures() {}
void DrawPictureLayer(int, int) {}
void RePictureControl() {}

