// The map change.
#include "engine/game/change_map.h"

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/data/variable_store.h"
#include "engine/game/cycle_map_drawing.h"
#include "engine/game/drawing/graphic_cache.h"
#include "engine/game/game_input.h"
#include "engine/game/game_session.h"
#include "engine/game/sound/map_sound.h"

namespace {

constexpr std::int32_t kSpareVariable9OfSet1 = 2100009;
constexpr std::int32_t kMapKeepingSpareVariable = 56;
constexpr std::int32_t kMapClearingSelfVariables = 91;

}  // namespace

void ChangeMap(GameScene&)
{
    GameSystem& game = GetGameSystem();
    CurrentMap& map = GetCurrentMap();
    // The request flag is cleared before the move.
    game.mapChangeRequested = 0;
    // Kept in `changed` so the later cache freeing and sprite rebuild follow the same decision as
    // the variable resets.
    const bool changed = game.mapNumber != game.targetMap;
    if (changed) {
        const std::int32_t target = game.targetMap;
        EnterMap(map, target);
        PlayMapSound(CurrentGameCycle().sound, target);
        VariableStore& variables = GetVariableStore();
        // Every real map change sets 2100009 to 0, except a change into map 56.
        if (target != kMapKeepingSpareVariable) {
            variables.SetVariable(kSpareVariable9OfSet1, 0);
        }
        if (target == kMapClearingSelfVariables) {
            // Writes 0 to 32 ids, 1000040 to 1000350 in steps of 10.
            for (std::int32_t e = 4; e <= 35; ++e) {
                variables.SetVariable(1000000 + 10 * e, 0);
            }
        }
    }
    Hero& hero = GetHero();
    // The hero is placed on every call, including re-entry of the current map.
    PlaceHero(map, hero, game.targetX, game.targetY);
    // The pixel collision starts its history afresh at the hero's new place.
    map.enteredFlag = 1;
    game.pageRefresh = 1;
    ResetCharacterMotion(hero);
    UpdateMap(map);
    if (changed) {
        GameCycle& cycle = CurrentGameCycle();
        FreeGraphicCache(cycle.graphicCache);
        RebuildSprites(cycle);
    }
    UpdateGameInput();
    // Velocity is zeroed last, after the input update.
    hero.velocityX = 0;
    hero.velocityY = 0;
}
