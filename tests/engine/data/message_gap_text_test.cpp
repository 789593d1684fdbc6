/*
 * Runs MessageGapText and a std::string side by side through the same random edits, with the
 * string as the expected answer. A fixed seed makes every run take the same 200 rounds of 60
 * steps. Each step does one of four things: replaces a range in both, compares a suffix view,
 * checks bounded and unbounded finds, or compares every byte.
 */
#include "engine/data/message_gap_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The gap text against a plain string under the same random edits: every find (with and without
// a limit, across the gap or not), every byte, every view and the final text agree.
TEST(MessageGapText, RandomEditsMatchAPlainString)
{
    std::mt19937 random(21);
    const std::string alphabet = "\\s[0]ab";
    for (int round = 0; round < 200; ++round) {
        std::string plain;
        for (int i = 0; i < static_cast<int>(random() % 40); ++i) plain += alphabet[random() % alphabet.size()];
        MessageGapText gap(plain);
        for (int step = 0; step < 60; ++step) {
            ASSERT_EQ(gap.size(), plain.size());
            // at ranges over 0 to size inclusive, so edits and views at the very end are exercised
            // too.
            const std::size_t at = random() % (plain.size() + 1);
            switch (random() % 4) {
            case 0: {
                // The removed count keeps at + removed within the text; at the end only an
                // insertion is possible.
                const std::size_t removed = at < plain.size() ? random() % (plain.size() - at + 1) : 0;
                std::string value;
                for (int i = 0; i < static_cast<int>(random() % 12); ++i) value += alphabet[random() % alphabet.size()];
                plain.replace(at, removed, value);
                gap.Replace(at, removed, value);
                break;
            }
            case 1:
                ASSERT_EQ(gap.From(at), std::string_view(plain).substr(at));
                break;
            case 2:
                for (const char* pattern : {"\\s[", "s", "0]a", "\\s[0]"}) {
                    const std::size_t limit = at + random() % 20;
                    const std::size_t from = random() % (plain.size() + 2);
                    // A limit beyond the text is clipped to its size. The bounded find must then
                    // report only matches that end before the limit, and npos when from lies past
                    // that clipped view.
                    const std::string_view within = std::string_view(plain).substr(0, std::min(limit, plain.size()));
                    const std::size_t expected = from > within.size() ? std::string::npos : within.find(pattern, from);
                    ASSERT_EQ(gap.Find(pattern, from, limit), expected) << pattern << " from " << from;
                    ASSERT_EQ(gap.Find(pattern, from), from > plain.size() ? std::string::npos : plain.find(pattern, from));
                }
                break;
            default:
                for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(gap.At(i), plain[i]);
                break;
            }
        }
        EXPECT_EQ(gap.Take(), plain);
    }
}

}  // namespace
