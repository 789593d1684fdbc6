// Descriptions of variable references by range, with the names the system database gives
// variables and the names each database gives its own cells.
#include "engine/data/variable_ref_text.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/system_services.h"

namespace {

// Ranges of the id space.
constexpr std::int32_t kFirstMapEventSelf = 1000000;
constexpr std::int32_t kFirstCommonSelf = 1500000;
constexpr std::int32_t kFirstNormal = 2000000;
// Spare set k (1-9) starts at 2000000 + k * 100000, so spare ids run from here to 2999999 and the
// set is (id - kFirstNormal) / 100000.
constexpr std::int32_t kFirstSpare = 2100000;
constexpr std::int32_t kFirstString = 3000000;
constexpr std::int32_t kFirstRandom = 8000000;
constexpr std::int32_t kFirstSystem = 9000000;
constexpr std::int32_t kFirstEventProperty = 9100000;
constexpr std::int32_t kFirstHeroProperty = 9180000;
// The unresolved this-character property form, 9190000-9199999, which the descriptions name on its
// own rather than by event.
constexpr std::int32_t kFirstThisCharaProperty = 9190000;
constexpr std::int32_t kFirstSystemString = 9900000;
constexpr std::int32_t kUserDatabaseBase = 1000000000;
constexpr std::int32_t kChangeableDatabaseBase = 1100000000;
constexpr std::int32_t kSystemDatabaseBase = 1300000000;
// Each database owns 100000000 ids from its base; ids from 1200000000 to 1299999999 belong to none
// of them.
constexpr std::int32_t kDatabaseSpan = 100000000;

// System database types that name the variables.
constexpr std::int32_t kStringNamesType = 4;
constexpr std::int32_t kSystemStringNamesType = 5;
constexpr std::int32_t kSystemNamesType = 6;
constexpr std::int32_t kNormalNamesType = 14;  // spare set k: 14 + k

// Common self slots below this hold integers; this slot and above hold strings, which picks the
// kind suffix of the long description.
constexpr std::int32_t kFirstCommonSelfString = 5;

// The Short* texts feed DescribeVariableRefShort and the Long* texts DescribeVariableRef; the %d
// and %s in each must match, in count and order, the arguments passed with it to Format.
const char* ShortNotInteger() { return SJIS_TEXT("[%d]★エラー！整数変数ではありません！！").c_str(); }
const char* ShortNotString() { return SJIS_TEXT("[%d]★エラー！文字変数ではありません！！").c_str(); }
const char* ShortThisEventSelf() { return SJIS_TEXT("このEvのｾﾙﾌ変数%d").c_str(); }
const char* ShortEventSelf() { return SJIS_TEXT("Ev%dのｾﾙﾌ%d").c_str(); }
const char* ShortThisCommonSelf() { return SJIS_TEXT("このｺﾓﾝEvｾﾙﾌ%d").c_str(); }
const char* ShortCommonSelf() { return SJIS_TEXT("ｺﾓﾝEv%dｾﾙﾌ%d").c_str(); }
const char* ShortRandom() { return SJIS_TEXT("乱数[0～%d] ").c_str(); }
const char* ShortEventPosition() { return SJIS_TEXT("Ev%dの%s座標%s").c_str(); }
const char* ShortMapCells() { return SJIS_TEXT("(ﾏｯﾌﾟ)").c_str(); }
const char* ShortPrecise() { return SJIS_TEXT("(精密)").c_str(); }
const char* ShortEventHeight() { return SJIS_TEXT("Ev%dの高さ（ピクセル）").c_str(); }
const char* ShortEventTouch() { return SJIS_TEXT("Ev%dとの接触時間(フレーム)").c_str(); }
const char* ShortEventMoving() { return SJIS_TEXT("Ev%dが移動中かどうか").c_str(); }
const char* ShortHeroPosition() { return SJIS_TEXT("主人公の%s座標%s").c_str(); }
const char* ShortHeroHeight() { return SJIS_TEXT("主人公の高さ(ピクセル)").c_str(); }
const char* ShortInvalid() { return SJIS_TEXT("無効").c_str(); }
const char* ShortThisEventPosition() { return SJIS_TEXT("このEvの%s座標%s").c_str(); }
const char* ShortThisEventHeight() { return SJIS_TEXT("このEvの高さ（ピクセル）").c_str(); }
const char* ShortThisEventTouch() { return SJIS_TEXT("このEvと主人公との接触時間(フレーム)").c_str(); }
const char* ShortThisEventMoving() { return SJIS_TEXT("このEvが移動中かどうか？").c_str(); }
const char* ShortUserDb() { return SJIS_TEXT("ﾕｰｻﾞDB(%d,%d,%d)[%s]").c_str(); }
const char* ShortChangeableDb() { return SJIS_TEXT("可変DB(%d,%d,%d)[%s]").c_str(); }
const char* ShortSystemDb() { return SJIS_TEXT("ｼｽﾃﾑDB(%d,%d,%d)[%s]").c_str(); }
// The long description starts from this text and keeps it when the id falls in no range or its
// property has no row.
const char* LongUnnamed() { return SJIS_TEXT("※指定不能・範囲ではありません").c_str(); }
const char* LongLiteral() { return SJIS_TEXT("通常の整数値 %s").c_str(); }
const char* LongLiteralRange() { return SJIS_TEXT("（-999999～999999）").c_str(); }
const char* LongLiteralNoRead() { return SJIS_TEXT("（変数からの読込なし）").c_str(); }
const char* LongThisEventSelf() { return SJIS_TEXT("このEvのｾﾙﾌ変数%dの値").c_str(); }
const char* LongEventSelf() { return SJIS_TEXT("Ev%2dのｾﾙﾌ変数%dの値").c_str(); }
const char* LongThisCommonSelf() { return SJIS_TEXT("このコモンEvのｾﾙﾌ変数%d %s").c_str(); }
const char* LongCommonSelf() { return SJIS_TEXT("コモンEv%dｾﾙﾌ変数%d %s").c_str(); }
const char* LongStringKind() { return SJIS_TEXT("（文字列）").c_str(); }
const char* LongNormal() { return SJIS_TEXT("【通常変数】%2d：[%s]").c_str(); }
const char* LongSpare() { return SJIS_TEXT("【予備変数%d】%2d：[%s]").c_str(); }
const char* LongString() { return SJIS_TEXT("【文字列変数】%2d：[%s]:").c_str(); }
const char* LongRandom() { return SJIS_TEXT("【乱数】0 ～ %d ").c_str(); }
const char* LongSystem() { return SJIS_TEXT("【システム変数】%2d:[%s] の値").c_str(); }
const char* LongEventPosition() { return SJIS_TEXT("イベント%dの%s座標%s").c_str(); }
const char* LongHeroPosition() { return SJIS_TEXT("主人公の%s座標%s").c_str(); }
const char* LongThisCharaPosition() { return SJIS_TEXT("このｷｬﾗの%s座標%s").c_str(); }
const char* LongMapCells() { return SJIS_TEXT("(ﾏｯﾌﾟ座標　1マスを+1にカウント)").c_str(); }
const char* LongPrecise() { return SJIS_TEXT("(精密座標　1マスを+2にカウント)").c_str(); }
const char* LongEventHeight() { return SJIS_TEXT("イベント%dの高さ").c_str(); }
const char* LongHeroHeight() { return SJIS_TEXT("主人公の高さ").c_str(); }
const char* LongThisCharaHeight() { return SJIS_TEXT("このｷｬﾗの高さ").c_str(); }
const char* LongSystemString() { return SJIS_TEXT("【ｼｽﾃﾑ文字列変数】%2d：[%s]:").c_str(); }
const char* LongUserDb() { return SJIS_TEXT("【ﾕｰｻﾞﾃﾞｰﾀﾍﾞ-ｽ変数】タイプ%d:%s\r\nデータ%d:%s 内容%d:%s の値").c_str(); }
const char* LongChangeableDb() { return SJIS_TEXT("【可変ﾃﾞｰﾀﾍﾞｰｽ変数】タイプ%d:%s\r\nデータ%d:%s 内容%d:%s の値").c_str(); }
const char* LongSystemDb() { return SJIS_TEXT("【ｼｽﾃﾑﾃﾞｰﾀﾍﾞｰｽ変数】タイプ%d:%s \nデータ%d:%s 内容%d:%s の値").c_str(); }
const char* LongNumberItem() { return SJIS_TEXT("(変数)").c_str(); }
const char* LongStringItem() { return SJIS_TEXT("(文字)").c_str(); }

// Inclusive at both ends.
bool InRange(std::int32_t id, std::int32_t first, std::int32_t last)
{
    return id >= first && id <= last;
}

// printf into a string of the length the result needs.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    // The length is measured on a copy because vsnprintf consumes a va_list; the original is still
    // needed for the second pass.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A length of 0, or a negative one from an output error, returns the empty string without a
    // second pass.
    if (length > 0) {
        // One extra byte for the terminating null that vsnprintf writes, which the resize after it
        // trims off.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return text;
}

const char* Axis(std::int32_t property)
{
    // Properties 0 and 2 give X, 1 and 3 give Y; the callers add map-cell units for 0-1 and
    // precise units for 2-3.
    return property % 2 == 0 ? "X" : "Y";
}

// A database cell: type, data and item of the id, and the database it lies in.
struct DatabaseCell {
    // Points at one of the three DatabaseNames the caller passed, so it is valid only while they
    // are.
    const DatabaseNames* names = nullptr;
    const char* shortFormat = nullptr;
    const char* longFormat = nullptr;
    std::int32_t type = 0;
    std::int32_t data = 0;
    std::int32_t item = 0;
};

bool FindDatabaseCell(std::int32_t id, const DatabaseNames& user, const DatabaseNames& systemDb,
                      const DatabaseNames& changeable, DatabaseCell& cell)
{
    // base stays 0 only on the false return, so the modulo below never divides by zero.
    std::int32_t base = 0;
    if (InRange(id, kUserDatabaseBase, kUserDatabaseBase + kDatabaseSpan - 1)) {
        // Listing only the first three members resets type, data and item to 0 before they are set
        // below.
        cell = {&user, ShortUserDb(), LongUserDb()};
        base = kUserDatabaseBase;
    } else if (InRange(id, kChangeableDatabaseBase, kChangeableDatabaseBase + kDatabaseSpan - 1)) {
        cell = {&changeable, ShortChangeableDb(), LongChangeableDb()};
        base = kChangeableDatabaseBase;
    } else if (InRange(id, kSystemDatabaseBase, kSystemDatabaseBase + kDatabaseSpan - 1)) {
        cell = {&systemDb, ShortSystemDb(), LongSystemDb()};
        base = kSystemDatabaseBase;
    } else {
        // cell is left untouched for ids outside the three database spans.
        return false;
    }
    // id % base equals id - base here since id < 2 * base; for 1102003405 this gives type 2, data
    // 34, item 5.
    cell.type = (id % base) / 1000000;
    cell.data = (id % 1000000) / 100;
    cell.item = id % 100;
    return true;
}

}  // namespace

