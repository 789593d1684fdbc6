// Human-readable descriptions of VariableRef ids, naming variables and database cells by the
// names the databases keep, and the test that tells ordinary event-command codes. These serve
// the editing side: a game run calls none of them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/database_names.h"

// The kinds DescribeVariableRefShort may be asked for; any other value accepts either.
inline constexpr std::int32_t kWantIntegerRef = 0;
inline constexpr std::int32_t kWantStringRef = 1;

// A short description ("V3[name]", "S2[name]", "Ev5のｾﾙﾌ1", "ﾕｰｻﾞDB(1,2,3)[item]" ...). A
// reference of the other kind than the one wanted gives the error text naming the id; a
// literal below 1000000 gives its number. Shift-JIS.
std::string DescribeVariableRefShort(std::int32_t id, const DatabaseNames& user,
                                     const DatabaseNames& systemDb, const DatabaseNames& changeable,
                                     std::int32_t wantedKind);

// A long description ("【通常変数】 3：[name]", database cells with type, data and item names
// and their kind ...). With `literal` set, or for an id below 1000000, the text describes a
// plain number. An id that names nothing gives "※指定不能・範囲ではありません". Shift-JIS.
std::string DescribeVariableRef(std::int32_t id, const DatabaseNames& user,
                                const DatabaseNames& systemDb, const DatabaseNames& changeable,
                                bool literal);

// False for the codes that continue or close another command (0, 400 to 499) and for the
// commands 104, 160 to 162, 170 to 174 and 202; true for every other code.
bool IsOrdinaryCommandCode(std::int32_t code);
