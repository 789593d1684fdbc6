// Descriptions of variable references and the ordinary-command test.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/data/variable_ref_text.h"
#include "platform/text/sjis_text.h"

namespace {

// Names from small maps, "×NoData" (and kind -1) where a map lacks them.
class FakeDatabaseNames : public DatabaseNames {
public:
    // Keyed by type, or by the (type, data) and (type, item) pairs; the fixture fills only the
    // entries the cases quote.
    std::map<std::int32_t, std::string> typeNames;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> dataNames;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> itemNames;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> itemKinds;

    std::string TypeName(std::int32_t type) const override
    {
        auto found = typeNames.find(type);
        return found == typeNames.end() ? NoData() : found->second;
    }
    std::string DataName(std::int32_t type, std::int32_t data) const override
    {
        auto found = dataNames.find({type, data});
        return found == dataNames.end() ? NoData() : found->second;
    }
    std::string ItemName(std::int32_t type, std::int32_t item) const override
    {
        auto found = itemNames.find({type, item});
        return found == itemNames.end() ? NoData() : found->second;
    }
    std::int32_t ItemKind(std::int32_t type, std::int32_t item) const override
    {
        auto found = itemKinds.find({type, item});
        return found == itemKinds.end() ? -1 : found->second;
    }

private:
    // Built in the same SJIS form the descriptions return, so the comparisons match byte for byte.
    static std::string NoData() { return platform::SjisLiteral("×NoData"); }
};

class VariableRefTextTest : public ::testing::Test {
protected:
    // The system names cover the plain-id ranges: type 14 names plain variables (V3[HP]), type 17
    // spare set 3 (2300007), type 4 string variables, type 6 system variables and type 5 system
    // strings.
    VariableRefTextTest()
    {
        system.dataNames[{14, 3}] = "HP";
        system.dataNames[{17, 7}] = "spare7";
        system.dataNames[{4, 2}] = platform::SjisLiteral("名前");
        system.dataNames[{6, 5}] = "sys5";
        system.dataNames[{5, 3}] = "key";
        user.typeNames[1] = "Items";
        user.dataNames[{1, 2}] = "Potion";
        user.itemNames[{1, 3}] = "Price";
        user.itemKinds[{1, 3}] = 1;
        changeable.typeNames[2] = "Flags";
        changeable.itemNames[{2, 3}] = "Seen";
        system.typeNames[12] = "Colours";
        system.dataNames[{12, 0}] = "White";
        system.itemNames[{12, 2}] = "Blue";
        system.itemKinds[{12, 2}] = 2;
    }

    std::string Short(std::int32_t id, std::int32_t kind)
    {
        // Converted to UTF-8 so the expected texts can be written as plain literals.
        return platform::SjisToUtf8ForDisplay(DescribeVariableRefShort(id, user, system, changeable, kind));
    }
    std::string Long(std::int32_t id, bool literal = false)
    {
        return platform::SjisToUtf8ForDisplay(DescribeVariableRef(id, user, system, changeable, literal));
    }

