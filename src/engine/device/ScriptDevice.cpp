/*
 * Passes script calls on to the Device functions, checking the command line and the touch index
 * first, and registers them for scripts under the class name "Device".
 */
#include "engine/device/ScriptDevice.h"

#include "engine/device/Device.h"

namespace Pellor {

void ScriptDevice::Send(std::string line) {
    // One command a line: a script cannot smuggle a second one in.
    if (line.find_first_of("\r\n") != std::string::npos) throw ScriptError("a device command is one line");
    Device::Send(std::move(line));
}
int ScriptDevice::ScreenWidth() { return Device::ScreenWidth(); }
int ScriptDevice::ScreenHeight() { return Device::ScreenHeight(); }
int ScriptDevice::TouchCount() { return static_cast<int>(Device::Touches().size()); }
Vector2 ScriptDevice::TouchPosition(int index) {
    const std::vector<Touch>& touches = Device::Touches();
    // With two touches, 0 and 1 are valid, while 2 and -1 give zero. A touch at the bottom left
    // corner reads the same, so only TouchCount tells them apart.
    if (index < 0 || static_cast<size_t>(index) >= touches.size()) return Vector2{};
    return touches[static_cast<size_t>(index)].position;
}

PELLOR_DEFINE_CLASS_NAMED(ScriptDevice, "Device")
void ScriptDevice::Describe(Class<ScriptDevice>& c) {
    // Scripts use these strings as names, so renaming one breaks its callers.
    c.Method<&ScriptDevice::Send>("Send")
        .Property<&ScriptDevice::ScreenWidth>("ScreenWidth")
        .Property<&ScriptDevice::ScreenHeight>("ScreenHeight")
        .Property<&ScriptDevice::TouchCount>("TouchCount")
        .Method<&ScriptDevice::TouchPosition>("TouchPosition");
}

}  // namespace Pellor
