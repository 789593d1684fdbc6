// The log writer. The file is opened by its full path in the start directory for each write,
// so the process's current directory is never changed behind the caller's back.
#include "media/core/log.h"

#include <cstdarg>
#include <cstdio>

#include "media/core/api_lock.h"
#include "media/core/number_utils.h"
#include "media/core/start_directory.h"
#include "platform/clock/clock.h"
#include "platform/files/native_files.h"
#include "platform/text/sjis_text.h"

namespace {

struct LogState {
    bool disabled = false;
    std::string fileName = "Log.txt";
    std::uint32_t startTime = 0;
    int indent = 0;
    bool midLine = false;
};

// Never destroyed: a line logged at the exit (a library end from an exit handler or a static
// object's destructor) still finds the file name after the statics' destruction began.
LogState& TheLog()
{
    static LogState* const state = new LogState;
    return *state;
}

std::string LogFilePath()
{
    const std::string& folder = GetStartDirectory();
    if (platform::SjisEndsWithChar(folder, '\\')) {
        return folder + TheLog().fileName;
    }
    return folder + "\\" + TheLog().fileName;
}

// The locked frame passes its argument by value through this adapter.
int OutputLogTextImpl(std::string text)
{
    return OutputLogText(text);
}

}  // namespace

std::string ConvertLogLineEnds(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size() + 16);
    std::size_t copied = 0;
    // The second byte of a pair goes with its lead, whatever it is.
    for (const platform::SjisChar c : platform::SjisChars(text)) {
        const std::size_t i = c.offset;
        if (c.IsDoubleByte() || text[i] != '\n') {
            continue;
        }
        if (i > 0 && text[i - 1] == '\r') {
            break;  // from the first CR LF on, the text is kept unchanged
        }
        converted.append(text.substr(copied, i - copied));
        converted.append("\r\n");
        copied = i + 1;
    }
    if (copied < text.size()) {
        converted.append(text.substr(copied));
    }
    return converted;
}

int InitLogFile()
{
    TheLog().indent = 0;
    TheLog().midLine = false;
    TheLog().startTime = platform::NowMilliseconds();
    if (!TheLog().disabled && !GetStartDirectory().empty()) {
        platform::DeleteFileAt(LogFilePath());
        platform::WritableFile::Open(LogFilePath(), platform::WritableFile::Mode::Truncate);
    }
    return 1;
}

int OutputLogText(std::string_view text)
{
    if (text.empty()) {
        return -1;
    }
    std::string converted = ConvertLogLineEnds(text);
    if (TheLog().disabled || GetStartDirectory().empty()) {
        return -1;
    }
    std::string line;
    if (!TheLog().midLine) {
        std::uint32_t elapsed = platform::NowMilliseconds() - TheLog().startTime;
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%u:", elapsed);
        line = stamp;
        line.append(static_cast<std::size_t>(TheLog().indent), '\t');
    }
    line += converted;
    // A log that cannot be written is skipped: reporting a failure must not fail.
    platform::AppendToFile(LogFilePath(), line);
    TheLog().midLine = converted.back() != '\n';
    return -1;
}

int AddLogFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    text.push_back('\n');
    return OutputLogText(text);
}

int IncreaseLogIndent()
{
    ++TheLog().indent;
    return 0;
}

int DecreaseLogIndent()
{
    if (TheLog().indent > 0) {
        --TheLog().indent;
    }
    return 0;
}

int GetLogIndent()
{
    return TheLog().indent;
}

void SetLogFileDisabled(bool disabled)
{
    TheLog().disabled = disabled;
}

bool IsLogFileDisabled()
{
    return TheLog().disabled;
}

int OutputLogFormat(const char* format, ...)
{
    // Formatted before the lock is taken, as the formatting touches only the caller's data.
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    return CallLocked(OutputLogTextImpl, text);
}
