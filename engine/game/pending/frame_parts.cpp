// The frame parts' stand-ins: each does nothing until its replacement exists.
#include "engine/game/pending/frame_parts.h"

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

