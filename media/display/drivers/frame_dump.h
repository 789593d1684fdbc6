// The KELVARIN_DUMP_FRAMES test switch of the headless output: "FOLDER:N,M,..." writes the frame
// presented in each of the main-loop passes N, M, ... (counted from 1 as the input script counts
// them) into FOLDER as "frame-N.bmp", so a test of the built program can look at what a player
// would have seen. The file holds the presented pixels byte for byte: a 32-bit frame as a 32-bit
// BMP, a 16-bit one as a 16-bit BMP with its 5:6:5 or 5:5:5 masks, rows bottom-up.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct HeadlessFrame;

struct FrameDumpRequest {
    std::string folder;
    std::set<std::int64_t> passes;
};

struct FrameDumpParse {
    bool ok = false;
    FrameDumpRequest request;
    std::string error;
};

// The most passes one switch names.
constexpr std::size_t kFrameDumpMostPasses = 1000;

// Reads the switch's text: a folder, a colon, then pass numbers (1 to 1e9) separated by commas.
FrameDumpParse ParseFrameDumpRequest(std::string_view text);

// The BMP file of a frame (empty for a frame that is empty or neither 16 nor 32 bits).
std::vector<std::uint8_t> EncodeFrameBmp(const HeadlessFrame& frame);

// The file name a pass's frame is written to inside the folder.
std::string FrameDumpFileName(std::int64_t pass);
