/*
 * Feeds made-up touches into the device layer and checks what DeviceInput reports about their
 * phases, positions and movement. Touch events take effect through Device::BeginFrame, so each
 * step sends its events, starts a frame and then asks. Touches and the DeltaZoom divisor are
 * global state, which the fixture clears or restores so that no finger is left down for the next
 * test.
 */
#include "core/input/DeviceInput.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/device/Device.h"

namespace Varnix {
namespace {

using Pellor::TouchPhase;
using Pellor::Vector2;
using Pellor::Vector3;
namespace Device = Pellor::Device;

// Each test starts and ends without touches.
class DeviceInputTest : public ::testing::Test {
protected:
    void SetUp() override { Lift(); }
    void TearDown() override {
        Lift();
        // The movement test changes this static divisor, so it goes back to 20, the value its
        // first cases use.
        DeviceInput::DeltaZoom = 20;
    }
    // Two frames are needed: the first makes the cancelled phase visible, and the second drops the
    // touches that ended in it.
    static void Lift() {
        for (const auto& t : Device::Touches()) Device::TouchEvent(t.fingerId, TouchPhase::Canceled, t.position);
        Device::BeginFrame();
        Device::BeginFrame();
    }
    // Presses the fingers at the positions, then starts a frame that moves them by the deltas.
    static void PressAndMove(std::initializer_list<std::pair<Vector2, Vector2>> fingers) {
        int id = 0;
        for (const auto& f : fingers) Device::TouchEvent(id++, TouchPhase::Began, f.first);
        Device::BeginFrame();
        id = 0;
        for (const auto& f : fingers) {
            // A zero delta sends no event, so that finger stays held without a moved phase. The
            // scroll cases with a still finger depend on this. The id still advances, to keep
            // fingers and positions paired.
            if (f.second.x != 0 || f.second.y != 0) Device::TouchEvent(id, TouchPhase::Moved, f.first + f.second);
            ++id;
        }
        Device::BeginFrame();
    }
};

TEST_F(DeviceInputTest, PhasesByIndexAndForAnyTouch) {
    EXPECT_FALSE(DeviceInput::HasTouch());
    EXPECT_FALSE(DeviceInput::VX_Press());
    EXPECT_FALSE(DeviceInput::VX_Down(0));

    Device::TouchEvent(0, TouchPhase::Began, {10, 10});
    Device::TouchEvent(1, TouchPhase::Began, {20, 20});
    Device::BeginFrame();
    EXPECT_TRUE(DeviceInput::HasTouch());
    EXPECT_TRUE(DeviceInput::VX_Down(0));
    EXPECT_TRUE(DeviceInput::VX_Down(1));
    EXPECT_TRUE(DeviceInput::VX_Down());
    EXPECT_FALSE(DeviceInput::VX_Up());
    EXPECT_TRUE(DeviceInput::VX_Press(1));
    // An index without a touch is answered with false, even for negative numbers and the limits of
    // int.
    for (int missing : {2, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_FALSE(DeviceInput::VX_Press(missing));
        EXPECT_FALSE(DeviceInput::VX_Down(missing));
        EXPECT_FALSE(DeviceInput::VX_Up(missing));
    }

    Device::TouchEvent(0, TouchPhase::Ended, {10, 10});
    Device::TouchEvent(1, TouchPhase::Canceled, {20, 20});
    Device::BeginFrame();
    EXPECT_TRUE(DeviceInput::VX_Up(0));
    EXPECT_FALSE(DeviceInput::VX_Up(1));  // cancelled is not ended
    EXPECT_TRUE(DeviceInput::VX_Up());
    EXPECT_FALSE(DeviceInput::VX_Down());
    EXPECT_TRUE(DeviceInput::VX_Press(1));  // held whatever its phase
}

TEST_F(DeviceInputTest, PositionsAreVectorsWithZeroDepth) {
    EXPECT_TRUE(DeviceInput::VX_DownPositions().isNil());  // none, not an empty list
    EXPECT_TRUE(DeviceInput::VX_PressPositions().isNil());
    // Asking for the position of a missing touch gives a default vector and is not an error.
    EXPECT_EQ(DeviceInput::VX_DownPosition(0), Vector3());

    Device::TouchEvent(0, TouchPhase::Began, {1, 2});
    Device::TouchEvent(1, TouchPhase::Began, {3, 4});
    Device::BeginFrame();
    EXPECT_EQ(DeviceInput::VX_DownPosition(1), Vector3(3, 4, 0));
    EXPECT_EQ(DeviceInput::VX_PressPosition(0), Vector3(1, 2, 0));
    EXPECT_EQ(DeviceInput::VX_PressPosition(2), Vector3());
    Pellor::Value all = DeviceInput::VX_DownPositions();
    ASSERT_EQ(all.AsList().size(), 2u);
    EXPECT_EQ(all.AsList()[0].AsVector3(), Vector3(1, 2, 0));
    EXPECT_EQ(all.AsList()[1].AsVector3(), Vector3(3, 4, 0));
}

TEST_F(DeviceInputTest, DeltasAreMoveRatesClampedToOne) {
    struct Case {
        Vector2 move;
        float zoom, horizontal, vertical;
    };
    // The rate is the move divided by DeltaZoom, held between -1 and 1. A move of 10 at 20 gives
    // 0.5, 4 at 40 gives 0.1, 50 at 20 would be 2.5 and becomes 1, and -60 at 20 would be -3 and
    // becomes -1.
    const Case cases[] = {
        {{50, 0}, 20, 1, 0},  // clamped
        {{10, 0}, 20, 0.5f, 0}, {{-10, 0}, 20, -0.5f, 0}, {{0, -60}, 20, 0, -1},
        {{0, 4}, 40, 0, 0.1f},  {{10, 0}, 0, 1, 0},  // a zero divisor still gives a rate, and 0 for no move
    };
    for (const Case& c : cases) {
        Lift();
        DeviceInput::DeltaZoom = c.zoom;
        PressAndMove({{{100, 100}, c.move}});
        EXPECT_FLOAT_EQ(DeviceInput::VX_HorizontalDelta(0), c.horizontal) << c.move.x << "," << c.move.y;
        EXPECT_FLOAT_EQ(DeviceInput::VX_VerticalDelta(0), c.vertical) << c.move.x << "," << c.move.y;
        EXPECT_EQ(DeviceInput::VX_HorizontalDelta(1), 0);
        EXPECT_EQ(DeviceInput::VX_VerticalDelta(-1), 0);
    }
}

TEST_F(DeviceInputTest, ScrollDeltaTakesTheRightmostXAndTheTopmostY) {
    struct Case {
        const char* what;
        Vector2 p0, d0, p1, d1;
        float expected;
    };
    // The result adds the x move of the touch further right to the y move of the touch higher up:
    // 5 + 7 = 12 when touch 0 leads in both, and 5 - 3 = 2 when they share. Positions are compared
    // after the move, so in the tie case both stand at (205, 207). A still touch 0 loses to touch
    // 1 and gives -5, whereas a still touch 1 gives 0 although touch 0 moved.
    const Case cases[] = {
        {"touch 0 right and above", {300, 300}, {5, 7}, {100, 100}, {-2, -3}, 12},
        {"touch 1 right and above", {100, 100}, {5, 7}, {300, 300}, {-2, -3}, -5},
        {"touch 0 right, touch 1 above", {300, 100}, {5, 7}, {100, 300}, {-2, -3}, 2},
        {"ties go to touch 1", {200, 200}, {5, 7}, {207, 210}, {-2, -3}, -5},
        {"touch 0 held still counts as (0, 0)", {300, 300}, {0, 0}, {100, 100}, {-2, -3}, -5},
        {"touch 1 held still", {300, 300}, {5, 7}, {100, 100}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        Lift();
        PressAndMove({{c.p0, c.d0}, {c.p1, c.d1}});
        EXPECT_FLOAT_EQ(DeviceInput::VX_ScrollDelta(), c.expected) << c.what;
    }

    Lift();
    PressAndMove({{{300, 300}, {5, 7}}});
    EXPECT_EQ(DeviceInput::VX_ScrollDelta(), 0);  // one touch

    Lift();
    PressAndMove({{{300, 300}, {5, 7}}, {{100, 100}, {1, 1}}});
    // Touch 1 still moves here, but the scroll needs both touches, and an ended touch 0 turns it
    // to 0.
    Device::TouchEvent(0, TouchPhase::Ended, {300, 300});
    Device::TouchEvent(1, TouchPhase::Moved, {90, 90});
    Device::BeginFrame();
    EXPECT_EQ(DeviceInput::VX_ScrollDelta(), 0);  // touch 0 ended
}

}  // namespace
}  // namespace Varnix
