/*
 * Makes the voice interface visible to scripts by registering each of the class's methods under
 * the script-side name and stating which life-cycle interfaces it implements. A script call
 * therefore resolves through the strings here and ends in an empty or false-returning body in the
 * header.
 */
#include "scene/VoiceManager.h"

namespace Varnix {

void VoiceManager::Describe(Pellor::Class<VoiceManager>& c) {
    using M = VoiceManager;
    // Scripts bind to the strings, not to the C++ names, so a string such as "LevelVoiceChannel"
    // must keep its exact spelling even if the member is renamed.
    c.Module("Varnix")
        .Implements<IOnStart, IOnApplicationPause, IOnApplicationQuit, IOnReset>()
        .Method<&M::VX_GetInstance>("GetInstance")
        .Method<&M::VX_Login>("Login")
        .Method<&M::VX_Logout>("Logout")
        .Method<&M::VX_CheckIsPlaying>("CheckIsPlaying")
        .Method<&M::VX_CheckIsLogin>("CheckIsLogin")
        .Method<&M::VX_CheckIsInit>("CheckIsInit")
        .Method<&M::VX_JoinVoiceChannel>("JoinVoiceChannel")
        .Method<&M::VX_LevelVoiceChannel>("LevelVoiceChannel")
        .Method<&M::VX_SendVoiceToChannel>("SendVoiceToChannel")
        .Method<&M::VX_SendVoiceToPlayer>("SendVoiceToPlayer")
        .Method<&M::VX_StopSendVoice>("StopSendVoice")
        .Method<&M::VX_CancelSendVoice>("CancelSendVoice")
        .Method<&M::VX_PlayVoice>("PlayVoice")
        .Method<&M::VX_SetVoiceVolume>("SetVoiceVolume")
        .Method<&M::VX_ClearVoiceCache>("ClearVoiceCache")
        .Method<&M::VX_OnStart>("OnStart")
        .Method<&M::OnApplicationPause>("OnApplicationPause")
        .Method<&M::OnApplicationQuit>("OnApplicationQuit")
        .Method<&M::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(VoiceManager)

}  // namespace Varnix
