// VendorSDK: the framework's outward calls to the platform side (the running activity's
// onPellorCall), at once or queued onto the main thread.
#pragma once

#include <string>

#include "engine/object/Class.h"

namespace Varnix {

class VendorSDK {
    PELLOR_INTERFACE(VendorSDK)
public:
    static void VX_Init() {}
    static void VX_Call(const std::string& method, const std::string& arg);
    // From any thread: the call runs on the main thread at the next frame update.
    static void VX_SafeCall(const std::string& method, const std::string& arg);
};

// The last hook of the creation sequence; it binds nothing on this platform.
class VestBinder {
public:
    static void Bind() {}
};

}  // namespace Varnix
