// Display codes of message text and the steps around them: each display code becomes the byte
// 0x01, its code byte and its argument bytes, which the text drawer reads.
#include "engine/data/message_display_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/data/message_code_scan.h"
#include "engine/data/message_text.h"
#include "engine/base/system_services.h"

namespace {

constexpr std::int32_t kSystemVariableZero = 9000000;
// An "@" line longer than this is not taken as a number.
constexpr std::size_t kMaxNumberLineBytes = 9;
// "\sp[" speeds: above the highest one it is taken, below 1 the default speed.
constexpr std::int32_t kMaxSpeed = 64000;
constexpr std::int32_t kDefaultSpeed = 65535;

enum class Argument {
    None,            // the code alone
    Byte,            // n modulo 256
    ByteZeroIs255,   // the same, but 0 gives 255 (the drawer reads 255 as 0)
    Speed,           // two bytes, high first
};

struct DisplayCode {
    std::string_view opening;
    char code;
    Argument argument;
    const std::string* missingClose;  // bracketed codes only
};

// In the order they are expanded; the order matters, as argument bytes may spell the
// backslash of a later code. Built on first use, as the error texts are converted then.
const std::array<DisplayCode, 13>& DisplayCodes()
{
    static const std::array<DisplayCode, 13> codes = {{
        {"\\c[", kCodeColour, Argument::ByteZeroIs255, &SJIS_TEXT("エラー：\\cの「]」が見つかりません")},
        {"\\f[", kCodeFontSize, Argument::Byte, &SJIS_TEXT("エラー：\\fの「]」が見つかりません")},
        {"\\m[", kCodeLineHeight, Argument::Byte, &SJIS_TEXT("エラー：\\mの「]」が見つかりません")},
        {"\\E", kCodeStyleSecond, Argument::None, nullptr},
        {"\\N", kCodeStyleFirst, Argument::None, nullptr},
        {"\\-[", kCodeLetterSpacing, Argument::ByteZeroIs255, &SJIS_TEXT("エラー：\\-の「]」が見つかりません")},
        // Only the opening is coded: the drawer reads the rest of the ruby bracket as text.
        {"\\r[", kCodeRuby, Argument::None, nullptr},
        {"\\>", kCodeInstantOn, Argument::None, nullptr},
        {"\\<", kCodeInstantOff, Argument::None, nullptr},
        {"\\sp[", kCodeSpeed, Argument::Speed, &SJIS_TEXT("エラー：\\spの「]」が見つかりません")},
        {"\\.", kCodeDot, Argument::None, nullptr},
        {"\\!", kCodeBang, Argument::None, nullptr},
        {"\\^", kCodeCaret, Argument::None, nullptr},
    }};
    return codes;
}

// The low 8 bits, for negative numbers too.
char LowByte(std::int32_t n)
{
    return static_cast<char>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(n)));
}

std::string CodedForm(const DisplayCode& display, std::int32_t n)
{
    std::string coded = {kCodedTextEscape, display.code};
    switch (display.argument) {
    case Argument::None:
        break;
    case Argument::Byte:
        coded += LowByte(n);
        break;
    case Argument::ByteZeroIs255:
        coded += n == 0 ? static_cast<char>(0xFF) : LowByte(n);
        break;
    case Argument::Speed: {
        const std::int32_t speed = n > kMaxSpeed ? kMaxSpeed : (n < 1 ? kDefaultSpeed : n);
        coded += LowByte(speed / 256);
        coded += LowByte(speed % 256);
        break;
    }
    }
    return coded;
}

// One display code over the whole text, in time linear in its length: a long text of codes must
// not move its tail once per code, nor search it for a "]" once per unclosed code. The bytes
// before `read` are finished and already in `done`. A code closed by its "]" leaves its argument
// bytes in `text` just in front of `read`, as they may spell the backslash of the same code
// again; every byte from `rewrittenEnd` on is as the pass found it. A code without its "]" gives
// way to its coded form over two bytes only, and its argument bytes may spell the very bytes it
// replaced ("\sp[23667" gives "\s" in front of "p[23667"): they are finished at once, so the
// code left as text is not matched again at the same place and each read moves forward. False
// when the bound on substitutions stopped it.
bool ExpandEvery(const DisplayCode& display, std::string& text, std::size_t& substitutionsLeft,
                 MessageTextSource& source)
{
    std::string done;
    std::size_t read = 0;
    std::size_t rewrittenEnd = 0;
    // Once looked for: the first "]" among the bytes as found, at or after the last place asked.
    std::size_t close = std::string::npos;
    bool closeKnown = false;
    bool finished = true;
    for (std::size_t at = text.find(display.opening, read); at != std::string::npos;
         at = text.find(display.opening, read)) {
        if (substitutionsLeft == 0) {
            finished = false;
            break;
        }
        --substitutionsLeft;
        std::size_t last = at + display.opening.size() - 1;
        std::int32_t n = 0;
        bool closed = true;
        if (display.argument != Argument::None) {
            last = std::string::npos;
            for (std::size_t i = at; i < rewrittenEnd; ++i) {
                if (text[i] == ']') {
                    last = i;
                    break;
                }
            }
            if (last == std::string::npos) {
                // Code starts never move back, so the places asked for only grow.
                const std::size_t from = std::max(at, rewrittenEnd);
                if (!closeKnown || (close != std::string::npos && close < from)) {
                    close = text.find(']', from);
                    closeKnown = true;
                }
                last = close;
            }
            if (last == std::string::npos) {
                // Nothing is left to search: reports the missing "]" and gives the fallback.
                last = FindCodeSeparator(text, ']', text.size(), at + 1, *display.missingClose, source);
                closed = false;
            }
            n = ReadCodeNumber(text, at + display.opening.size());
        }
        const std::string coded = CodedForm(display, n);
        const std::size_t argumentBytes = coded.size() - 2;
        done.append(text, read, at - read);
        if (!closed) {
            done.append(coded);
            read = last + 1;
            continue;
        }
        done.append(coded, 0, 2);
        // A closed code spans at least two bytes more than its argument bytes, so they fit in
        // the place it took and the read still moves forward.
        read = last + 1 - argumentBytes;
        text.replace(read, argumentBytes, coded, 2, argumentBytes);
        rewrittenEnd = std::max(rewrittenEnd, last + 1);
    }
    done.append(text, read, std::string::npos);
    text = std::move(done);
    return finished;
}

}  // namespace

void EscapeBackslashPairs(std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            escaped += kCodedTextEscape;
            escaped += kCodeBackslash;
            ++i;
        } else {
            escaped += text[i];
        }
    }
    text = std::move(escaped);
}

void TakeNumberLines(std::string& text, MessageTextSource& source)
{
    std::size_t lineStart = 0;
    while (lineStart < text.size() && text[lineStart] == '@') {
        const std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            break;
        }
        const std::size_t length = lineEnd - lineStart - 1;
        std::int32_t number = 0;
        if (length <= kMaxNumberLineBytes) {
            number = ReadCodeNumber(std::string_view(text).substr(lineStart + 1, length), 0);
        } else {
            source.ShowErrorBox(SJIS_TEXT("＠後に数字だけでなく、文字が入っている可能性があります"),
                                std::string());
        }
        source.SetVariable(kSystemVariableZero, number);
        lineStart = lineEnd + 1;
    }
    text.erase(0, lineStart);
}

void ExpandDisplayCodes(std::string& text, MessageTextSource& source)
{
    std::size_t substitutionsLeft = text.size();
    for (const DisplayCode& display : DisplayCodes()) {
        if (!ExpandEvery(display, text, substitutionsLeft, source)) {
            return;
        }
    }
}
