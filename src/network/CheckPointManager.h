// CheckPointManager: manager #20. Tells the reporting server how far each device got: at
// fixed points of start-up and whenever a script asks, one GET to the address in the
// setting NETWORK/URL_CHECK_POINT with the point's number and the device's facts as query
// text. Nothing is expected back. Reports are made on the main thread; the GET itself
// starts later on the network thread.
#pragma once

#include <string>

#include "core/frame/HandleSingleton.h"
#include "engine/routine/Routine.h"

namespace Varnix {

class CheckPointManager : public HandleSingleton<CheckPointManager>, public IOnAwake, public IOnStart {
    PELLOR_CLASS(CheckPointManager)
public:
    static void VX_Send(int pointId);
    // The caller's text goes after the device facts, as given.
    static void VX_Send(int pointId, const std::string& userChunk);
    // A GET of the text itself: no setting, no facts.
    static void VX_Send(const std::string& urlchunk);

    void VX_OnAwake() override;
    void VX_OnStart() override;

    // Query-safe form of a device value: what would end or split a query field is
    // percent-encoded.
    static std::string EscapeQueryValue(const std::string& value);

private:
    friend class HandleSingleton<CheckPointManager>;
    CheckPointManager() = default;

    static std::string urlCheckPoint();
    std::string VX_GetDeviceChunk() const;
    void SendPoint(int pointId, const std::string& deviceChunk, const std::string& userChunk);
    void VX_SendUrl(const std::string& urlChunk);
    static Pellor::Routine VX_ICoOnStart();

    std::string hostAddress;
    // The device's own facts, which reading means a few dozen system files: its hardware address,
    // identifier and model read once (they stay while the game runs), its network type once a
    // frame (a start sends several points in one frame).
    struct DeviceFacts {
        bool read = false;
        std::string mac, identifier, model;
        int frame = -1;
        int networkType = 0;
    };
    mutable DeviceFacts m_Facts;
};

}  // namespace Varnix
