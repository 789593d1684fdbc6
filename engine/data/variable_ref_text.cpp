// Descriptions of variable references by range, with the names the system database gives
// variables and the names each database gives its own cells.
#include "engine/data/variable_ref_text.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Ranges of the id space.
constexpr std::int32_t kFirstMapEventSelf = 1000000;
constexpr std::int32_t kFirstCommonSelf = 1500000;
constexpr std::int32_t kFirstNormal = 2000000;
constexpr std::int32_t kFirstSpare = 2100000;
constexpr std::int32_t kFirstString = 3000000;
constexpr std::int32_t kFirstRandom = 8000000;
constexpr std::int32_t kFirstSystem = 9000000;
constexpr std::int32_t kFirstEventProperty = 9100000;
constexpr std::int32_t kFirstHeroProperty = 9180000;
constexpr std::int32_t kFirstThisCharaProperty = 9190000;
constexpr std::int32_t kFirstSystemString = 9900000;
constexpr std::int32_t kUserDatabaseBase = 1000000000;
constexpr std::int32_t kChangeableDatabaseBase = 1100000000;
constexpr std::int32_t kSystemDatabaseBase = 1300000000;
constexpr std::int32_t kDatabaseSpan = 100000000;

// System database types that name the variables.
constexpr std::int32_t kStringNamesType = 4;
constexpr std::int32_t kSystemStringNamesType = 5;
constexpr std::int32_t kSystemNamesType = 6;
constexpr std::int32_t kNormalNamesType = 14;  // spare set k: 14 + k

constexpr std::int32_t kFirstCommonSelfString = 5;

