// The main loop and one frame.
#include "engine/game/main_loop.h"

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/change_map.h"
#include "engine/game/cycle_map_drawing.h"
#include "engine/game/drawing/graphic_cache.h"
#include "engine/game/frame_counter.h"
#include "engine/game/game_input.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "engine/game/input/input_state.h"
#include "engine/game/pictures/picture_drawing.h"
#include "engine/game/pictures/picture_update.h"
#include "engine/game/program_end.h"
#include "engine/game/scene_windows.h"
#include "engine/game/screen/screen_effects.h"
#include "media/media.h"

namespace {

// Every sixth pass in window mode the cursor is confined to the window, or released when the
// player turned the lock off. The window driver confines its own window (the headless one
// records the request), whether or not the window has a handle to show.
void KeepCursorInWindow(const GameSystem& game)
{
    // Only window mode 1 confines the cursor. Any other value returns before the counter moves, so
    // the count covers window-mode passes only.
    LoopWindow& window = Session().loopWindow;
    if (window.windowMode != 1) {
        return;
    }
    // The counter starts at 0, so the first window-mode pass confines and every sixth after it
    // does too (passes 0, 6, 12). It is unsigned, so it wraps instead of overflowing. A mouseLock
    // of 1 passes 1; any other value passes 0.
    if (window.clipPassCounter % 6 == 0) {
        ConfineMouseCursor(game.mouseLock == 1 ? 1 : 0);
    }
    window.clipPassCounter += 1;
}

// The transition as the game system keeps it.
ScreenTransition TransitionOf(const GameSystem& game)
{
    // The drawing gets one copy of the transition fields as they stand after this frame's update;
    // any non-zero fadePlain counts as true.
    ScreenTransition transition;
    transition.fadePlain = game.fadePlain != 0;
    transition.counter = game.transitionCounter;
    transition.total = game.transitionTotal;
    transition.ruleGraphic = game.ruleGraphic;
    transition.snapshotGraphic = game.snapshotGraphic;
    return transition;
}

void LeaveLoop()
{
    // Each exit after input has been read clears the scene windows. The exit on a window message
    // or an end request does not.
    ClearSceneWindows();
}

}  // namespace

void SetLoopWindowMode(std::int32_t windowMode)
{
    Session().loopWindow.windowMode = windowMode;
}

void RunMainLoop(GameScene& scene)
{
    PacingTime& clock = *scene.clock;
    // The frame factor is read once here, and every pacing pass uses this value. RunFrame reads
    // game.frameFactor again on each frame.
    const std::int32_t frameFactor = GetGameSystem().frameFactor;
    // The sprites are rebuilt and the pacing started once, before the first pass.
    RebuildSprites(CurrentGameCycle());
    BeginPacing(scene.pacing, frameFactor, clock);
    for (;;) {
        if (ProcessMessage() != 0 || ProgramEndRequested()) {
            return;
        }
        GameSystem& game = GetGameSystem();
        KeepCursorInWindow(game);
        // The per-frame command count is zeroed before input and the frame run, so it counts this
        // pass only.
        game.perFrameCommandCount = 0;
        UpdateGameInput();
        ReplayPlayback& replay = Session().saveRun.replay;
        // A replay that has ended is checked after this pass's input update and before any frame
        // runs. Both replay flags are cleared and the game state is set to 0 so that the caller
        // sees the loop finished.
        if (replay.playing != 0 && replay.ended != 0) {
            replay.playing = 0;
            replay.ended = 0;
            game.state = 0;
            LeaveLoop();
            return;
        }
        // frameTimes holds five entries and the oldest, [4], is dropped. [0] gets the pass start
        // time, and RunFrame replaces it with the elapsed time. On a paused frame it keeps the
        // start time.
        for (int i = 4; i > 0; --i) {
            game.frameTimes[i] = game.frameTimes[i - 1];
        }
        game.frameTimes[0] = static_cast<std::int32_t>(clock.Now());
        RunFrame(scene);
        HandleFunctionKeys();
        // The frame is counted after the function keys, with the time read again after the frame.
        CountFrame(LiveFrameCounter(), GetMainInterpreter(), true, clock.Now());
        CountPass();
        // The system is fetched again because the frame or the function keys may have changed the
        // state. Any state other than 1 ends the loop.
        if (GetGameSystem().state != 1) {
            LeaveLoop();
            return;
        }
        PacingPass pass;
        pass.frameFactor = frameFactor;
        // The hero control's time gauge holds slow time.
        const MainInterpreter& main = GetMainInterpreter();
        // A ramp value of exactly 1 marks the first slow-time frame.
        pass.slowTime = main.gaugeActive != 0;
        pass.slowTimeFirstFrame = main.gaugeRamp == 1;
        pass.replayPlaying = Session().saveRun.replay.playing != 0;
        pass.fastForwardHeld = GetInputState().f4Held != 0;
        // The pacing also takes the interpreter's speed factor, read after this frame ran.
        PaceAfterFrame(scene.pacing, pass, GetMainInterpreter().speedFactor, clock);
    }
}

