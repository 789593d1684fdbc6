// Byte strings written as lists of byte values, for tests of text that holds control bytes
// and Shift-JIS bytes.
#pragma once

#include <initializer_list>
#include <string>

namespace testing_support {

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

}  // namespace testing_support
