// The frame parts' stand-ins: each does nothing until its replacement exists.
#include "engine/game/pending/frame_parts.h"

#include "engine/base/draw_calls.h"
#include "engine/game/game_session.h"
#include "engine/game/pictures/picture_drawing.h"

void DrawMap()
{
    DrawPictureLayer(LibraryDrawCalls(), CurrentGameCycle().pictures, false, kPictureGroupMap);
}
void RebuildSprites() {}
void SetSpriteEffectScroll(std::int32_t, std::int32_t) {}

void LoadMessageWindowGraphics() {}
void LoadChoiceWindowGraphics() {}
void UpdateChoiceWindow() {}
void UpdateMessageWindow() {}
void DrawMessageWindow() {}
void DrawChoiceWindow() {}
void ClearSceneWindows() {}
void DrawActiveKeyInput() {}

bool SceneWindowOpen()
{
    return false;
}