void RunFrame(GameScene& scene)
{
    GameSystem& game = GetGameSystem();
    // A map number of -1 forces a map change before anything else runs this frame.
    if (game.mapNumber == -1) {
        ChangeMap(scene);
    }
    // On the first frame after a load, the graphic cache is freed, the sprites rebuilt and the
    // window graphics reloaded before the pause is cleared.
    if (game.afterLoad != 0) {
        GameCycle& cycle = CurrentGameCycle();
        FreeGraphicCache(cycle.graphicCache);
        RebuildSprites(cycle);
        LoadChoiceWindowGraphics();
        LoadMessageWindowGraphics();
        game.afterLoad = 0;
        game.paused = 0;
        MainInterpreter& interpreter = GetMainInterpreter();
        const std::int32_t bgm = interpreter.currentBgmId;
        const std::int32_t bgs = interpreter.currentBgsId;
        // The saved music and background ids are taken first, then the interpreter's current ids
        // are reset to -1. The two plays below then use the saved ids.
        interpreter.currentBgmId = -1;
        interpreter.currentBgsId = -1;
        SoundManager& sound = CurrentGameCycle().sound;
        sound.PlayDatabaseSound(kSoundKindMusic, bgm, 20, 0);
        sound.PlayDatabaseSound(kSoundKindBackground, bgs, 20, 0);
    }
    // The map events and the parallel common events move and run before the main interpreter,
    // paused frames included; they are not updated again later in the frame.
    CurrentMap& map = GetCurrentMap();
    UpdateMap(map);
    RunInterpreter(GetMainInterpreter());
    // afterLoad was cleared above, so it is non-zero here only if the map update or the
    // interpreter set it again. Such a frame skips the hero control, the timing, the later updates
    // and the drawing.
    if (game.paused != 0 || game.afterLoad != 0) {
        return;
    }
    RunHeroControl();
    // Example: a pass starting at 1000 and reaching this point at 1012 leaves 12 in frameTimes[0].
    game.frameTimes[0] = static_cast<std::int32_t>(scene.clock->Now()) - game.frameTimes[0];
    // A map change requested during this frame's update runs before the windows and pictures
    // update.
    if (game.mapChangeRequested != 0) {
        ChangeMap(scene);
    }
    UpdateChoiceWindow();
    UpdateMessageWindow();
    // The sprite effect scroll is the map scroll in units of 64, with 8 taken off y first.
    // Example: scrollY 520 gives 512 / 64 = 8. The division truncates toward zero.
    SetSpriteEffectScroll(CycleMapDrawing(CurrentGameCycle()).sprites, map.scrollX / 64, (map.scrollY - 8) / 64);
    UpdatePictures(CurrentGameCycle().pictures, game.frameFactor);
    CurrentGameCycle().sound.StepFrame(game.frameFactor);
    MainInterpreter& mainInterpreter = GetMainInterpreter();
    StepTransition(game.transitionCounter, game.frameFactor);
    StepToneAndFlash(mainInterpreter, game.frameFactor);
    PollDownload(GetDownloadState(), GameDownloadLinks());
    // The update above runs on every unpaused frame. Drawing happens only when the pacing marks
    // the frame for drawing and drawSuppress is 0.
    if (scene.pacing.drawThisFrame == 1 && game.drawSuppress == 0) {
        const DrawCalls& calls = LibraryDrawCalls();
        ClearDrawTarget();
        // The calls are in layer order, back to front. Tone and darkening come first, then the map
        // or frozen graphic, the tone passes, the lower pictures, the windows, the upper pictures,
        // the transition and the overlays. The back screen is presented last.
        DrawScreenTone(calls, mainInterpreter, false, false);
        DrawSlowTimeDarkening(calls, mainInterpreter, mainInterpreter.gaugeRamp);
        if (mainInterpreter.mapVisible != 0) {
            DrawMap(CycleMapDrawing(CurrentGameCycle()));
        } else {
            // With the map hidden, the frozen graphic fills the screen from 0,0 with blend mode 0
            // at full alpha.
            SetBlendMode(0, 255);
            RenderGraphic(0, 0, game.frozenGraphic, 0);
        }
        DrawScreenTone(calls, mainInterpreter, true, false);
        DrawScreenTone(calls, mainInterpreter, false, true);
        PictureList& pictures = CurrentGameCycle().pictures;
        DrawPictureLayer(calls, pictures, false, kPictureGroupScreen);
        DrawMessageWindow();
        DrawChoiceWindow();
        DrawPictureLayer(calls, pictures, true, kPictureGroupScreen);
        DrawTransition(calls, game, TransitionOf(game));
        DrawKeyInputLine();
        DrawFrameInfo();
        PresentBackScreen();
    }
}
