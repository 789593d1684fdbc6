/*
 * Tests how ChooseDrivers picks the window, display, sound and network drivers from each service's
 * setting and its KELVARIN_ variable. The fixture clears the three variables and the settings
 * before each case and puts the variables back afterwards, so neither the caller's environment nor
 * an earlier case reaches a choice. The cases cover the defaults with nothing set, the variable
 * winning over the setting, an empty variable counting as unset, and unknown names falling back to
 * the null, headless or refuse driver with one log line each.
 */
#include "media/library/driver_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The destructor restores kVariables[i] from saved_[i], so this order and the order of saved_ must
// stay the same.
const char* const kVariables[] = {"KELVARIN_VIDEO", "KELVARIN_AUDIO", "KELVARIN_NETWORK"};

// Clears the three variables and the settings, and puts the variables back afterwards.
class DriverChoiceTest : public ::testing::Test {
protected:
    DriverChoiceTest()
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // A variable that was unset is kept as nullopt, so the destructor unsets it again
            // rather than setting it to some value.
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        // The settings are cleared as well, since a setting left by another test would change the
        // defaults checked below.
        ClearSettings();
    }
    ~DriverChoiceTest() override
    {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i].has_value()) {
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
        // Cleared again so that a setting made inside a case does not reach later tests in the
        // same process.
        ClearSettings();
    }
    static void ClearSettings()
    {
        for (DriverService service : {DriverService::Video, DriverService::Audio, DriverService::Network}) {
            // A null name clears the setting for that service.
            SetDriverSetting(service, nullptr);
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DriverChoiceTest, WithNothingSetEachServiceGetsItsDefault)
{
    const DriverChoice choice = ChooseDrivers();
    // The default for each service is the first name in its DriverNames list; the STREQ checks
    // below also fix what those first names are.
    EXPECT_EQ(choice.services.window->name, DriverNames(DriverService::Video).front());
    // The machine's window and display are the program's default.
    EXPECT_STREQ(choice.services.display->name, "sdl");
    EXPECT_EQ(choice.services.sound->name, DriverNames(DriverService::Audio).front());
    EXPECT_EQ(choice.services.network->name, DriverNames(DriverService::Network).front());
    EXPECT_STREQ(choice.services.window->name, "sdl");
    EXPECT_STREQ(choice.services.sound->name, "sdl");
    EXPECT_STREQ(choice.services.network->name, "sockets");
    // Nothing unknown was asked for, so nothing is logged.
    EXPECT_TRUE(choice.logLines.empty());
}

TEST_F(DriverChoiceTest, TheEnvironmentOverridesTheSettingAndUnknownNamesRunHeadless)
{
    // Each row sets the audio setting and KELVARIN_AUDIO, then gives the sound driver expected and
    // whether one log line is expected.
    struct Case {
        const char* setting;      // null: none
        const char* environment;  // null: unset
        const char* chosen;
        bool logged;
    } cases[] = {
        {"memory", nullptr, "memory", false},
        {"memory", "null", "null", false},      // the environment wins
        {nullptr, "memory", "memory", false},
        {"memory", "", "memory", false},        // an empty variable counts as unset
        {"speakers", nullptr, "null", true},    // unknown setting: the headless device
        {"memory", "speakers", "null", true},   // unknown override: the same
    };
    for (const Case& c : cases) {
        SetDriverSetting(DriverService::Audio, c.setting);
        if (c.environment != nullptr) {
            ::setenv("KELVARIN_AUDIO", c.environment, 1);
        } else {
            ::unsetenv("KELVARIN_AUDIO");
        }
        const DriverChoice choice = ChooseDrivers();
        // A label such as "memory/-" shows which row failed.
        const std::string label = std::string(c.setting ? c.setting : "-") + "/" + (c.environment ? c.environment : "-");
        EXPECT_STREQ(choice.services.sound->name, c.chosen) << label;
        // This is an ASSERT, so a missing line stops the case before logLines[0] is read.
        ASSERT_EQ(choice.logLines.size(), c.logged ? 1u : 0u) << label;
        if (c.logged) {
            // The line quotes the unknown name and names the variable, whether the name came from
            // the setting or from the variable.
            EXPECT_NE(choice.logLines[0].find("\"speakers\""), std::string::npos) << choice.logLines[0];
            EXPECT_NE(choice.logLines[0].find("KELVARIN_AUDIO"), std::string::npos) << choice.logLines[0];
        }
    }
}

TEST_F(DriverChoiceTest, UnknownVideoAndNetworkNamesAreLoggedAndRunHeadless)
{
    ::setenv("KELVARIN_VIDEO", "wayland-someday", 1);
    // Video is named by the variable and network by the setting, so both sources of an unknown
    // name are covered in one choice.
    SetDriverSetting(DriverService::Network, "sockets-someday");
    const DriverChoice choice = ChooseDrivers();
    EXPECT_STREQ(choice.services.window->name, "headless");
    EXPECT_STREQ(choice.services.display->name, "headless");
    EXPECT_STREQ(choice.services.network->name, "refuse");
    // One line for each unknown service, with video logged before network.
    ASSERT_EQ(choice.logLines.size(), 2u);
    EXPECT_NE(choice.logLines[0].find("video"), std::string::npos);
    EXPECT_NE(choice.logLines[1].find("network"), std::string::npos);
}

}  // namespace
