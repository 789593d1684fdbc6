// The headless play-through of the demo by the built program, in pieces other tests of the built
// program can use: the input script that plays the demo (from the demo writer's own cells), its
// named moments, the launch of the program headless on a virtual clock with the script, frame
// dumps and the map report, and the map report read back.
#pragma once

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

// The hero's throws of the play-through: a drag with the left button held, by (dx, dy) window
// pixels, then the release; the hero flies against the drag. Each ends where the demo's maps
// make such a throw end (tools/lib/demo_game_writer.h): from the field's start cell to the
// field's door, from the hall's arrival cell past the sign, over the hall's wall from where the
// hero comes to rest after the sign, and from where it lands beyond the wall to the save point.
struct DemoThrow {
    int dx = 0, dy = 0;
};
inline constexpr DemoThrow kThrowToTheFieldDoor{250, 75};
inline constexpr DemoThrow kThrowToTheSign{-150, 75};
inline constexpr DemoThrow kThrowOverTheWall{-60, 200};
inline constexpr DemoThrow kThrowToTheSavePoint{-80, 40};
// Where a drag starts in the window: room for every throw's drag on both sides.
inline constexpr int kDragStartX = 320;
inline constexpr int kDragStartY = 120;
// The drag's moves: each takes a pass, so the button is held over several passes (the launch's
// full charge needs four).
inline constexpr int kDragMoves = 8;

// The moments of the play-through (main-loop passes, as the input script counts frames).
struct DemoPlayMoments {
    static constexpr int kChoice = 100;       // the greeting's message and its choice are up
    static constexpr int kAnswer = 120;       // the first answer's message is up
    static constexpr int kGreetingDone = 150; // the greeting is over, the hero free on its start cell
    static constexpr int kDoorThrow = 153;    // the drag that throws the hero to the field's door
    static constexpr int kLampOn = 170;       // the frame counter's second round: the lamp's other page
    static constexpr int kInHall = 200;       // through the field's door, resting on the hall's arrival cell
    static constexpr int kSignThrow = 230;    // the throw past the sign, which holds the hero in flight
    static constexpr int kSignQuestion = 310; // its question is up (and, since the hall was entered, the
    static constexpr int kPictureNear = 310;  // hall's moving picture is back at its start, whole)
    static constexpr int kNameGreeting = 360; // the sign greets the typed name
    static constexpr int kPictureFar = 380;   // the moving picture at its far end, faded to 64
    static constexpr int kWallThrow = 440;    // the hero, flown on and come to rest, thrown over the wall
    static constexpr int kBeforeSave = 640;   // come to rest beyond the wall
    static constexpr int kSaveThrow = 648;    // the throw to the save point, which holds the hero
    static constexpr int kSaved = 668;        // the pass that saves slot 1
    static constexpr int kSaveFlash = 670;    // the save's white flash
    static constexpr int kSavedMessage = 720; // the flash gone, "セーブしました。" up
    static constexpr int kTitleKey = 760;     // F12: back to the title, whose new cycle loads slot 1
    static constexpr int kEnd = 810;          // the load done and the hall shown again
};

// The input script's lines of a throw whose drag starts on pass `frame`.
inline std::string DemoThrowLines(int frame, DemoThrow t)
{
    std::string lines = "frame " + std::to_string(frame) + " mouse move " + std::to_string(kDragStartX) + " " +
                        std::to_string(kDragStartY) + "\n";
    lines += "frame " + std::to_string(frame + 1) + " mouse buttons 1\n";
    for (int i = 1; i <= kDragMoves; ++i) {
        lines += "frame " + std::to_string(frame + 1 + i) + " mouse move " +
                 std::to_string(kDragStartX + t.dx * i / kDragMoves) + " " +
                 std::to_string(kDragStartY + t.dy * i / kDragMoves) + "\n";
    }
    lines += "frame " + std::to_string(frame + 3 + kDragMoves) + " mouse buttons 0\n";
    return lines;
}

// The script: Z through the greeting's choice and its first answer; the throw to the field's
// door; in the hall the throw past the sign, whose question holds the hero in flight: Z, `name`
// typed and Enter, Z for the greeting, and the hero flies on; the throw over the wall, then the
// one to the save point, which saves; Z for its message, then F12. `name` is printable ASCII;
// names of one length give runs of the same moments.
inline std::string DemoPlayScript(const std::string& name = "Aoi")
{
    using M = DemoPlayMoments;
    std::string script;
    const auto press = [&script](int frame, const std::string& key, int hold) {
        script += "frame " + std::to_string(frame) + " key down " + key + "\n";
        script += "frame " + std::to_string(frame + hold) + " key up " + key + "\n";
    };
    press(110, "z", 2);
    press(130, "z", 2);
    script += DemoThrowLines(M::kDoorThrow, kThrowToTheFieldDoor);
    script += DemoThrowLines(M::kSignThrow, kThrowToTheSign);
    press(330, "z", 2);
    script += "frame 345 text " + name + "\\n\n";
    press(380, "z", 2);
    script += DemoThrowLines(M::kWallThrow, kThrowOverTheWall);
    script += DemoThrowLines(M::kSaveThrow, kThrowToTheSavePoint);
    press(740, "z", 2);
    press(M::kTitleKey, "f12", 3);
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

}  // namespace testing_support
