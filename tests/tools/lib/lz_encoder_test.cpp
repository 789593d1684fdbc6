/*
 * Round-trips inputs through the archive LZ encoder and the library's decoder under each parse and
 * under a shallow search, and checks how small real source text and a long zero run pack.
 */
#include "tools/lib/lz_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "media/core/lz_codec.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Decodes into a buffer one byte longer than the input and filled with 0xCD, so a decoder that
// produces extra bytes shows up as a length mismatch; a negative result leaves an empty vector.
std::vector<unsigned char> RoundTrip(const std::vector<unsigned char>& input, const LzEncodeOptions& options = {})
{
    const auto packed = CompressArchiveData(input.data(), input.size(), options);
    EXPECT_TRUE(packed.has_value());
    std::vector<unsigned char> out(input.size() + 1, 0xCD);
    const std::int64_t n = DecompressArchiveData(packed->data(), packed->size(), out.data(), out.size());
    EXPECT_EQ(n, static_cast<std::int64_t>(input.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

std::vector<unsigned char> RandomBytes(std::size_t size, unsigned alphabet, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes) {
        b = static_cast<unsigned char>(random() % alphabet);
    }
    return bytes;
}

TEST(LzEncoder, RoundTripsOfShapedInputs)
{
    std::vector<std::vector<unsigned char>> inputs = {
        {},
        Bytes("a"),
        Bytes("abcd"),
        std::vector<unsigned char>(100000, 0x00),
        std::vector<unsigned char>(20000, 0x10),  // a run of the byte most likely to be the escape
        RandomBytes(50000, 256, 1),               // incompressible: every byte value occurs
        RandomBytes(50000, 4, 2),                 // small alphabet: many short matches
    };
    // Long repeats at distances needing one, two and three bytes.
    std::vector<unsigned char> far = RandomBytes(300000, 256, 3);
    std::copy(far.begin(), far.begin() + 9000, far.begin() + 100);
    std::copy(far.begin() + 1000, far.begin() + 5000, far.begin() + 70000);
    std::copy(far.begin() + 2000, far.begin() + 12000, far.begin() + 290000);
    inputs.push_back(far);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (LzParse parse : {LzParse::Greedy, LzParse::Lazy, LzParse::Optimal}) {
            LzEncodeOptions options;
            options.parse = parse;
            EXPECT_EQ(RoundTrip(inputs[i], options), inputs[i]) << "parse " << static_cast<int>(parse) << ", input " << i;
        }
        // A chain depth of 1 and a nice length of 8 give the least match searching, a path apart
        // from the default settings.
        LzEncodeOptions shallow;
        shallow.chainDepth = 1;
        shallow.niceLength = 8;
        EXPECT_EQ(RoundTrip(inputs[i], shallow), inputs[i]) << "shallow, input " << i;
    }
}

TEST(LzEncoder, RoundTripsOfOurOwnSourcesAndPacksThem)
{
    std::vector<unsigned char> sources;
    // Four parent steps from tests/tools/lib/lz_encoder_test.cpp lead to the folder that holds
    // both tests and media.
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "media" / "core")) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            sources.insert(sources.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // Keeps an empty or missing folder from letting the round trip pass trivially.
    ASSERT_GT(sources.size(), 10000u);
    EXPECT_EQ(RoundTrip(sources), sources);
    const auto packed = CompressArchiveData(sources.data(), sources.size());
    // Integer form of packed/sources < 0.4: 100000 source bytes would have to pack below 40000.
    EXPECT_LT(packed->size() * 10, sources.size() * 4) << "source text packs below 40% of its size";
    LzEncodeOptions lazy;
    lazy.parse = LzParse::Lazy;
    const auto lazyPacked = CompressArchiveData(sources.data(), sources.size(), lazy);
    // The default options must do no worse than the lazy parse on the same input.
    EXPECT_LE(packed->size(), lazyPacked->size()) << "the optimal parse is never worse here";
}

TEST(LzEncoder, RunsBecomeFewCodes)
{
    const std::vector<unsigned char> zeros(100000, 0);
    const auto packed = CompressArchiveData(zeros.data(), zeros.size());
    // 100000 zero bytes must come out as fewer than 100 bytes.
    EXPECT_LT(packed->size(), 100u);
}

}  // namespace
