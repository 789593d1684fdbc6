// Decoding variable references.
#include "engine/data/variable_ref.h"

DecodedVariableRef DecodeVariableRef(VariableRef id)
{
    // r starts as kNothing with all parts 0, so an id that no branch takes, such as 5000000 or
    // 9190000, returns that.
    DecodedVariableRef r;
    if (id < 1000000) {
        // Negative ids land here too; the parts stay 0 and the caller uses the id itself.
        r.range = VariableRange::kLiteral;
    } else if (id < 1500000) {
        // The whole block from 1000000 acts as map-event self variables by its last five
        // digits, so an unresolved this-event id still reaches a slot.
        r = {VariableRange::kMapEventSelf, (id % 100000) / 10, id % 10, 0};
    } else if (id < 2000000) {
        r = {VariableRange::kCommonSelf, (id % 100000) / 10, id % 10, 0};
    } else if (id < 3000000) {
        // For example 2300007 gives set 3, number 7; 2000042 gives set 0, number 42.
        r = {VariableRange::kVariable, (id - 2000000) / 100000, id % 100000, 0};
    } else if (id < 4000000) {
        r = {VariableRange::kStringVariable, id % 1000000, 0, 0};
    } else if (id >= 8000000 && id < 9000000) {
        r = {VariableRange::kRandom, id % 8000000, 0, 0};
    } else if (id >= 9000000 && id < 9100000) {
        r = {VariableRange::kSystemVariable, id % 1000000, 0, 0};
    } else if (id >= 9100000 && id < 9180000) {
        r = {VariableRange::kMapEventProperty, (id % 9100000) / 10, id % 10, 0};
    } else if (id >= 9180000 && id < 9190000) {
        r = {VariableRange::kHeroProperty, 0, id % 10, 0};
    } else if (id >= 9900000 && id < 10000000) {
        r = {VariableRange::kSystemString, id % 100000, 0, 0};
    } else if (id >= 1000000000 && id < 1100000000) {
        // For example 1002003405 gives type 2, data 34, item 5; the other two database ranges
        // split the same way.
        r = {VariableRange::kUserDatabase, (id % 1000000000) / 1000000, (id % 1000000) / 100, id % 100};
    } else if (id >= 1100000000 && id < 1200000000) {
        r = {VariableRange::kChangeableDatabase, (id % 1100000000) / 1000000, (id % 1000000) / 100, id % 100};
    } else if (id >= 1300000000 && id < 1400000000) {
        r = {VariableRange::kSystemDatabase, (id % 1300000000) / 1000000, (id % 1000000) / 100, id % 100};
    }
    return r;
}

VariableRef ResolveIntegerRef(VariableRef id, std::int32_t mapEventId, std::int32_t commonEventId)
{
    // The arithmetic is done in 64 bits and kept in range: ids from a script are untrusted.
    if (id >= 1100000 && id <= 1199999) {
        // For example map event 7 and id 1100003 give 1000073, which decodes as event 7, slot 3.
        id = static_cast<VariableRef>(static_cast<std::int64_t>(mapEventId) * 10 + id % 10 + 1000000);
    }
    if (id >= 1600000 && id <= 1699999) {
        // For example common event 12 and id 1600002 give 1500122; with -1 the same id gives
        // 2000302.
        id = commonEventId == -1
                 ? 2000300 + id % 10
                 : static_cast<VariableRef>(static_cast<std::int64_t>(commonEventId) * 10 + id % 10 + 1500000);
    }
    if (id >= 9190000 && id <= 9199999) {
        // For example map event 4 and id 9190001 give 9100041, event 4 property 1.
        id = static_cast<VariableRef>(static_cast<std::int64_t>(mapEventId) * 10 + id % 10 + 9100000);
    }
    return id;
}

VariableRef ResolveStringRef(VariableRef id, std::int32_t commonEventId)
{
    // There is no -1 case as in ResolveIntegerRef: common event -1 with id 1600002 gives 1499992.
    if (id >= 1600000 && id <= 1699999) {
        id = static_cast<VariableRef>(static_cast<std::int64_t>(commonEventId) * 10 + id % 10 + 1500000);
    }
    return id;
}
