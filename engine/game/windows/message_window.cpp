// The message window's update, drawing and close.
#include "engine/game/windows/message_window.h"

#include <algorithm>
#include <cmath>

#include "engine/data/game_database.h"
#include "engine/data/interpreter/main_interpreter.h"

namespace {

// The typing speed that shows everything at once (both mouse buttons held).
constexpr double kShowAllSpeed = 10000000.0;
// Where the key-wait cursor is drawn.
constexpr int kCursorY = 460;

// A blink counter's period: a frame count below 1 counts as 1, in 64 bits so that no count from
// the database overflows it.
std::int32_t NextBlink(std::int32_t blink, std::int32_t frames)
{
    const std::int64_t period = std::int64_t{std::max(frames, 1)} * 5;
    const std::int64_t next = (std::int64_t{std::max(blink, 0)} + 1) % period;
    return next > INT32_MAX ? 0 : static_cast<std::int32_t>(next);
}

}  // namespace

std::string WindowGraphicName(const GameDatabase& systemDatabase, int data)
{
    std::string name = GetDatabaseString(systemDatabase, 10, data, 0);
    // A cell that is not a string names no file: no graphic, and no box about a missing one.
    if (name == "<<ERROR>>") {
        name.clear();
    }
    return name;
}

MessageWindow::MessageWindow(const WindowLinks& windowLinks) : links(windowLinks) {}

void MessageWindow::SetOrigin(const CodedTextSettings& settings)
{
    const MainInterpreter& main = links.main;
    originX = main.messageX != -1 ? main.messageX : settings.tileSize / 2;
    originY = main.messageY != -1 ? main.messageY
                                  : static_cast<std::int32_t>(std::lround(settings.tileSize * 9.5));
    text.x = originX;
    text.y = originY;
}

bool MessageWindow::FullyShown() const
{
    return std::floor(text.shownCount) >= static_cast<double>(text.sourceText.size());
}

void MessageWindow::Update(const WindowInput& input, const CodedTextSettings& settings)
{
    WindowWords& words = links.words;
    words.messageWindowOpen = open > 0 ? 1 : 0;
    words.messageComplete = 0;
    blink = NextBlink(blink, cursorFrames);
    if (startDelay > 0) {
        startDelay -= 1;
        if (startDelay == 0) {
            SetOrigin(settings);
        }
        return;
    }
    SetOrigin(settings);
    RevealStep(text, settings.frameFactor);
    const bool bothButtons = input.mouseLeft && input.mouseRight;
    if (open == 0) {
        if (!words.pendingMessage.empty() || words.messagePending != 0) {
            open = 1;
            shown = 1;
            links.windowActive = 1;
            // The pending flag stays set until the window closes, like a pending text: another
            // script's message waits behind an empty one as behind any other.
            text.speed = links.main.messageSpeed;
            text.sourceText = words.pendingMessage;
            PrepareTextObject(text);
            startDelay = bothButtons ? 0 : links.main.messageDelay;
            waitAfterComplete = 2;
            SetOrigin(settings);
        } else if (shown != 0) {
            shown = 0;
            links.windowActive = 0;
        }
        return;
    }
    if (bothButtons) {
        text.speed = kShowAllSpeed;
    }
    if (!FullyShown()) {
        return;
    }
    words.messageComplete = 1;
    complete = 1;
    if (waitAfterComplete > 0) {
        waitAfterComplete -= 1;
    }
    if (words.messageHasChoice == 0) {
        if (input.decidePressed || input.cancelPressed || input.mouseLeftPressed || input.mouseRightPressed ||
            bothButtons) {
            Clear();
        }
        return;
    }
    complete = 0;
    if (words.choiceClosed != 0) {
        Clear();
    }
}

void MessageWindow::Draw(TextFontCache& fonts, const CodedTextSettings& settings)
{
    const DrawCalls& calls = links.calls;
    if (cursorLoaded != 0 && complete != 0 && cursorGraphic != -1) {
        const std::int32_t frames = std::max(cursorFrames, 1);
        const std::int32_t frameWidth = cursorWidth / frames;
        const std::int32_t frame = std::clamp(blink / 5, 0, frames - 1);
        calls.setBlendMode(0, 255);
        calls.renderGraphicPart(links.main.messageCursorX - frameWidth / 2, kCursorY, frame * frameWidth, 0,
                                frameWidth, cursorHeight, cursorGraphic, 1, 0);
    }
    if (open != 0 && startDelay <= 0) {
        // The tone's boxes may have left the additive mode in force, which would add the
        // characters' black shadow invisibly.
        calls.setBlendMode(0, 255);
        DrawCodedText(text, fonts, settings, true, 1.0, 1.0);
    }
}

void MessageWindow::Clear()
{
    WindowWords& words = links.words;
    complete = 0;
    open = 0;
    text.sourceText.clear();
    text.drawnText.clear();
    text.shownCount = 0.0;
    text.previousShownCount = 0.0;
    if (words.messageWaitMode == 1 && words.messageWaiter != nullptr) {
        words.messageWaiter->waitMessage = 0;
    }
    words.pendingMessage.clear();
    words.messagePending = 0;
    words.messageWaitMode = -1;
    words.messageWaiter = nullptr;
    links.windowActive = 0;
    shown = 0;
    words.messageHasChoice = 0;
    words.choiceClosed = 0;
    waitAfterComplete = 0;
}

void LoadWindowGraphics(MessageWindow& window, const GameDatabase& systemDatabase, WindowGraphicLoader load)
{
    window.cursorGraphic = -1;
    window.cursorLoaded = 0;
    window.cursorWidth = 0;
    window.cursorHeight = 0;
    const std::string name = WindowGraphicName(systemDatabase, 0);
    window.cursorFrames = std::max(GetDatabaseInt(systemDatabase, 10, 0, 1), 1);
    std::vector<GraphicHandle> unused;
    const GraphicHandle graphic = load(name, 1, 1, 0, unused);
    if (graphic == -1) {
        return;
    }
    window.cursorGraphic = graphic;
    window.cursorLoaded = 1;
    int width = 0;
    int height = 0;
    if (window.links.calls.queryGraphicSize(graphic, &width, &height) == 0) {
        window.cursorWidth = width;
        window.cursorHeight = height;
    }
}
