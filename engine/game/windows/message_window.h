// The message window: it takes the text a message command left in the window words, types it
// out through its text object, shows the key-wait cursor once it is complete and closes on the
// player's advance (or, with an attached choice, when the choice closes), releasing the
// interpreter that waits. A member of the game cycle; the frame updates and draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/windows/coded_text.h"
#include "engine/game/windows/text_object.h"
#include "engine/game/windows/window_links.h"

struct GameDatabase;

class MessageWindow {
public:
    explicit MessageWindow(const WindowLinks& links);

    // One frame: the window opens on a pending message, types, waits for the advance.
    void Update(const WindowInput& input, const CodedTextSettings& settings);
    // The key-wait cursor once complete, then the text once the start delay has run out.
    void Draw(TextFontCache& fonts, const CodedTextSettings& settings);
    // Closes the window: the text gone, the waiting interpreter released, the words cleared.
    void Clear();

    WindowLinks links;
    TextObject text;
    TextObject secondText;  // kept beside the message; nothing draws it
    std::int32_t originX = 0, originY = 0;
    std::int32_t open = 0;
    std::uint8_t complete = 0;
    // The key-wait cursor: a horizontal strip of `cursorFrames` frames.
    GraphicHandle cursorGraphic = -1;
    std::int32_t cursorFrames = 1;
    std::int32_t cursorWidth = 0, cursorHeight = 0;
    std::uint8_t cursorLoaded = 0;
    std::int32_t blink = 0;
    std::int32_t startDelay = 0;  // frames before the text starts
    std::int32_t lingerFrames = 0;
    std::int32_t waitAfterComplete = 0;  // counts down from 2 once complete; nothing waits on it
    std::uint8_t shown = 0;  // this window set the map's "a window is up"

private:
    void SetOrigin(const CodedTextSettings& settings);
    bool FullyShown() const;
};

// The message window's graphics from the system database (type 10, data 0: the file, item 1
// the frame count, at least 1): the key-wait cursor loaded as one piece with `load`, its size
// taken. A file that is not there leaves no cursor.
// The file that system database type 10 names in data `data` (0 the cursor, 1 the choice's
// frame, 2 the choice's bar); "" when the cell holds no string.
std::string WindowGraphicName(const GameDatabase& systemDatabase, int data);
void LoadWindowGraphics(MessageWindow& window, const GameDatabase& systemDatabase, WindowGraphicLoader load);
