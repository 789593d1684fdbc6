// Records the engine's message boxes (and so the placeholder error box) during one test, and
// turns process exits into exceptions so a test can check the messages that came before.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/system_services.h"
#include "platform/message_box/message_box.h"
#include "platform/text/sjis_text.h"

namespace testing_support {

struct ProcessExit {
    int code;
};

class MessageRecorder {
public:
    MessageRecorder()
    {
        platform::InstallMessageBoxRecorder([this](std::string_view text, std::string_view caption) {
            shown.emplace_back(platform::SjisToUtf8ForDisplay(text), platform::SjisToUtf8ForDisplay(caption));
        });
    }
    ~MessageRecorder() { platform::InstallMessageBoxRecorder(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // UTF-8 text and caption of each box, in order.
    std::vector<std::pair<std::string, std::string>> shown;
};

// While alive, ExitProcess throws ProcessExit instead of ending the test program.
class ExitTrap {
public:
    ExitTrap() { system_services::InstallExitHook([](int code) { throw ProcessExit{code}; }); }
    ~ExitTrap() { system_services::InstallExitHook(nullptr); }
    ExitTrap(const ExitTrap&) = delete;
    ExitTrap& operator=(const ExitTrap&) = delete;
};

// Inside a death test: every message box goes to stderr as "caption|text" in UTF-8.
inline void SendMessagesToStderr()
{
    platform::InstallMessageBoxRecorder([](std::string_view text, std::string_view caption) {
        std::string line = platform::SjisToUtf8ForDisplay(caption) + "|" + platform::SjisToUtf8ForDisplay(text);
        std::fprintf(stderr, "%s\n", line.c_str());
    });
}

}  // namespace testing_support
