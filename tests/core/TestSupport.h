// Shared helpers of the framework's tests: frames, and the message bus's recordings.
#pragma once

#include <string>
#include <vector>

#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "engine/object/Engine.h"

namespace Varnix::Support {

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) Pellor::Engine::Get().Frame(1.0f / 60);
}

// Records the arguments of every message sent on one id while it lives.
struct Listen {
    int id, token;
    std::vector<Pellor::ValueList> got;
    explicit Listen(int eventId) : id(eventId) {
        token = MessageSystem::VX_GetInstance()->VX_AddListener(
            id, [this](const MessageArgs& a) { got.push_back(a ? *a : Pellor::ValueList{}); });
    }
    ~Listen() { MessageSystem::VX_GetInstance()->VX_RemoveListener(id, token); }
};

inline int TagCount(const char* tag) { return Debugger::VX_GetInstance()->logger().VX_GetTagCount(tag); }
inline std::string TagText(const char* tag) { return Debugger::VX_GetInstance()->logger().VX_GetTagMessage(tag); }

}  // namespace Varnix::Support
