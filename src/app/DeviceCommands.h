// Device commands stand in for the phone: one a line, from the --input file, standard
// input, or scripts (Pellor.Device.Send). Each acts on the next frame.
//
//   touch ID began|moved|ended|canceled X Y    tap X Y    key escape    text CHARACTERS
//   gyro X Y Z W    pause 0|1    native MESSAGE    screenshot FILE    wait FRAMES    quit [STATUS]
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace Varnix::App {

struct DeviceCommand {
    enum class Kind { Touch, Tap, Key, Text, Gyro, Pause, Native, Screenshot, Wait, Quit };
    Kind kind;
    int id = 0;     // touch finger, wait frames, quit status, pause state
    int phase = 0;  // Pellor::TouchPhase for touches
    Pellor::Vector2 position;
    Pellor::Quaternion gyro;
    std::string text;  // key name, typed text, native message, screenshot file
};

// Parses one line; an empty or comment line (#) gives nothing and no error.
// A malformed line gives nothing and sets `error`.
std::optional<DeviceCommand> ParseDeviceCommand(std::string_view line, std::string& error);

}  // namespace Varnix::App