// [%d]★エラー！整数変数ではありません！！
constexpr char kShortNotInteger[] = "[%d]\x81\x9A\x83G\x83\x89\x81[\x81I\x90\xAE\x90\x94\x95\xCF\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I\x81I";
// [%d]★エラー！文字変数ではありません！！
constexpr char kShortNotString[] = "[%d]\x81\x9A\x83G\x83\x89\x81[\x81I\x95\xB6\x8E\x9A\x95\xCF\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I\x81I";
// このEvのｾﾙﾌ変数%d
constexpr char kShortThisEventSelf[] = "\x82\xB1\x82\xCC" "Ev\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d";
// Ev%dのｾﾙﾌ%d
constexpr char kShortEventSelf[] = "Ev%d\x82\xCC\xBE\xD9\xCC%d";
// このｺﾓﾝEvｾﾙﾌ%d
constexpr char kShortThisCommonSelf[] = "\x82\xB1\x82\xCC\xBA\xD3\xDD" "Ev\xBE\xD9\xCC%d";
// ｺﾓﾝEv%dｾﾙﾌ%d
constexpr char kShortCommonSelf[] = "\xBA\xD3\xDD" "Ev%d\xBE\xD9\xCC%d";
// 乱数[0～%d] 
constexpr char kShortRandom[] = "\x97\x90\x90\x94[0\x81`%d] ";
// Ev%dの%s座標%s
constexpr char kShortEventPosition[] = "Ev%d\x82\xCC%s\x8D\xC0\x95W%s";
// (ﾏｯﾌﾟ)
constexpr char kShortMapCells[] = "(\xCF\xAF\xCC\xDF)";
// (精密)
constexpr char kShortPrecise[] = "(\x90\xB8\x96\xA7)";
// Ev%dの高さ（ピクセル）
constexpr char kShortEventHeight[] = "Ev%d\x82\xCC\x8D\x82\x82\xB3\x81i\x83s\x83N\x83Z\x83\x8B\x81j";
// Ev%dとの接触時間(フレーム)
constexpr char kShortEventTouch[] = "Ev%d\x82\xC6\x82\xCC\x90\xDA\x90G\x8E\x9E\x8A\xD4(\x83t\x83\x8C\x81[\x83\x80)";
// Ev%dが移動中かどうか
constexpr char kShortEventMoving[] = "Ev%d\x82\xAA\x88\xDA\x93\xAE\x92\x86\x82\xA9\x82\xC7\x82\xA4\x82\xA9";
// 主人公の%s座標%s
constexpr char kShortHeroPosition[] = "\x8E\xE5\x90l\x8C\xF6\x82\xCC%s\x8D\xC0\x95W%s";
// 主人公の高さ(ピクセル)
constexpr char kShortHeroHeight[] = "\x8E\xE5\x90l\x8C\xF6\x82\xCC\x8D\x82\x82\xB3(\x83s\x83N\x83Z\x83\x8B)";
// 無効
constexpr char kShortInvalid[] = "\x96\xB3\x8C\xF8";
// このEvの%s座標%s
constexpr char kShortThisEventPosition[] = "\x82\xB1\x82\xCC" "Ev\x82\xCC%s\x8D\xC0\x95W%s";
// このEvの高さ（ピクセル）
constexpr char kShortThisEventHeight[] = "\x82\xB1\x82\xCC" "Ev\x82\xCC\x8D\x82\x82\xB3\x81i\x83s\x83N\x83Z\x83\x8B\x81j";
// このEvと主人公との接触時間(フレーム)
constexpr char kShortThisEventTouch[] = "\x82\xB1\x82\xCC" "Ev\x82\xC6\x8E\xE5\x90l\x8C\xF6\x82\xC6\x82\xCC\x90\xDA\x90G\x8E\x9E\x8A\xD4(\x83t\x83\x8C\x81[\x83\x80)";
// このEvが移動中かどうか？
constexpr char kShortThisEventMoving[] = "\x82\xB1\x82\xCC" "Ev\x82\xAA\x88\xDA\x93\xAE\x92\x86\x82\xA9\x82\xC7\x82\xA4\x82\xA9\x81H";
// ﾕｰｻﾞDB(%d,%d,%d)[%s]
constexpr char kShortUserDb[] = "\xD5\xB0\xBB\xDE" "DB(%d,%d,%d)[%s]";
// 可変DB(%d,%d,%d)[%s]
constexpr char kShortChangeableDb[] = "\x89\xC2\x95\xCF" "DB(%d,%d,%d)[%s]";
// ｼｽﾃﾑDB(%d,%d,%d)[%s]
constexpr char kShortSystemDb[] = "\xBC\xBD\xC3\xD1" "DB(%d,%d,%d)[%s]";
// ※指定不能・範囲ではありません
constexpr char kLongUnnamed[] = "\x81\xA6\x8Ew\x92\xE8\x95s\x94\\\x81" "E\x94\xCD\x88\xCD\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// 通常の整数値 %s
constexpr char kLongLiteral[] = "\x92\xCA\x8F\xED\x82\xCC\x90\xAE\x90\x94\x92l %s";
// （-999999～999999）
constexpr char kLongLiteralRange[] = "\x81i-999999\x81`999999\x81j";
// （変数からの読込なし）
constexpr char kLongLiteralNoRead[] = "\x81i\x95\xCF\x90\x94\x82\xA9\x82\xE7\x82\xCC\x93\xC7\x8D\x9E\x82\xC8\x82\xB5\x81j";
// このEvのｾﾙﾌ変数%dの値
constexpr char kLongThisEventSelf[] = "\x82\xB1\x82\xCC" "Ev\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d\x82\xCC\x92l";
// Ev%2dのｾﾙﾌ変数%dの値
constexpr char kLongEventSelf[] = "Ev%2d\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d\x82\xCC\x92l";
// このコモンEvのｾﾙﾌ変数%d %s
constexpr char kLongThisCommonSelf[] = "\x82\xB1\x82\xCC\x83R\x83\x82\x83\x93" "Ev\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d %s";
// コモンEv%dｾﾙﾌ変数%d %s
constexpr char kLongCommonSelf[] = "\x83R\x83\x82\x83\x93" "Ev%d\xBE\xD9\xCC\x95\xCF\x90\x94%d %s";
// （文字列）
constexpr char kLongStringKind[] = "\x81i\x95\xB6\x8E\x9A\x97\xF1\x81j";
// 【通常変数】%2d：[%s]
constexpr char kLongNormal[] = "\x81y\x92\xCA\x8F\xED\x95\xCF\x90\x94\x81z%2d\x81" "F[%s]";
// 【予備変数%d】%2d：[%s]
constexpr char kLongSpare[] = "\x81y\x97\\\x94\xF5\x95\xCF\x90\x94%d\x81z%2d\x81" "F[%s]";
// 【文字列変数】%2d：[%s]:
constexpr char kLongString[] = "\x81y\x95\xB6\x8E\x9A\x97\xF1\x95\xCF\x90\x94\x81z%2d\x81" "F[%s]:";
// 【乱数】0 ～ %d 
constexpr char kLongRandom[] = "\x81y\x97\x90\x90\x94\x81z0 \x81` %d ";
// 【システム変数】%2d:[%s] の値
constexpr char kLongSystem[] = "\x81y\x83V\x83X\x83" "e\x83\x80\x95\xCF\x90\x94\x81z%2d:[%s] \x82\xCC\x92l";
// イベント%dの%s座標%s
constexpr char kLongEventPosition[] = "\x83" "C\x83x\x83\x93\x83g%d\x82\xCC%s\x8D\xC0\x95W%s";
// 主人公の%s座標%s
constexpr char kLongHeroPosition[] = "\x8E\xE5\x90l\x8C\xF6\x82\xCC%s\x8D\xC0\x95W%s";
// このｷｬﾗの%s座標%s
constexpr char kLongThisCharaPosition[] = "\x82\xB1\x82\xCC\xB7\xAC\xD7\x82\xCC%s\x8D\xC0\x95W%s";
// (ﾏｯﾌﾟ座標　1マスを+1にカウント)
constexpr char kLongMapCells[] = "(\xCF\xAF\xCC\xDF\x8D\xC0\x95W\x81@1\x83}\x83X\x82\xF0+1\x82\xC9\x83J\x83" "E\x83\x93\x83g)";
// (精密座標　1マスを+2にカウント)
constexpr char kLongPrecise[] = "(\x90\xB8\x96\xA7\x8D\xC0\x95W\x81@1\x83}\x83X\x82\xF0+2\x82\xC9\x83J\x83" "E\x83\x93\x83g)";
// イベント%dの高さ
constexpr char kLongEventHeight[] = "\x83" "C\x83x\x83\x93\x83g%d\x82\xCC\x8D\x82\x82\xB3";
// 主人公の高さ
constexpr char kLongHeroHeight[] = "\x8E\xE5\x90l\x8C\xF6\x82\xCC\x8D\x82\x82\xB3";
// このｷｬﾗの高さ
constexpr char kLongThisCharaHeight[] = "\x82\xB1\x82\xCC\xB7\xAC\xD7\x82\xCC\x8D\x82\x82\xB3";
// 【ｼｽﾃﾑ文字列変数】%2d：[%s]:
constexpr char kLongSystemString[] = "\x81y\xBC\xBD\xC3\xD1\x95\xB6\x8E\x9A\x97\xF1\x95\xCF\x90\x94\x81z%2d\x81" "F[%s]:";
// 【ﾕｰｻﾞﾃﾞｰﾀﾍﾞ-ｽ変数】タイプ%d:%s\r\nデータ%d:%s 内容%d:%s の値
constexpr char kLongUserDb[] = "\x81y\xD5\xB0\xBB\xDE\xC3\xDE\xB0\xC0\xCD\xDE-\xBD\x95\xCF\x90\x94\x81z\x83^\x83" "C\x83v%d:%s\r\n\x83" "f\x81[\x83^%d:%s \x93\xE0\x97" "e%d:%s \x82\xCC\x92l";
// 【可変ﾃﾞｰﾀﾍﾞｰｽ変数】タイプ%d:%s\r\nデータ%d:%s 内容%d:%s の値
constexpr char kLongChangeableDb[] = "\x81y\x89\xC2\x95\xCF\xC3\xDE\xB0\xC0\xCD\xDE\xB0\xBD\x95\xCF\x90\x94\x81z\x83^\x83" "C\x83v%d:%s\r\n\x83" "f\x81[\x83^%d:%s \x93\xE0\x97" "e%d:%s \x82\xCC\x92l";
// 【ｼｽﾃﾑﾃﾞｰﾀﾍﾞｰｽ変数】タイプ%d:%s \nデータ%d:%s 内容%d:%s の値
constexpr char kLongSystemDb[] = "\x81y\xBC\xBD\xC3\xD1\xC3\xDE\xB0\xC0\xCD\xDE\xB0\xBD\x95\xCF\x90\x94\x81z\x83^\x83" "C\x83v%d:%s \n\x83" "f\x81[\x83^%d:%s \x93\xE0\x97" "e%d:%s \x82\xCC\x92l";
// (変数)
constexpr char kLongNumberItem[] = "(\x95\xCF\x90\x94)";
// (文字)
constexpr char kLongStringItem[] = "(\x95\xB6\x8E\x9A)";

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
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return text;
}

