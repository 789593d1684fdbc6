// How the network fuzz targets and their seed programs lay out an input: a flags byte, four
// piece sizes (the reply arrives in pieces of these sizes, the last repeating), then the bytes
// the peer sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace http_fuzz_input {

inline constexpr std::size_t kHeadSize = 5;

struct Layout {
    std::uint8_t flags = 0;
    std::vector<std::size_t> pieces;
    std::string reply;
};

inline Layout Read(const std::uint8_t* data, std::size_t size)
{
    Layout layout;
    if (size < kHeadSize) {
        return layout;
    }
    layout.flags = data[0];
    for (std::size_t i = 1; i < kHeadSize; ++i) {
        layout.pieces.push_back(data[i] == 0 ? 1 : data[i]);
    }
    layout.reply.assign(reinterpret_cast<const char*>(data) + kHeadSize, size - kHeadSize);
    return layout;
}

inline std::vector<std::uint8_t> Write(std::uint8_t flags, const std::vector<std::uint8_t>& pieces, const std::string& reply)
{
    std::vector<std::uint8_t> bytes{flags};
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.push_back(i < pieces.size() ? pieces[i] : 255);
    }
    bytes.insert(bytes.end(), reply.begin(), reply.end());
    return bytes;
}

}  // namespace http_fuzz_input
