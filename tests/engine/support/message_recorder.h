// Records the engine's message boxes and error boxes (an error box as the text "line1\nline2",
// the second line only when not empty, with the caption "Error") during one test, and
// turns process exits into exceptions so a test can check the messages that came before.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/error_box.h"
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
        InstallErrorBoxRecorder([this](const std::string& line1, const std::string& line2) {
            std::string text = line1;
            if (!line2.empty()) {
                text += '\n';
                text += line2;
            }
            shown.emplace_back(platform::SjisToUtf8ForDisplay(text), "Error");
        });
    }
    ~MessageRecorder()
    {
        platform::InstallMessageBoxRecorder(nullptr);
        InstallErrorBoxRecorder(nullptr);
    }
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
    InstallErrorBoxRecorder([](const std::string& line1, const std::string& line2) {
        std::string text = line1;
        if (!line2.empty()) {
            text += '\n';
            text += line2;
        }
        std::string line = "Error|" + platform::SjisToUtf8ForDisplay(text);
        std::fprintf(stderr, "%s\n", line.c_str());
    });
}

}  // namespace testing_support
