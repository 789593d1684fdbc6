// The main window's message queue: a locked deque, so any thread may post.
#include "media/window/window_messages.h"

#include <deque>
#include <mutex>

namespace {

// Every function below shares this one instance under `mutex`. `open` starts false, so each post
// returns -1 until OpenWindowMessageQueue(true) has run.
struct Queue {
    std::mutex mutex;
    std::deque<WindowMessage> messages;
    bool open = false;
};

Queue& TheQueue()
{
    // A function-local static is built on first use with thread-safe initialisation, so a post
    // from any thread before the window exists still finds a ready queue.
    static Queue queue;
    return queue;
}

}  // namespace

int PostWindowMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (!queue.open) {
        return -1;
    }
    queue.messages.push_back({message, wParam, lParam});
    return 0;
}

void OpenWindowMessageQueue(bool open)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.open = open;
    // Only a close empties the queue, so nothing queued before a close can reach the next open.
    if (!open) {
        queue.messages.clear();
    }
}

bool TakeWindowMessage(WindowMessage* message)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.messages.empty()) {
        return false;
    }
    *message = queue.messages.front();
    queue.messages.pop_front();
    return true;
}

bool HasWindowMessage(std::uint32_t message)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // A linear scan that removes nothing. The message stays queued for TakeWindowMessage.
    for (const WindowMessage& queued : queue.messages) {
        if (queued.message == message) {
            return true;
        }
    }
    return false;
}

bool HasAnyWindowMessage()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return !queue.messages.empty();
}
