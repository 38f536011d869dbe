// VoiceManager: manager #17. The voice-chat interface scripts see: login, channels,
// sending and playing voice messages, volume and cache. No voice service stands behind it,
// so every operation does nothing and every check answers false; the members exist so that
// scripts written against the interface run unchanged. No state.
#pragma once

#include <string>

#include "core/frame/HandleSingleton.h"

namespace Varnix {

class VoiceManager : public HandleSingleton<VoiceManager>,
                     public IOnStart,
                     public IOnApplicationPause,
                     public IOnApplicationQuit,
                     public IOnReset {
    PELLOR_CLASS(VoiceManager)
public:
    void VX_Login(const std::string& playerID) {}
    void VX_Logout() {}
    bool VX_CheckIsPlaying() const { return false; }
    bool VX_CheckIsLogin() const { return false; }
    bool VX_CheckIsInit() const { return false; }
    void VX_JoinVoiceChannel(const std::string& channelID) {}
    void VX_LevelVoiceChannel(const std::string& channelID) {}
    void VX_SendVoiceToChannel(const std::string& channelID) {}
    void VX_SendVoiceToPlayer(const std::string& playerID) {}
    void VX_StopSendVoice() {}
    void VX_CancelSendVoice() {}
    void VX_PlayVoice(const std::string& request) {}
    void VX_SetVoiceVolume(float volume) {}
    void VX_ClearVoiceCache() {}

    void VX_OnStart() override {}
    void OnApplicationPause(bool state) override {}
    void OnApplicationQuit() override {}
    void VX_OnReset() override {}

private:
    friend class HandleSingleton<VoiceManager>;
    VoiceManager() = default;
};

}  // namespace Varnix
