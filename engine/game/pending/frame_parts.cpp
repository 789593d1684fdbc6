// The frame parts' stand-ins: each does nothing until its replacement exists.
#include "engine/game/pending/frame_parts.h"

void DrawMap() {}
void RebuildSprites() {}
void SetSpriteEffectScroll(std::int32_t, std::int32_t) {}
void EmptyGraphicCache() {}
void RestoreCachedGraphics() {}

GraphicHandle LoadGraphicSP(const std::string&, std::int32_t, std::int32_t, std::int32_t, std::vector<GraphicHandle>&)
{
    return -1;
}

void StartLoadTransition() {}

void ResetPictureList() {}
void UpdatePictures() {}
void DrawPictureLayer(int, int) {}

