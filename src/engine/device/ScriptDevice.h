// The device as scripts see it: "Device" in the engine module. Scripts give device commands
// the way the input file does ("tap 10 20", "quit 1"); the player runs them on the next frame.
// It also reads the touches of the current frame, for games that watch input themselves.
#pragma once

#include <string>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {

class ScriptDevice {
    PELLOR_INTERFACE(ScriptDevice)
    static void Send(std::string line);
    static int ScreenWidth();
    static int ScreenHeight();
    static int TouchCount();
    // The position of the frame's touch at `index`, in pixels from the bottom left; zero when
    // there is no such touch.
    static Vector2 TouchPosition(int index);
};

}  // namespace Pellor
