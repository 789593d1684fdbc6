// The fast scans of message text against plain forms: the search for a code's opening, the
// in-place backslash escape and the gap text bounded by its largest size, on random texts
// dense in backslashes and long enough for the sixteen-byte steps and their ends.
#include "engine/data/message_code_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "engine/data/message_display_codes.h"
#include "engine/data/message_gap_text.h"
#include "engine/data/message_text.h"

namespace {

// Each character is picked uniformly from the alphabet, so a character repeated in it is picked
// more often.
std::string RandomText(std::mt19937& random, std::size_t length, std::string_view alphabet)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
}

TEST(FindCodeOpening, AgreesWithAPlainSearch)
{
    std::mt19937 random(5);
    const std::string_view patterns[] = {"\\", "\\v", "\\v[", "\\c[", "\\cself[", "\\cdb[", "\\sp[", "]["};
    for (int round = 0; round < 300; ++round) {
        // Three of the 15 alphabet characters are backslashes, so about one character in five is a
        // backslash and openings overlap often.
        const std::string text = RandomText(random, random() % 90, "\\\\\\vc[]selfdbp1");
        for (std::string_view pattern : patterns) {
            // Start positions run up to size + 1, so starts at and past the end are checked
            // against find's npos.
            for (std::size_t from = 0; from <= text.size() + 1; ++from) {
                ASSERT_EQ(FindCodeOpening(text, pattern, from), std::string_view(text).find(pattern, from))
                    << "'" << text << "' " << pattern << " from " << from;
            }
        }
    }
}

TEST(FindCodeOpening, AgreesWithAPlainSearchOnLongTextsWhereTheFirstByteIsRare)
{
    std::mt19937 random(6);
    const std::string_view patterns[] = {"\\v[", "\\c[", "\\cself[", "\\sp["};
    for (int round = 0; round < 200; ++round) {
        // The texts are 100 to 499 bytes long with at most three codes inserted. Most sixteen-byte
        // blocks then hold no match, and the scan must step over them.
        std::string text = RandomText(random, 100 + random() % 400, "abcdefghijklmnopqrstuvwxyz[]0123");
        for (int codes = random() % 4; codes > 0; --codes) {
            text.insert(random() % (text.size() + 1), patterns[random() % 4]);
        }
        for (std::string_view pattern : patterns) {
            // Random strides of 1 to 7 keep the number of starts small on these longer texts.
            for (std::size_t from = 0; from <= text.size() + 1; from += 1 + random() % 7) {
                ASSERT_EQ(FindCodeOpening(text, pattern, from), std::string_view(text).find(pattern, from))
                    << "'" << text << "' " << pattern << " from " << from;
            }
        }
    }
}

TEST(MayHoldValueCode, IsFalseOnlyWhenNoValueCodeOpeningOccurs)
{
    // Every value code begins with one of these; a text holding none of them has no value code.
    const std::string_view beginnings[] = {"\\v", "\\s", "\\u", "\\cs", "\\cd"};
    const auto plainly = [&](std::string_view text) {
        for (std::string_view beginning : beginnings) {
            if (text.find(beginning) != std::string_view::npos) {
                return true;
            }
        }
        return false;
    };
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomText(random, random() % 70, "\\\\c[]1vsudx");
        ASSERT_EQ(MayHoldValueCode(text), plainly(text)) << "'" << text << "'";
    }
    // A long run of backslashes ends in a \c that is followed by neither s nor d, so the text
    // holds no value opening.
    EXPECT_FALSE(MayHoldValueCode(std::string(100000, '\\').append("c[1]")));
    // The only opening sits at the very end, after a long stretch with no backslash.
    EXPECT_TRUE(MayHoldValueCode(std::string(100000, 'x').append("\\cd")));
}

// The escape as a plain copy, left to right.
std::string EscapedPlainly(const std::string& text)
{
    // Pairs are taken left to right, so three backslashes become one escaped pair followed by a
    // lone backslash.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += kCodedTextEscape;
            out += kCodeBackslash;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(EscapeBackslashPairs, AgreesWithAPlainCopy)
{
    std::mt19937 random(9);
    for (int round = 0; round < 3000; ++round) {
        // Long runs of backslashes of either parity, and blocks with none.
        const std::string_view alphabet = round % 3 == 0 ? "\\" : round % 3 == 1 ? "\\\\\\a" : "\\ab";
        std::string text = RandomText(random, random() % 80, alphabet);
        const std::string expected = EscapedPlainly(text);
        EscapeBackslashPairs(text);
        ASSERT_EQ(text, expected) << round;
    }
}

TEST(MessageGapText, BoundedTextMatchesAPlainStringAsItGrows)
{
    std::mt19937 random(13);
    for (std::size_t largest : {std::size_t{40}, std::size_t{300}}) {
        std::string plain = "\\s[0]";
        MessageGapText gap(plain, largest);
        for (int step = 0; step < 200; ++step) {
            const std::size_t at = random() % (plain.size() + 1);
            // Up to two bytes are removed, never more than remain after the edit point.
            const std::size_t removed = at < plain.size() ? random() % std::min<std::size_t>(3, plain.size() - at + 1) : 0;
            const std::string value = RandomText(random, random() % 9, "\\s[0]x");
            plain.replace(at, removed, value);
            gap.Replace(at, removed, value);
            ASSERT_EQ(gap.size(), plain.size());
            // Size and first match are checked after every edit, so a gap left in the wrong place
            // shows up at once.
            ASSERT_EQ(gap.Find("\\s[", 0), plain.find("\\s["));
        }
        EXPECT_EQ(gap.Take(), plain);
    }
}

}  // namespace
