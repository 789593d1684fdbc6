// The id space of variable references: the signed 32-bit ids by which event commands, text
// codes, common-event conditions and the database command name a value. Decodes an id into
// its range and parts, and rewrites the "this event" forms for a running interpreter.
#pragma once

#include <cstdint>

using VariableRef = std::int32_t;

enum class VariableRange {
    kLiteral,             // below 1000000: the id itself
    kMapEventSelf,        // 1000000-1499999: event a, slot b (of the current map)
    kCommonSelf,          // 1500000-1999999: common event a, slot b (0-4 integers, 5-9 strings)
    kVariable,            // 2000000-2999999: set a (0 normal, 1-9 spare), number b
    kStringVariable,      // 3000000-3999999: number a
    kRandom,              // 8000000-8999999: 0 to a
    kSystemVariable,      // 9000000-9099999: number a
    kMapEventProperty,    // 9100000-9179999: event a, property b
    kHeroProperty,        // 9180000-9189999: property b
    kSystemString,        // 9900000-9999999: number a
    kUserDatabase,        // 1000000000-1099999999: type a, data b, item c
    kChangeableDatabase,  // 1100000000-1199999999
    kSystemDatabase,      // 1300000000-1399999999
    kNothing,             // every other id, the unresolved "this character" form included
};

struct DecodedVariableRef {
    VariableRange range = VariableRange::kNothing;
    std::int32_t a = 0, b = 0, c = 0;
};

// Which range `id` falls in and its parts (see VariableRange).
DecodedVariableRef DecodeVariableRef(VariableRef id);

// Rewrites the this-event (1100000), this-common-event (1600000) and this-character (9190000)
// forms of an integer reference for an interpreter running map event `mapEventId` and common
// event `commonEventId` (-1 for none). With no common event, the this-common-event form becomes
// normal variable 300 + slot.
VariableRef ResolveIntegerRef(VariableRef id, std::int32_t mapEventId, std::int32_t commonEventId);

// The same for a string reference: only the this-common-event form, even for common event -1.
VariableRef ResolveStringRef(VariableRef id, std::int32_t commonEventId);