const char* Axis(std::int32_t property)
{
    return property % 2 == 0 ? "X" : "Y";
}

// A database cell: type, data and item of the id, and the database it lies in.
struct DatabaseCell {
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
    std::int32_t base = 0;
    if (InRange(id, kUserDatabaseBase, kUserDatabaseBase + kDatabaseSpan - 1)) {
        cell = {&user, kShortUserDb, kLongUserDb};
        base = kUserDatabaseBase;
    } else if (InRange(id, kChangeableDatabaseBase, kChangeableDatabaseBase + kDatabaseSpan - 1)) {
        cell = {&changeable, kShortChangeableDb, kLongChangeableDb};
        base = kChangeableDatabaseBase;
    } else if (InRange(id, kSystemDatabaseBase, kSystemDatabaseBase + kDatabaseSpan - 1)) {
        cell = {&systemDb, kShortSystemDb, kLongSystemDb};
        base = kSystemDatabaseBase;
    } else {
        return false;
    }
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
    const bool integerRows = wantedKind != kWantStringRef;
    const bool stringRows = wantedKind != kWantIntegerRef;
    std::string text;
    if (wantedKind == kWantIntegerRef) {
        text = Format(kShortNotInteger, id);
    } else if (wantedKind == kWantStringRef) {
        text = Format(kShortNotString, id);
    }
    if (integerRows && id < kFirstMapEventSelf) {
        return Format("%d", id);
    }
    const std::int32_t slot = id % 10;
    const std::int32_t property = id % 10;
    DatabaseCell cell;
    if (integerRows && InRange(id, kFirstMapEventSelf, kFirstCommonSelf - 1)) {
        text = (id % 1000000) / 100000 == 1 ? Format(kShortThisEventSelf, slot)
                                            : Format(kShortEventSelf, (id % 1000000) / 10, slot);
    } else if (InRange(id, kFirstCommonSelf, kFirstNormal - 1)) {
        text = (id % kFirstCommonSelf) / 100000 == 1
                   ? Format(kShortThisCommonSelf, slot)
                   : Format(kShortCommonSelf, (id % kFirstCommonSelf) / 10, slot);
    } else if (integerRows && InRange(id, kFirstNormal, kFirstSpare - 1)) {
        const std::int32_t n = id % 100000;
        text = Format("V%d[%s]", n, systemDb.DataName(kNormalNamesType, n).c_str());
    } else if (integerRows && InRange(id, kFirstSpare, kFirstString - 1)) {
        const std::int32_t set = (id - kFirstNormal) / 100000;
        const std::int32_t n = id % 100000;
        text = Format("V%d-%d[%s]", set, n, systemDb.DataName(kNormalNamesType + set, n).c_str());
    } else if (stringRows && InRange(id, kFirstString, kFirstString + 999999)) {
        const std::int32_t n = id % 1000000;
        text = Format("S%d[%s]", n, systemDb.DataName(kStringNamesType, n).c_str());
    } else if (integerRows && InRange(id, kFirstRandom, kFirstRandom + 999999)) {
        text = Format(kShortRandom, id % kFirstRandom);
    } else if (integerRows && InRange(id, kFirstSystem, kFirstEventProperty - 1)) {
        const std::int32_t n = id % 1000000;
        text = Format("Sys%d:%s", n, systemDb.DataName(kSystemNamesType, n).c_str());
    } else if (integerRows && InRange(id, kFirstEventProperty, kFirstHeroProperty - 1)) {
        const std::int32_t event = (id % kFirstEventProperty) / 10;
        if (property <= 3) {
            text = Format(kShortEventPosition, event, Axis(property),
                          property <= 1 ? kShortMapCells : kShortPrecise);
        } else if (property == 4) {
            text = Format(kShortEventHeight, event);
        } else if (property == 5) {
            text = Format(kShortEventTouch, event);
        } else if (property == 6) {
            text = Format(kShortEventMoving, event);
        }
    } else if (integerRows && InRange(id, kFirstHeroProperty, kFirstThisCharaProperty - 1)) {
        if (property <= 3) {
            text = Format(kShortHeroPosition, Axis(property),
                          property <= 1 ? kShortMapCells : kShortPrecise);
        } else if (property == 4) {
            text = kShortHeroHeight;
        } else if (property == 5) {
            text = kShortInvalid;
        }
    } else if (integerRows && InRange(id, kFirstThisCharaProperty, kFirstThisCharaProperty + 9999)) {
        if (property <= 3) {
            text = Format(kShortThisEventPosition, Axis(property),
                          property <= 1 ? kShortMapCells : kShortPrecise);
        } else if (property == 4) {
            text = kShortThisEventHeight;
        } else if (property == 5) {
            text = kShortThisEventTouch;
        } else if (property == 6) {
            text = kShortThisEventMoving;
        }
    } else if (stringRows && InRange(id, kFirstSystemString, kFirstSystemString + 99999)) {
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
    if (id < kFirstMapEventSelf || literal) {
        return Format(kLongLiteral, literal ? kLongLiteralNoRead : kLongLiteralRange);
    }
    std::string text = kLongUnnamed;
    const std::int32_t slot = id % 10;
    const std::int32_t property = id % 10;
    DatabaseCell cell;
    if (InRange(id, kFirstMapEventSelf, kFirstCommonSelf - 1)) {
        text = (id % 1000000) / 100000 == 1 ? Format(kLongThisEventSelf, slot)
                                            : Format(kLongEventSelf, (id % 1000000) / 10, slot);
    } else if (InRange(id, kFirstCommonSelf, kFirstNormal - 1)) {
        const char* kind = slot < kFirstCommonSelfString ? kLongLiteralRange : kLongStringKind;
        text = (id % kFirstCommonSelf) / 100000 == 1
                   ? Format(kLongThisCommonSelf, slot, kind)
                   : Format(kLongCommonSelf, (id % kFirstCommonSelf) / 10, slot, kind);
    } else if (InRange(id, kFirstNormal, kFirstSpare - 1)) {
        const std::int32_t n = id % 100000;
        text = Format(kLongNormal, n, systemDb.DataName(kNormalNamesType, n).c_str());
    } else if (InRange(id, kFirstSpare, kFirstString - 1)) {
        const std::int32_t set = (id - kFirstNormal) / 100000;
        const std::int32_t n = id % 100000;
        text = Format(kLongSpare, set, n, systemDb.DataName(kNormalNamesType + set, n).c_str());
    } else if (InRange(id, kFirstString, kFirstString + 999999)) {
        const std::int32_t n = id % 1000000;
        text = Format(kLongString, n, systemDb.DataName(kStringNamesType, n).c_str());
    } else if (InRange(id, kFirstRandom, kFirstRandom + 999999)) {
        text = Format(kLongRandom, id % kFirstRandom);
    } else if (InRange(id, kFirstSystem, kFirstEventProperty - 1)) {
        const std::int32_t n = id % 1000000;
        text = Format(kLongSystem, n, systemDb.DataName(kSystemNamesType, n).c_str());
    } else if (InRange(id, kFirstEventProperty, kFirstHeroProperty - 1)) {
        const std::int32_t event = (id % kFirstEventProperty) / 10;
        if (property <= 3) {
            text = Format(kLongEventPosition, event, Axis(property),
                          property <= 1 ? kLongMapCells : kLongPrecise);
        } else if (property == 4) {
            text = Format(kLongEventHeight, event);
        }
    } else if (InRange(id, kFirstHeroProperty, kFirstThisCharaProperty - 1)) {
        if (property <= 3) {
            text = Format(kLongHeroPosition, Axis(property),
                          property <= 1 ? kLongMapCells : kLongPrecise);
        } else if (property == 4) {
            text = kLongHeroHeight;
        }
    } else if (InRange(id, kFirstThisCharaProperty, kFirstThisCharaProperty + 9999)) {
        if (property <= 3) {
            text = Format(kLongThisCharaPosition, Axis(property),
                          property <= 1 ? kLongMapCells : kLongPrecise);
        } else if (property == 4) {
            text = kLongThisCharaHeight;
        }
    } else if (InRange(id, kFirstSystemString, kFirstSystemString + 99999)) {
        const std::int32_t n = id % 100000;
        text = Format(kLongSystemString, n, systemDb.DataName(kSystemStringNamesType, n).c_str());
    } else if (FindDatabaseCell(id, user, systemDb, changeable, cell)) {
        const DatabaseNames& names = *cell.names;
        text = Format(cell.longFormat, cell.type, names.TypeName(cell.type).c_str(), cell.data,
                      names.DataName(cell.type, cell.data).c_str(), cell.item,
                      names.ItemName(cell.type, cell.item).c_str());
        const std::int32_t kind = names.ItemKind(cell.type, cell.item);
        if (kind == 1) {
            text += kLongNumberItem;
        } else if (kind == 2) {
            text += kLongStringItem;
        }
    }
    return text;
}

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