std::string DescribeVariableRefShort(std::int32_t id, const DatabaseNames& user,
                                     const DatabaseNames& systemDb, const DatabaseNames& changeable,
                                     std::int32_t wantedKind)
{
    // kWantIntegerRef allows only integer rows and kWantStringRef only string rows; any other
    // wantedKind allows both.
    const bool integerRows = wantedKind != kWantStringRef;
    const bool stringRows = wantedKind != kWantIntegerRef;
    std::string text;
    // The error text is the result when the id falls in no allowed row, e.g. a string wanted for
    // id 2000005; other wanted kinds start empty.
    if (wantedKind == kWantIntegerRef) {
        text = Format(ShortNotInteger(), id);
    } else if (wantedKind == kWantStringRef) {
        text = Format(ShortNotString(), id);
    }
    // A literal id is returned as its number only when integers are allowed; with a string wanted
    // it falls through every row and keeps the error text.
    if (integerRows && id < kFirstMapEventSelf) {
        return Format("%d", id);
    }
    // Both are the last digit of the id: the slot in self-variable rows, the property in property
    // rows.
    const std::int32_t slot = id % 10;
    const std::int32_t property = id % 10;
    DatabaseCell cell;
    // The hundred-thousands digit 1 marks the unresolved this-event form 1100000-1199999;
    // otherwise 1000053 describes event 5, slot 3.
    if (integerRows && InRange(id, kFirstMapEventSelf, kFirstCommonSelf - 1)) {
        text = (id % 1000000) / 100000 == 1 ? Format(ShortThisEventSelf(), slot)
                                            : Format(ShortEventSelf(), (id % 1000000) / 10, slot);
    } else if (InRange(id, kFirstCommonSelf, kFirstNormal - 1)) {
        // 1600002 describes this common event's slot 2; 1500123 describes common event 12, slot 3.
        text = (id % kFirstCommonSelf) / 100000 == 1
                   ? Format(ShortThisCommonSelf(), slot)
                   : Format(ShortCommonSelf(), (id % kFirstCommonSelf) / 10, slot);
    } else if (integerRows && InRange(id, kFirstNormal, kFirstSpare - 1)) {
        const std::int32_t n = id % 100000;
        text = Format("V%d[%s]", n, systemDb.DataName(kNormalNamesType, n).c_str());
    } else if (integerRows && InRange(id, kFirstSpare, kFirstString - 1)) {
        // For 2300007: set 3, number 7, with its name from system database type 17.
        const std::int32_t set = (id - kFirstNormal) / 100000;
        const std::int32_t n = id % 100000;
        text = Format("V%d-%d[%s]", set, n, systemDb.DataName(kNormalNamesType + set, n).c_str());
    } else if (stringRows && InRange(id, kFirstString, kFirstString + 999999)) {
        const std::int32_t n = id % 1000000;
        text = Format("S%d[%s]", n, systemDb.DataName(kStringNamesType, n).c_str());
    } else if (integerRows && InRange(id, kFirstRandom, kFirstRandom + 999999)) {
        // For 8000100 the text shows the range 0 to 100.
        text = Format(ShortRandom(), id % kFirstRandom);
    } else if (integerRows && InRange(id, kFirstSystem, kFirstEventProperty - 1)) {
        const std::int32_t n = id % 1000000;
        // n is at most 99999 here, since the range ends at 9099999.
        text = Format("Sys%d:%s", n, systemDb.DataName(kSystemNamesType, n).c_str());
    } else if (integerRows && InRange(id, kFirstEventProperty, kFirstHeroProperty - 1)) {
        // For 9100123: event 12, property 3, which is Y in precise units.
        const std::int32_t event = (id % kFirstEventProperty) / 10;
        // Properties 7-9 match no branch and leave text as set before the rows: the error text or
        // empty.
        if (property <= 3) {
            text = Format(ShortEventPosition(), event, Axis(property),
                          property <= 1 ? ShortMapCells() : ShortPrecise());
        } else if (property == 4) {
            text = Format(ShortEventHeight(), event);
        } else if (property == 5) {
            text = Format(ShortEventTouch(), event);
        } else if (property == 6) {
            text = Format(ShortEventMoving(), event);
        }
    } else if (integerRows && InRange(id, kFirstHeroProperty, kFirstThisCharaProperty - 1)) {
        // Hero properties stop at 5; 6 is described only for events and the this-character form.
        if (property <= 3) {
            text = Format(ShortHeroPosition(), Axis(property),
                          property <= 1 ? ShortMapCells() : ShortPrecise());
        } else if (property == 4) {
            text = ShortHeroHeight();
        } else if (property == 5) {
            // Property 5 of the hero gets the invalid marker; 6-9 keep the text set before the
            // rows.
            text = ShortInvalid();
        }
    } else if (integerRows && InRange(id, kFirstThisCharaProperty, kFirstThisCharaProperty + 9999)) {
        if (property <= 3) {
            text = Format(ShortThisEventPosition(), Axis(property),
                          property <= 1 ? ShortMapCells() : ShortPrecise());
        } else if (property == 4) {
            text = ShortThisEventHeight();
        } else if (property == 5) {
            text = ShortThisEventTouch();
        } else if (property == 6) {
            text = ShortThisEventMoving();
        }
    } else if (stringRows && InRange(id, kFirstSystemString, kFirstSystemString + 99999)) {
        // For 9900012: system string 12, named from system database type 5.
        const std::int32_t n = id % 100000;
        text = Format("SysS%d[%s]", n, systemDb.DataName(kSystemStringNamesType, n).c_str());
    } else if (FindDatabaseCell(id, user, systemDb, changeable, cell)) {
        text = Format(cell.shortFormat, cell.type, cell.data, cell.item,
                      cell.names->ItemName(cell.type, cell.item).c_str());
    }
    return text;
}

