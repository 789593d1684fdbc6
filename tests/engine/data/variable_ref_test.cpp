/*
 * Checks DecodeVariableRef's split of a 32-bit id into a range and up to three parts at each
 * range's edges, and the interpreter's rewriting of the this-event and this-common forms into
 * plain ids. Ids below 1000000, negatives included, are literals, and ids in the gaps between
 * ranges decode to kNothing. A worked case: 1002000503 is user database type 2, data 5, item 3.
 */
#include "engine/data/variable_ref.h"

#include <gtest/gtest.h>

namespace {

TEST(VariableRef, EachRangeDecodesItsParts)
{
    using R = VariableRange;
    struct Case {
        VariableRef id;
        R range;
        int a, b, c;
    };
    // First, last or typical ids of each range, with neighbours such as 9179999 and 9180004
    // marking where one range ends and the next begins.
    const Case cases[] = {
        {-2147483647 - 1, R::kLiteral, 0, 0, 0},
        {999999, R::kLiteral, 0, 0, 0},
        {1000000, R::kMapEventSelf, 0, 0, 0},
        {1012345, R::kMapEventSelf, 1234, 5, 0},
        {1199999, R::kMapEventSelf, 9999, 9, 0},
        {1499999, R::kMapEventSelf, 9999, 9, 0},
        {1500027, R::kCommonSelf, 2, 7, 0},
        {1699999, R::kCommonSelf, 9999, 9, 0},
        {2000050, R::kVariable, 0, 50, 0},
        {2099999, R::kVariable, 0, 99999, 0},
        {2100000, R::kVariable, 1, 0, 0},
        {2999999, R::kVariable, 9, 99999, 0},
        {3000000, R::kStringVariable, 0, 0, 0},
        {3999999, R::kStringVariable, 999999, 0, 0},
        {4000000, R::kNothing, 0, 0, 0},
        {7999999, R::kNothing, 0, 0, 0},
        {8000009, R::kRandom, 9, 0, 0},
        {9000092, R::kSystemVariable, 92, 0, 0},
        {9099999, R::kSystemVariable, 99999, 0, 0},
        {9100000, R::kMapEventProperty, 0, 0, 0},
        {9179999, R::kMapEventProperty, 7999, 9, 0},
        {9180004, R::kHeroProperty, 0, 4, 0},
        {9190000, R::kNothing, 0, 0, 0},
        {9899999, R::kNothing, 0, 0, 0},
        {9900006, R::kSystemString, 6, 0, 0},
        {10000000, R::kNothing, 0, 0, 0},
        {999999999, R::kNothing, 0, 0, 0},
        {1002000503, R::kUserDatabase, 2, 5, 3},
        {1099999999, R::kUserDatabase, 99, 9999, 99},
        {1102000503, R::kChangeableDatabase, 2, 5, 3},
        {1200000000, R::kNothing, 0, 0, 0},
        {1312345678, R::kSystemDatabase, 12, 3456, 78},
        {1400000000, R::kNothing, 0, 0, 0},
        {2147483647, R::kNothing, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DecodedVariableRef r = DecodeVariableRef(c.id);
        EXPECT_EQ(r.range, c.range) << c.id;
        // Parts are compared only for ranges that carry them.
        if (r.range != R::kLiteral && r.range != R::kNothing) {
            EXPECT_EQ(r.a, c.a) << c.id;
            EXPECT_EQ(r.b, c.b) << c.id;
            EXPECT_EQ(r.c, c.c) << c.id;
        }
    }
}

TEST(VariableRef, InterpreterResolvesItsOwnForms)
{
    struct Case {
        VariableRef id;
        int event, common;
        VariableRef integer, text;
    };
    // With event 12, 1100003 becomes 1000123, event 12's slot 3; with event -1 the same arithmetic
    // gives 999993, below the first range.
    const Case cases[] = {
        {1100003, 12, 4, 1000123, 1100003},
        {1100003, -1, 4, 999993, 1100003},       // no map event: a literal, refused as a target
        {1600007, 12, 4, 1500047, 1500047},
        {1600007, 12, -1, 2000307, 1499997},    // strings keep the -1 arithmetic
        {9190002, 12, 4, 9100122, 9190002},
        {9190002, -1, 4, 9099992, 9190002},     // reads as system variable 99992
        {2000001, 12, 4, 2000001, 2000001},
    };
    // Each id is resolved twice: as an integer target with both indexes, and as a string target
    // with the common index only.
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveIntegerRef(c.id, c.event, c.common), c.integer) << c.id;
        EXPECT_EQ(ResolveStringRef(c.id, c.common), c.text) << c.id;
    }
}

}  // namespace
