// The device as scripts see it: "Device" in the engine module. Scripts give device commands
// the way the input file does ("tap 10 20", "quit 1"); the player runs them on the next frame.
#pragma once

#include <string>

#include "engine/object/Class.h"

namespace Pellor {

class ScriptDevice {
    PELLOR_INTERFACE(ScriptDevice)
    static void Send(std::string line);
    static int ScreenWidth();
    static int ScreenHeight();
};

}  // namespace Pellor
