// The headless play-through of the demo by the built program, in pieces other tests of the built
// program can use: the input script that plays the demo (from the demo writer's own cells), its
// named moments, the launch of the program headless on a virtual clock with the script, frame
// dumps and the map report, and the map report read back.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tools/lib/demo_game_writer.h"

namespace testing_support {

// The moments of the play-through (main-loop passes, as the input script counts frames).
struct DemoPlayMoments {
    static constexpr int kChoice = 100;       // the greeting's message and its choice are up
    static constexpr int kAnswer = 120;       // the first answer's message is up
    static constexpr int kLampOn = 170;       // the frame counter's second round: the lamp's other page
    static constexpr int kGreetingDone = 150; // the greeting is over, the hero free on its start cell
    static constexpr int kInHall = 330;       // through the field's door, in the hall
    static constexpr int kSignQuestion = 390; // over the sign: its question is up
    static constexpr int kPictureNear = 440;  // the hall's moving picture at its start, whole
    static constexpr int kNameGreeting = 450; // the sign greets the typed name
    static constexpr int kPictureFar = 520;   // the moving picture at its far end, faded to 64
    static constexpr int kBeforeSave = 560;   // walking on towards the save point
    static constexpr int kSaved = 569;        // over the save point: the pass that saves slot 1
    static constexpr int kSaveFlash = 570;    // the save's white flash
    static constexpr int kSavedMessage = 590; // the flash gone, "セーブしました。" up
    static constexpr int kTitleKey = 670;     // F12: back to the title, whose new cycle loads slot 1
    static constexpr int kEnd = 720;          // the load done and the hall shown again
};

// The script: Z through the greeting and its first answer, the arrows to the field's door, Right
// held into the hall until the sign asks, Z, `name` typed and Enter, Z twice for the greeting,
// Right held until the save point saves, Z twice for its message, then F12. `name` is printable
// ASCII; names of one length give runs of the same moments.
inline std::string DemoPlayScript(const std::string& name = "Aoi")
{
    std::string script;
    const auto press = [&script](int frame, const std::string& key, int hold) {
        script += "frame " + std::to_string(frame) + " key down " + key + "\n";
        script += "frame " + std::to_string(frame + hold) + " key up " + key + "\n";
    };
    for (int frame : {110, 130, 160, 200, 220}) {
        press(frame, "z", 2);
    }
    const int toTheDoor = toolkit::kDemoStartX - toolkit::kDemoFieldDoorX - 1;
    for (int i = 0; i < toTheDoor; ++i) {
        press(250 + 15 * i, "left", 3);
    }
    // Held: the hero walks until the sign's question holds it.
    press(340, "right", 40);
    press(400, "z", 2);
    script += "frame 430 text " + name + "\\n\n";
    press(460, "z", 2);
    press(480, "z", 2);
    // Held again, past the sign to the save point, whose message holds the hero.
    press(500, "right", 100);
    press(620, "z", 2);
    press(640, "z", 2);
    press(DemoPlayMoments::kTitleKey, "f12", 3);
    return script;
}

// What the map report says at the end of a run.
struct MapReport {
    int map = -1;
    std::int64_t scrollX = 0, scrollY = 0;
    int heroX = 0, heroY = 0;
    std::int64_t preciseX = 0, preciseY = 0;
    std::map<int, std::int64_t> variables;  // normal variables 0 to 10
};

inline std::optional<MapReport> ParseMapReport(const std::string& errors)
{
    MapReport report;
    std::smatch m;
    if (!std::regex_search(errors, m, std::regex("map report: map (-?[0-9]+), scroll (-?[0-9]+) (-?[0-9]+),"))) {
        return std::nullopt;
    }
    report.map = std::stoi(m[1]);
    report.scrollX = std::stoll(m[2]);
    report.scrollY = std::stoll(m[3]);
    if (!std::regex_search(errors, m,
                           std::regex("map report: hero: cell (-?[0-9]+) (-?[0-9]+), precise (-?[0-9]+) (-?[0-9]+),"))) {
        return std::nullopt;
    }
    report.heroX = std::stoi(m[1]);
    report.heroY = std::stoi(m[2]);
    report.preciseX = std::stoll(m[3]);
    report.preciseY = std::stoll(m[4]);
    if (!std::regex_search(errors, m,
                           std::regex("map report: variables 0-6: (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) "
                                      "(-?[0-9]+) (-?[0-9]+) (-?[0-9]+)"))) {
        return std::nullopt;
    }
    for (int i = 0; i <= 6; ++i) {
        report.variables[i] = std::stoll(m[i + 1]);
    }
    if (!std::regex_search(errors, m,
                           std::regex("map report: variables 7-10: (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)"))) {
        return std::nullopt;
    }
    for (int i = 7; i <= 10; ++i) {
        report.variables[i] = std::stoll(m[i - 6]);
    }
    return report;
}

// The built program started headless in `game` on a virtual clock with the memory sound device,
// playing `script`, ending after `passes`, writing the frames of `dumps` ("N,M,...") into
// `frames` and the map report on its standard error into `errors`.
inline ChildLaunch HeadlessPlayLaunch(const std::filesystem::path& game, const std::filesystem::path& runtime,
                                      const std::filesystem::path& errors, const std::filesystem::path& script,
                                      int passes, const std::filesystem::path& frames, const std::string& dumps)
{
    std::filesystem::create_directories(frames);
    ChildLaunch launch = ProgramLaunch(game, runtime, errors);
    launch.set.push_back({"KELVARIN_VIDEO", "headless"});
    launch.set.push_back({"KELVARIN_AUDIO", "memory"});
    launch.set.push_back({"KELVARIN_VIRTUAL_CLOCK", "1"});
    launch.set.push_back({"KELVARIN_REPORT_MAP", "1"});
    launch.set.push_back({"KELVARIN_INPUT_SCRIPT", script.string()});
    launch.set.push_back({"KELVARIN_END_AFTER_FRAMES", std::to_string(passes)});
    launch.set.push_back({"KELVARIN_DUMP_FRAMES", frames.string() + ":" + dumps});
    return launch;
}

// Waits for a child of a play-through (a few minutes at most under a sanitizer); its wait status.
inline std::optional<int> WaitForPlay(ChildProcess& child)
{
    std::optional<int> status;
    for (int minute = 0; minute < 8 && !status.has_value(); ++minute) {
        status = child.WaitFor(kLongestChildWait);
    }
    return status;
}

}  // namespace testing_support
