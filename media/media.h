// The media library's public interface: the one header the engine includes.
// Every function here runs under the library's API lock unless its comment says otherwise;
// all return 0 on success and -1 on failure unless told otherwise. Texts are Shift-JIS bytes.
// Each part of the library owns one public header, declaring its functions as the engine sees
// them; a call links once the part that owns it is built. This umbrella gathers them.
#pragma once

#include "media/core/core_api.h"
#include "media/display/display_api.h"
#include "media/graphics/graphics_api.h"
#include "media/image/image_api.h"
#include "media/library/library_api.h"
#include "media/network/network_api.h"
#include "media/sound/sound_api.h"
#include "media/window/window_api.h"
