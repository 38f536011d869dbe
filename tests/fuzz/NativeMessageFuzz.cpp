// Fuzz target: a message from the platform side, as the player's native receiver hands it
// to the bus (script messages, native and SDK information, unknown heads), and its key/value
// text read on its own. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/message/MessageSystem.h"
#include "core/message/MsgDataStruct.h"

using namespace Varnix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view msg(reinterpret_cast<const char*>(data), size);
    MessageSystem::VX_GetInstance()->VX_HandleNativeMessage(msg);
    MsgDataStruct record;
    record.VX_SetTable(msg);
    for (const auto& [key, value] : record.data()) {
        (void)record.VX_GetIntValue(key, 0);
        (void)record.VX_GetBoolValue(key, false);
    }
    (void)record.VX_Serialize();
    return 0;
}
