// Value codes of message text: each names a variable or database cell by its VariableRef and is
// replaced by the value the store gives, in decimal for numbers.
#include "engine/data/message_value_codes.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/data/message_code_scan.h"
#include "engine/data/message_gap_text.h"
#include "engine/data/message_text.h"
#include "engine/base/system_services.h"

namespace {

constexpr std::int64_t kNormalVariableBase = 2000000;
constexpr std::int64_t kSpareSetStride = 100000;
constexpr std::int64_t kThisEventSelfBase = 1100000;
constexpr std::int64_t kThisCommonSelfBase = 1600000;
constexpr std::int64_t kStringVariableBase = 3000000;
constexpr std::int64_t kUserDatabaseBase = 1000000000;
constexpr std::int64_t kChangeableDatabaseBase = 1100000000;
constexpr std::int64_t kSystemDatabaseBase = 1300000000;
constexpr std::int64_t kDatabaseTypeStride = 1000000;
constexpr std::int64_t kDatabaseDataStride = 100;
// Common-event self variables 5 to 9 hold strings, 0 to 4 (and, as stored texts read them,
// any smaller number) integers.
constexpr std::int32_t kFirstCommonSelfString = 5;
constexpr std::int32_t kCommonSelfSlots = 10;

// The store's answer when a string read names a number.
constexpr std::string_view kNotAString = "<<ERROR>>";

enum class ValueCode { Normal, Spare, Self, CommonSelf, Database, String };

enum class Outcome { Replaced, LeftAsText, OutOfRoom };

struct DatabaseOpening {
    std::string_view text;
    std::int64_t base;
};

constexpr std::string_view kNormalOpening = "\\v[";
constexpr std::string_view kSelfOpening = "\\self[";
constexpr std::string_view kCommonSelfOpening = "\\cself[";
constexpr std::string_view kStringOpening = "\\s[";
// The database codes are taken user first, then changeable, then system, whatever their
// places in the text.
constexpr std::array<DatabaseOpening, 3> kDatabaseOpenings = {{
    {"\\udb[", kUserDatabaseBase},
    {"\\cdb[", kChangeableDatabaseBase},
    {"\\sdb[", kSystemDatabaseBase},
}};

const std::string& MissingDatabaseColon()
{
    return SJIS_TEXT("エラー：\\?dbの「:」が見つかりません");
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

class ValueCodeExpander {
public:
    ValueCodeExpander(std::string& text, std::int32_t mapEventId, std::int32_t commonEventId,
                      MessageTextSource& source)
        : result_(text), text_(std::move(text), kMaxExpandedTextBytes), mapEventId_(mapEventId), commonEventId_(commonEventId),
          source_(source)
    {
    }

    void Run()
    {
        for (ValueCode code : {ValueCode::Normal, ValueCode::Spare, ValueCode::Self,
                               ValueCode::CommonSelf, ValueCode::Database, ValueCode::String}) {
            if (!ExpandEvery(code)) {
                break;  // out of room: every code left stays plain text
            }
        }
        result_ = text_.Take();
    }

private:
    // Expands every occurrence of `code`; false when the bounds stopped it.
    bool ExpandEvery(ValueCode code)
    {
        // Per opening, a place before which that opening does not occur, and whether it occurs
        // nowhere (the database openings are taken in their order, so those before the one in
        // hand are known to be absent until a replacement brings one in).
        std::array<std::size_t, 3> from = {0, 0, 0};
        std::array<bool, 3> absent = {false, false, false};
        for (;;) {
            std::size_t at = std::string_view::npos;
            std::size_t which = 0;
            if (code == ValueCode::Database) {
                for (which = 0; which < kDatabaseOpenings.size(); ++which) {
                    if (absent[which]) {
                        continue;
                    }
                    at = text_.Find(kDatabaseOpenings[which].text, from[which]);
                    if (at != std::string_view::npos) {
                        break;
                    }
                    absent[which] = true;
                }
            } else {
                at = Find(code, from[0]);
            }
            if (at == std::string_view::npos) {
                return true;
            }
            // Nothing before `at` holds this opening: the search after a replacement goes back
            // only as far as the new bytes may reach, not to the text's start.
            from[which] = at;
            if (substitutionsLeft_ <= 0) {
                return false;
            }
            switch (ExpandAt(code, at, which)) {
            case Outcome::Replaced: {
                const std::size_t resume = ResumeSearchAfterReplacement(at);
                for (std::size_t w = 0; w < from.size(); ++w) {
                    if (!absent[w]) {
                        from[w] = std::min(from[w], resume);
                        continue;
                    }
                    // An opening that occurred nowhere can now occur only across the new bytes:
                    // search just there, so a long text is not scanned again per replacement.
                    const std::string_view opening = kDatabaseOpenings[w].text;
                    const std::size_t end = std::min(text_.size(), at + lastInsertedBytes_ + opening.size() - 1);
                    if (end > resume) {
                        const std::size_t found = text_.Find(opening, resume, end);
                        if (found != std::string_view::npos) {
                            absent[w] = false;
                            from[w] = found;
                        }
                    }
                }
                break;
            }
            case Outcome::LeftAsText:
                from[which] = at + 1;
                break;
            case Outcome::OutOfRoom:
                return false;
            }
        }
    }

    std::size_t Find(ValueCode code, std::size_t from) const
    {
        switch (code) {
        case ValueCode::Normal:
            return text_.Find(kNormalOpening, from);
        case ValueCode::Spare:
            for (std::size_t at = text_.Find("\\v", from); at != std::string::npos;
                 at = text_.Find("\\v", at + 1)) {
                if (at + 3 < text_.size() && IsDigit(text_.At(at + 2)) && text_.At(at + 3) == '[') {
                    return at;
                }
            }
            return std::string::npos;
        case ValueCode::Self:
            return text_.Find(kSelfOpening, from);
        case ValueCode::CommonSelf:
            return text_.Find(kCommonSelfOpening, from);
        case ValueCode::String:
            return text_.Find(kStringOpening, from);
        case ValueCode::Database:
            break;
        }
        return std::string::npos;
    }

    Outcome ExpandAt(ValueCode code, std::size_t at, std::size_t databaseIndex)
    {
        switch (code) {
        case ValueCode::Normal: {
            const std::size_t last = CloseOf(at, SJIS_TEXT("エラー：\\v[の「]」が見つかりません"));
            const std::int32_t n = Number(at + kNormalOpening.size());
            return ReplaceWithNumber(at, last, kNormalVariableBase + n);
        }
        case ValueCode::Spare: {
            const std::int64_t set = text_.At(at + 2) - '0';
            const std::size_t last = CloseOf(at, SJIS_TEXT("エラー：\\v?の「]」が見つかりません"));
            const std::int32_t n = Number(at + 4);
            return ReplaceWithNumber(at, last, kNormalVariableBase + set * kSpareSetStride + n);
        }
        case ValueCode::Self: {
            const std::size_t last = CloseOf(at, SJIS_TEXT("エラー：\\selfの「]」が見つかりません"));
            const std::int32_t n = Number(at + kSelfOpening.size());
            return ReplaceWithNumber(at, last, kThisEventSelfBase + std::int64_t{mapEventId_} * 10 + n);
        }
        case ValueCode::CommonSelf: {
            const std::int32_t n = Number(at + kCommonSelfOpening.size());
            if (n >= kCommonSelfSlots) {
                return Outcome::LeftAsText;
            }
            const std::size_t last = CloseOf(at, SJIS_TEXT("エラー：\\cselfの「]」が見つかりません"));
            const std::int64_t id = kThisCommonSelfBase + std::int64_t{commonEventId_} * 10 + n;
            if (n < kFirstCommonSelfString) {
                return ReplaceWithNumber(at, last, id);
            }
            return Replace(at, last, source_.GetStringVariable(WrapVariableRef(id)));
        }
        case ValueCode::Database:
            return ExpandDatabaseAt(at, kDatabaseOpenings[databaseIndex]);
        case ValueCode::String: {
            const std::size_t last = CloseOf(at, SJIS_TEXT("エラー：\\sの「]」が見つかりません"));
            const std::int32_t n = Number(at + kStringOpening.size());
            return Replace(at, last, source_.GetStringVariable(WrapVariableRef(kStringVariableBase + n)));
        }
        }
        return Outcome::LeftAsText;
    }

    Outcome ExpandDatabaseAt(std::size_t at, const DatabaseOpening& opening)
    {
        const std::size_t firstColon = Separator(':', at, at + 1, MissingDatabaseColon());
        const std::size_t secondColon = Separator(':', firstColon + 1, firstColon + 1, MissingDatabaseColon());
        const std::size_t last =
            Separator(']', secondColon + 1, secondColon + 1, SJIS_TEXT("エラー：\\?dbの「]」が見つかりません"));
        const std::int64_t type = Number(at + opening.text.size());
        const std::int64_t data = Number(firstColon + 1);
        const std::int64_t item = Number(secondColon + 1);
        const std::int32_t id = WrapVariableRef(opening.base + type * kDatabaseTypeStride +
                                                data * kDatabaseDataStride + item);
        std::string value = source_.GetStringVariable(id);
        if (value == kNotAString) {
            value = std::to_string(source_.GetVariable(id));
        }
        return Replace(at, last, value);
    }

    std::size_t CloseOf(std::size_t at, const std::string& message)
    {
        return Separator(']', at, at + 1, message);
    }

    // FindCodeSeparator over the text from the nearer of the two places on.
    std::size_t Separator(char separator, std::size_t searchFrom, std::size_t fallback, const std::string& message)
    {
        const std::size_t base = std::min(searchFrom, fallback);
        return base + FindCodeSeparator(text_.From(base), separator, searchFrom - base, fallback - base, message,
                                        source_);
    }

    std::int32_t Number(std::size_t at)
    {
        return ReadCodeNumber(text_.From(std::min(at, text_.size())), 0);
    }

    Outcome ReplaceWithNumber(std::size_t at, std::size_t last, std::int64_t id)
    {
        return Replace(at, last, std::to_string(source_.GetVariable(WrapVariableRef(id))));
    }

    // Puts `value` in place of the bytes `at` to `last`, both included.
    Outcome Replace(std::size_t at, std::size_t last, std::string_view value)
    {
        const std::size_t removed = last - at + 1;
        if (text_.size() - removed + value.size() > kMaxExpandedTextBytes) {
            return Outcome::OutOfRoom;
        }
        text_.Replace(at, removed, value);
        lastInsertedBytes_ = value.size();
        --substitutionsLeft_;
        return Outcome::Replaced;
    }

    std::string& result_;
    MessageGapText text_;
    const std::int32_t mapEventId_;
    const std::int32_t commonEventId_;
    MessageTextSource& source_;
    int substitutionsLeft_ = kMaxValueSubstitutions;
    std::size_t lastInsertedBytes_ = 0;
};

}  // namespace

void ExpandValueCodes(std::string& text, std::int32_t mapEventId, std::int32_t commonEventId,
                      MessageTextSource& source)
{
    if (!MayHoldValueCode(text)) {
        return;  // nothing to replace: every search would come back empty
    }
    ValueCodeExpander(text, mapEventId, commonEventId, source).Run();
}
