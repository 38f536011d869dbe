// Touches fed to the device between frames: however they crowd into one frame, every press
// is seen to begin and to end, each in a frame of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Device.h"

namespace Pellor {
namespace {

// The phases of finger 0 over the next `frames` frames, one letter each: Began, Moved,
// Stationary, Ended, Canceled, or "-" for no touch.
std::string Phases(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        Device::BeginFrame();
        char c = '-';
        for (const Touch& t : Device::Touches())
            if (t.fingerId == 0) c = "BMSEC"[static_cast<int>(t.phase)];
        out += c;
    }
    return out;
}

TEST(TouchFeed, CrowdedPhasesOfOneFingerSpreadOverFrames) {
    Phases(2);  // nothing left from elsewhere
    struct Case {
        const char* name;
        std::vector<TouchPhase> fed;  // all in one frame
        std::string want;
    };
    using P = TouchPhase;
    for (const Case& c : std::vector<Case>{
             {"a press alone stays down", {P::Began}, "BSS"},
             {"a press and its release in one frame", {P::Began, P::Ended}, "BE-"},
             {"a release and a new press", {P::Began, P::Ended, P::Began}, "BEBS"},
             {"a second press while down ends the first", {P::Began, P::Began, P::Ended}, "BEBE-"},
             {"moves before the release stay in the press's frame", {P::Began, P::Moved, P::Ended}, "BE-"},
         }) {
        for (P p : c.fed) Device::TouchEvent(0, p, {10, 20});
        EXPECT_EQ(Phases(static_cast<int>(c.want.size())), c.want) << c.name;
        Device::TouchEvent(0, P::Ended, {10, 20});
        Phases(3);
    }
}

}  // namespace
}  // namespace Pellor
