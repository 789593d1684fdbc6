// Stand-ins for the parts of a frame that do not exist yet, each named by what replaces it.
// Every one does nothing (or answers "nothing there") so the game cycle and the main loop run
// in their full order now:
//   map events' update            - the map events
//   map drawing, sprite list      - the map drawing and the character sprites
//   scene windows                 - the message and choice windows of the game scene
//   screen tone, flash, transition - the screen effects
//   pictures                      - the pictures and their drawing
//   text font cache               - the text drawing's font cache
//   graphic cache                 - the graphic cache and its restore handler
//   sound manager's frame step    - the sound manager
//   saves and replay              - the save manager and replay (never playing here)
//   download poll                 - the downloads
//   the key-input line's drawing  - the key-input command (it keeps the line and its place)
#pragma once

#include <cstdint>

// Map events and drawing.
void UpdateMapEvents();
void DrawMap();
void RebuildSprites();
void SetSpriteEffectScroll(std::int32_t x, std::int32_t y);

// Scene windows.
void LoadMessageWindowGraphics();
void LoadChoiceWindowGraphics();
void UpdateChoiceWindow();
void UpdateMessageWindow();
void DrawMessageWindow();
void DrawChoiceWindow();
void ClearSceneWindows();

// Screen effects.
void StepTransition();
void StepToneAndFlash();
void DrawScreenTone(int additive, int restoreWhite);
void DrawSlowTimeDarkening();
void DrawTransition();

// Pictures.
void ResetPictureList();
void UpdatePictures();
void DrawPictureLayer(int layer, int count);

// Text font cache, graphic cache.
void ResetTextFontCache();
void EmptyGraphicCache();
void RestoreCachedGraphics();

// Sound manager.
void StepSoundManager();
void PlayDatabaseSound(int kind, std::int32_t id, int fade, int position);

// Downloads.
void PollDownload();

// The active key-input line at its place.
void DrawActiveKeyInput();
