// MessageSystem: the message bus (manager #2). One combined listener entry per message id;
// a send runs the listeners at once on the caller's thread; a post, from any thread, is
// delivered in the bus's own frame update. Also the entry of the platform side's text
// messages. Listener entries are added and removed on the main thread only.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "core/message/DefineEvent.h"
#include "core/message/MsgDataStruct.h"
#include "engine/object/Value.h"

namespace Varnix {

// A message's argument array; absent for a message without arguments.
using MessageArgs = std::shared_ptr<const Pellor::ValueList>;
using DelegateMessage = std::function<void(const MessageArgs& args)>;

class MessageSystem : public HandleSingleton<MessageSystem>, public IOnUpdate, public IOnReset {
    PELLOR_CLASS(MessageSystem)
public:
    struct Message {
        int eventID;
        MessageArgs args;
    };

    // Returns a token that names this callback for VX_RemoveListener.
    int VX_AddListener(int eventID, DelegateMessage method);
    void VX_RemoveListener(int eventID);
    // Removes the last callback added with this token.
    void VX_RemoveListener(int eventID, int token);
    void VX_Send(int eventID);
    void VX_Send(int eventID, Pellor::ValueList args);
    void VX_Send(int eventID, const MessageArgs& args);
    void VX_Post(int eventID);
    void VX_Post(int eventID, Pellor::ValueList args);
    void VX_BeginSend();
    void VX_PushParam(Pellor::Value value);
    void VX_EndSend(int eventID);
    void VX_OnUpdate() override;
    void VX_OnReset() override;
    // The text the platform side sends to the main behaviour.
    void VX_HandleNativeMessage(std::string_view msg);

private:
    friend class HandleSingleton<MessageSystem>;
    MessageSystem() = default;
    void Deliver(int eventID, const MessageArgs& args, bool warn);
    struct Callback {
        int token;
        std::shared_ptr<DelegateMessage> fn;
    };
    std::unordered_map<int, std::vector<Callback>> m_DicListeners;
    int m_NextToken = 1;
    std::mutex m_Lock;
    std::vector<Message> m_ListMessages;
    std::vector<Message> m_Delivering;
    static thread_local Pellor::ValueList m_ListSendStack;
};

}  // namespace Varnix
