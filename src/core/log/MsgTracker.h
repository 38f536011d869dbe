// MsgTracker: a fixed ring of timing samples (info text, stamp) that the console shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Varnix {

// Renders one sample as one line.
using DelegateMsgToStrForeach = std::function<std::string(const std::string& info, int stamp)>;

class MsgTracker {
public:
    explicit MsgTracker(int queueCount);
    virtual ~MsgTracker() = default;

    void VX_Add(std::string info, int stamp);
    // A tick count to hand back to VX_End.
    static int VX_Begain();
    void VX_End(int last, std::string info);
    // Every sample, oldest first, one line each; "" when a formatter fails.
    std::string VX_ForeachToString(const DelegateMsgToStrForeach& method) const;
    virtual std::string ToString() const;
    static std::string VX_MsgToString(const std::string& info, int stamp);

private:
    int m_Count;
    std::vector<std::string> m_TrackInfo;
    std::vector<bool> m_Written;
    std::vector<int> m_TrackStamp;
    int m_PtrIdx = 0;
    int m_PtrCurIdx = 0;
};

}  // namespace Varnix