    FakeDatabaseNames user;
    FakeDatabaseNames system;
    FakeDatabaseNames changeable;
};

struct ShortCase {
    std::int32_t id;
    std::int32_t kind;
    const char* text;  // UTF-8
};

TEST_F(VariableRefTextTest, ShortDescriptions)
{
    // Kind 1 refuses integer ids and kind 0 refuses string ids, each with an error text, while
    // kind 2 accepts both; some ids, including those in no range, describe as empty.
    const ShortCase cases[] = {
        {5, 0, "5"},
        {-7, 2, "-7"},
        {5, 1, "[5]★エラー！文字変数ではありません！！"},
        {3000001, 0, "[3000001]★エラー！整数変数ではありません！！"},
        {2000003, 1, "[2000003]★エラー！文字変数ではありません！！"},
        {9180005, 2, "無効"},
        {1000123, 0, "Ev12のｾﾙﾌ3"},
        {1100005, 2, "このEvのｾﾙﾌ変数5"},
        {1100005, 1, "[1100005]★エラー！文字変数ではありません！！"},
        {1500042, 1, "ｺﾓﾝEv4ｾﾙﾌ2"},
        {1600003, 0, "このｺﾓﾝEvｾﾙﾌ3"},
        {2000003, 0, "V3[HP]"},
        {2000004, 2, "V4[×NoData]"},
        {2300007, 0, "V3-7[spare7]"},
        {3000002, 1, "S2[名前]"},
        {8000009, 0, "乱数[0～9] "},
        {9000005, 2, "Sys5:sys5"},
        {9100120, 0, "Ev12のX座標(ﾏｯﾌﾟ)"},
        {9100123, 0, "Ev12のY座標(精密)"},
        {9100124, 0, "Ev12の高さ（ピクセル）"},
        {9100125, 0, "Ev12との接触時間(フレーム)"},
        {9100126, 0, "Ev12が移動中かどうか"},
        {9100127, 2, ""},
        {9100127, 0, "[9100127]★エラー！整数変数ではありません！！"},
        {9180001, 0, "主人公のY座標(ﾏｯﾌﾟ)"},
        {9180002, 0, "主人公のX座標(精密)"},
        {9180004, 0, "主人公の高さ(ピクセル)"},
        {9180006, 2, ""},
        {9190003, 0, "このEvのY座標(精密)"},
        {9190004, 0, "このEvの高さ（ピクセル）"},
        {9190005, 0, "このEvと主人公との接触時間(フレーム)"},
        {9190006, 0, "このEvが移動中かどうか？"},
        {9900003, 1, "SysS3[key]"},
        {9900003, 0, "[9900003]★エラー！整数変数ではありません！！"},
        {1001000203, 0, "ﾕｰｻﾞDB(1,2,3)[Price]"},
        {1102000503, 1, "可変DB(2,5,3)[Seen]"},
        {1312000002, 2, "ｼｽﾃﾑDB(12,0,2)[Blue]"},
        {4000000, 2, ""},
        {1200000000, 2, ""},
    };
    for (const ShortCase& c : cases) {
        EXPECT_EQ(Short(c.id, c.kind), c.text) << c.id << " kind " << c.kind;
    }
}

struct LongCase {
    std::int32_t id;
    bool literal;
    const char* text;  // UTF-8
};

TEST_F(VariableRefTextTest, LongDescriptions)
{
    // With literal true a variable id is shown as a plain number; 1000013 shows event 1 padded to
    // two characters.
    const LongCase cases[] = {
        {5, false, "通常の整数値 （-999999～999999）"},
        {-5, false, "通常の整数値 （-999999～999999）"},
        {2000001, true, "通常の整数値 （変数からの読込なし）"},
        {1000123, false, "Ev12のｾﾙﾌ変数3の値"},
        {1000013, false, "Ev 1のｾﾙﾌ変数3の値"},
        {1100005, false, "このEvのｾﾙﾌ変数5の値"},
        {1600003, false, "このコモンEvのｾﾙﾌ変数3 （-999999～999999）"},
        {1500047, false, "コモンEv4ｾﾙﾌ変数7 （文字列）"},
        {2000003, false, "【通常変数】 3：[HP]"},
        {2300007, false, "【予備変数3】 7：[spare7]"},
        {3000002, false, "【文字列変数】 2：[名前]:"},
        {8000009, false, "【乱数】0 ～ 9 "},
        {9000005, false, "【システム変数】 5:[sys5] の値"},
        {9100123, false, "イベント12のY座標(精密座標　1マスを+2にカウント)"},
        {9100124, false, "イベント12の高さ"},
        {9100125, false, "※指定不能・範囲ではありません"},
        {9180000, false, "主人公のX座標(ﾏｯﾌﾟ座標　1マスを+1にカウント)"},
        {9180004, false, "主人公の高さ"},
        {9190001, false, "このｷｬﾗのY座標(ﾏｯﾌﾟ座標　1マスを+1にカウント)"},
        {9190004, false, "このｷｬﾗの高さ"},
        {9900003, false, "【ｼｽﾃﾑ文字列変数】 3：[key]:"},
        {1001000203, false, "【ﾕｰｻﾞﾃﾞｰﾀﾍﾞ-ｽ変数】タイプ1:Items\r\nデータ2:Potion 内容3:Price の値(変数)"},
        {1102000503, false, "【可変ﾃﾞｰﾀﾍﾞｰｽ変数】タイプ2:Flags\r\nデータ5:×NoData 内容3:Seen の値"},
        {1312000002, false, "【ｼｽﾃﾑﾃﾞｰﾀﾍﾞｰｽ変数】タイプ12:Colours \nデータ0:White 内容2:Blue の値(文字)"},
        {4000000, false, "※指定不能・範囲ではありません"},
        {1200000000, false, "※指定不能・範囲ではありません"},
        {2147483647, false, "※指定不能・範囲ではありません"},
    };
    for (const LongCase& c : cases) {
        EXPECT_EQ(Long(c.id, c.literal), c.text) << c.id;
    }
}

TEST_F(VariableRefTextTest, LongNamesAreNotCut)
{
    // A 3000-character name must come back whole in the long description.
    const std::string name(3000, 'n');
    system.dataNames[{14, 3}] = name;
    EXPECT_EQ(DescribeVariableRef(2000003, user, system, changeable, false),
              platform::SjisLiteral("【通常変数】 3：[") + name + "]");
}

TEST(IsOrdinaryCommandCodeTest, ClassifiesCodes)
{
    // Codes that are not ordinary; the second list holds their neighbours, so each run such as 160
    // to 162 or 170 to 174 is checked at both ends.
    for (std::int32_t code : {0, 104, 160, 161, 162, 170, 171, 172, 173, 174, 202, 400, 401, 499}) {
        EXPECT_FALSE(IsOrdinaryCommandCode(code)) << code;
    }
    for (std::int32_t code : {-1, 101, 103, 105, 121, 159, 163, 169, 175, 201, 203, 399, 500}) {
        EXPECT_TRUE(IsOrdinaryCommandCode(code)) << code;
    }
}

}  // namespace