std::string DescribeVariableRef(std::int32_t id, const DatabaseNames& user,
                                const DatabaseNames& systemDb, const DatabaseNames& changeable,
                                bool literal)
{
    // literal forces the literal text even for an id in a reference range, with the no-read note;
    // a plain id below 1000000 gets the range note instead.
    if (id < kFirstMapEventSelf || literal) {
        return Format(LongLiteral(), literal ? LongLiteralNoRead() : LongLiteralRange());
    }
    std::string text = LongUnnamed();
    const std::int32_t slot = id % 10;
    const std::int32_t property = id % 10;
    DatabaseCell cell;
    if (InRange(id, kFirstMapEventSelf, kFirstCommonSelf - 1)) {
        // Same this-event test as the short form: 1100000-1199999 show no event number.
        text = (id % 1000000) / 100000 == 1 ? Format(LongThisEventSelf(), slot)
                                            : Format(LongEventSelf(), (id % 1000000) / 10, slot);
    } else if (InRange(id, kFirstCommonSelf, kFirstNormal - 1)) {
        // Integer slots reuse the literal range note as their suffix.
        const char* kind = slot < kFirstCommonSelfString ? LongLiteralRange() : LongStringKind();
        text = (id % kFirstCommonSelf) / 100000 == 1
                   ? Format(LongThisCommonSelf(), slot, kind)
                   : Format(LongCommonSelf(), (id % kFirstCommonSelf) / 10, slot, kind);
    } else if (InRange(id, kFirstNormal, kFirstSpare - 1)) {
        const std::int32_t n = id % 100000;
        text = Format(LongNormal(), n, systemDb.DataName(kNormalNamesType, n).c_str());
    } else if (InRange(id, kFirstSpare, kFirstString - 1)) {
        const std::int32_t set = (id - kFirstNormal) / 100000;
        const std::int32_t n = id % 100000;
        text = Format(LongSpare(), set, n, systemDb.DataName(kNormalNamesType + set, n).c_str());
    } else if (InRange(id, kFirstString, kFirstString + 999999)) {
        // String variables use the last six digits, so numbers run up to 999999.
        const std::int32_t n = id % 1000000;
        text = Format(LongString(), n, systemDb.DataName(kStringNamesType, n).c_str());
    } else if (InRange(id, kFirstRandom, kFirstRandom + 999999)) {
        text = Format(LongRandom(), id % kFirstRandom);
    } else if (InRange(id, kFirstSystem, kFirstEventProperty - 1)) {
        const std::int32_t n = id % 1000000;
        text = Format(LongSystem(), n, systemDb.DataName(kSystemNamesType, n).c_str());
    } else if (InRange(id, kFirstEventProperty, kFirstHeroProperty - 1)) {
        // Unlike the short form, events have no rows for properties 5 and 6 here, so those keep
        // the starting text.
        const std::int32_t event = (id % kFirstEventProperty) / 10;
        if (property <= 3) {
            text = Format(LongEventPosition(), event, Axis(property),
                          property <= 1 ? LongMapCells() : LongPrecise());
        } else if (property == 4) {
            text = Format(LongEventHeight(), event);
        }
    } else if (InRange(id, kFirstHeroProperty, kFirstThisCharaProperty - 1)) {
        if (property <= 3) {
            text = Format(LongHeroPosition(), Axis(property),
                          property <= 1 ? LongMapCells() : LongPrecise());
        } else if (property == 4) {
            text = LongHeroHeight();
        }
    } else if (InRange(id, kFirstThisCharaProperty, kFirstThisCharaProperty + 9999)) {
        // The this-character ids get their own texts here too, with no touch or moving rows.
        if (property <= 3) {
            text = Format(LongThisCharaPosition(), Axis(property),
                          property <= 1 ? LongMapCells() : LongPrecise());
        } else if (property == 4) {
            text = LongThisCharaHeight();
        }
    } else if (InRange(id, kFirstSystemString, kFirstSystemString + 99999)) {
        const std::int32_t n = id % 100000;
        text = Format(LongSystemString(), n, systemDb.DataName(kSystemStringNamesType, n).c_str());
    } else if (FindDatabaseCell(id, user, systemDb, changeable, cell)) {
        const DatabaseNames& names = *cell.names;
        // Six values go in: the type, data and item numbers, each followed by its name in the
        // cell's database.
        text = Format(cell.longFormat, cell.type, names.TypeName(cell.type).c_str(), cell.data,
                      names.DataName(cell.type, cell.data).c_str(), cell.item,
                      names.ItemName(cell.type, cell.item).c_str());
        // ItemKind 1 appends the number marker and 2 the string marker; any other kind appends
        // nothing.
        const std::int32_t kind = names.ItemKind(cell.type, cell.item);
        if (kind == 1) {
            text += LongNumberItem();
        } else if (kind == 2) {
            text += LongStringItem();
        }
    }
    return text;
}

// Returns false for code 0, every code from 400 to 499 and the ten codes listed below; every other
// code, negative ones included, returns true.
bool IsOrdinaryCommandCode(std::int32_t code)
{
    if (code == 0 || (code >= 400 && code <= 499)) {
        return false;
    }
    switch (code) {
    case 104:
    case 160:
    case 161:
    case 162:
    case 170:
    case 171:
    case 172:
    case 173:
    case 174:
    case 202:
        return false;
    default:
        return true;
    }
}
