/*
 * Checks how a line of text becomes a device command and how touch events become a frame's touch
 * list. The parser runs over a table of lines with the expected outcome, then over blank lines, a
 * comment and the parsed fields. The touch test follows one finger from press to release. It feeds
 * an event, calls BeginFrame() and then reads Touches(), in that order, because the phases are
 * judged frame by frame.
 */
#include <gtest/gtest.h>

#include "app/DeviceCommands.h"
#include "engine/device/Device.h"

using namespace Varnix::App;
using K = DeviceCommand::Kind;

TEST(DeviceCommands, ParsesEachCommandAndRefusesMalformedOnes) {
    struct Case {
        const char* line;
        bool ok;
        K kind;
    };
    const Case cases[] = {
        {"touch 1 began 10 20.5", true, K::Touch},
        {"touch 1 moved 11 21", true, K::Touch},
        {"touch 0 canceled 1 1", true, K::Touch},
        {"touch x began 1 1", false, K::Touch},
        {"touch 1 flew 1 1", false, K::Touch},
        {"tap 225 450", true, K::Tap},
        {"tap 1", false, K::Tap},
        {"tap nan 1", false, K::Tap},
        {"key escape", true, K::Key},
        {"key enter", false, K::Key},
        {"text héllo wörld", true, K::Text},
        {"gyro 0 0 0 1", true, K::Gyro},
        {"pause 1", true, K::Pause},
        {"pause 2", false, K::Pause},
        {"native E_X;1", true, K::Native},
        {"native", false, K::Native},
        {"screenshot a.png", true, K::Screenshot},
        {"wait 3", true, K::Wait},
        {"wait -1", false, K::Wait},
        {"quit", true, K::Quit},
        {"quit 3", true, K::Quit},
        {"quit 300", false, K::Quit},
        {"jump 1", false, K::Quit},
    };
    for (const Case& c : cases) {
        std::string error;
        auto cmd = ParseDeviceCommand(c.line, error);
        EXPECT_EQ(cmd.has_value(), c.ok) << c.line;
        EXPECT_EQ(error.empty(), c.ok) << c.line;
        // The kind is compared only for accepted lines, so in a refused row it is a filler: "jump
        // 1" names Quit without testing it.
        if (cmd) {
            EXPECT_EQ(cmd->kind, c.kind) << c.line;
        }
    }
    std::string error;
    // Blank and comment lines are a third outcome: no command, yet no error either.
    EXPECT_FALSE(ParseDeviceCommand("   ", error));
    EXPECT_FALSE(ParseDeviceCommand("# a comment", error));
    EXPECT_TRUE(error.empty());
    // Both spaces after the command word are dropped, while the two inside the text stay.
    auto t = ParseDeviceCommand("text  two  spaces", error);
    EXPECT_EQ(t->text, "two  spaces") << "text is kept as typed";
    auto touch = ParseDeviceCommand("touch 2 ended 3 4", error);
    EXPECT_EQ(touch->id, 2);
    EXPECT_EQ(static_cast<Pellor::TouchPhase>(touch->phase), Pellor::TouchPhase::Ended);
    EXPECT_EQ(touch->position, Pellor::Vector2(3, 4));
}

TEST(DeviceInput, FedTouchesBecomeTheNextFramesTouches) {
    using Pellor::TouchPhase;
    namespace D = Pellor::Device;
    D::TouchEvent(0, TouchPhase::Began, {10, 10});
    D::BeginFrame();
    ASSERT_EQ(D::Touches().size(), 1u);
    EXPECT_EQ(D::Touches()[0].phase, TouchPhase::Began);
    // A frame without a new event keeps the finger listed, but no longer as Began.
    D::BeginFrame();
    EXPECT_EQ(D::Touches()[0].phase, TouchPhase::Stationary);
    // From (10, 10) to (15, 12) gives the delta (5, 2) expected below.
    D::TouchEvent(0, TouchPhase::Moved, {15, 12});
    D::BeginFrame();
    EXPECT_EQ(D::Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(D::Touches()[0].deltaPosition, Pellor::Vector2(5, 2));
    D::TouchEvent(0, TouchPhase::Ended, {15, 12});
    D::BeginFrame();
    EXPECT_EQ(D::Touches()[0].phase, TouchPhase::Ended);
    // A lifted finger is reported as Ended for one frame and leaves the list on the next.
    D::BeginFrame();
    EXPECT_TRUE(D::Touches().empty());
}
