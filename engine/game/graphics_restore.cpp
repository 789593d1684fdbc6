// The restore over the live game cycle.
#include "engine/game/graphics_restore.h"

#include "engine/game/drawing/graphic_cache.h"
#include "engine/game/game_session.h"
#include "engine/game/pictures/picture_list.h"
#include "engine/game/scene_windows.h"

void RestoreGameGraphics()
{
    GraphicRestoreSteps steps;
    steps.startDirectory = GameStartDirectory();
    steps.remakeChoiceWindowGraphics = LoadChoiceWindowGraphics;
    steps.remakeMessageWindowGraphics = LoadMessageWindowGraphics;
    // Between two cycles there is no cache to reload: the library's own restore still runs.
    GraphicCache none;
    GameCycle* cycle = LiveGameCycle();
    if (cycle != nullptr) {
        steps.remakePictureImages = [cycle] { RePictureControl(cycle->pictures); };
    }
    RestoreEngineGraphics(cycle != nullptr ? cycle->graphicCache : none, steps);
}
