// The graphics core's share of the library start and end: the restore handler, the start and
// end of the graphics system over the display back end, the graphics manager's start and end,
// and the screens' first clearing.
#pragma once

// Installs the graphics core's link for the display back ends (the library start does it).
void InstallGraphicsCore();
// Installs the surface-data operations the display's texture pieces use (part of the above).
void InstallTextureSurfaceOps();
// Selects the default handler that restores graphics after the device was lost.
void SelectDefaultGraphicsRestoreHandler();
// Registers the handler run after a lost device was rebuilt (null: the default). 0.
int SetGraphicsRestoreHandlerImpl(void (*handler)());
int HasGraphicsRestoreHandler();
// Starts the display and the graphics manager (640 x 480 at the display's colour depth). When
// the display cannot start, switches to software rendering and tries once more; -1 when that
// fails too, which makes the library start fail.
int StartGraphicsSystem();
// Ends the graphics manager and the display; tolerates a system never started.
void EndGraphicsSystem();
// The graphics manager's start: tables cleared, draw state to its defaults, the front screen
// as target. 0; nothing happens when it has started.
int InitGraphicsManager();
// Deletes every graphic and mask; nothing happens when the manager has not started. 0.
int TermGraphicsManager();
// After the display was rebuilt: marks every graphic lost and runs the restore handler. 0.
int RunGraphicsRestore();
// Reloads every lost graphic from its image file, decoding a file once for consecutive
// graphics of the same file, directory and load option. 0.
int RestoreGraphicsFromFiles();
// The last start step: takes each drawing road once (a drawable graphic as target, an image
// graphic blended, plain and stretched) and clears the screens; the front screen stays the
// target.
void PrimeDrawingAndClearScreens();
