// The engine's answer to a lost and restored display device, registered with the library at
// start-up: the live cycle's windows, graphic cache and pictures made again from their files.
#pragma once

void RestoreGameGraphics();
