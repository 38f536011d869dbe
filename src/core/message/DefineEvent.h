// Message ids of the bus, and the event names the scripts' handler receives.
#pragma once

namespace Varnix {

// Integer ids that key the listener table of MessageSystem. The values must stay distinct, because
// two constants with the same number would share one list of listeners.
struct DefineEvent {
    static constexpr int E_UI_OPERA = 0;
    static constexpr int E_UI_SHOW = 1;
    static constexpr int E_UI_CLOSE = 2;
    // MessageSystem::VX_HandleNativeMessage sends this id for texts whose head starts with E_. The
    // arguments are two strings: the head, then everything after the first semicolon.
    static constexpr int E_LUA = 3;
    static constexpr int E_NET_CONNECT_STATE = 4;
    static constexpr int E_MAIN_PRE_START = 5;
    static constexpr int E_MAIN_START = 6;
    static constexpr int E_WEBPAGE_CLOSE = 11;
    static constexpr int E_ANIMATION_CLIP = 100;
    static constexpr int E_AVATAR_TRIGGER = 101;
    static constexpr int E_AVATAR_COLLISION = 102;
    static constexpr int E_DIP_COLLISION = 103;
    static constexpr int E_TRIGGER_CONTROLLER = 104;
    static constexpr int E_AVATAR_BLOCK = 105;
    static constexpr int E_PERFORM_ACTION_CLIP = 106;
    static constexpr int E_CLIENT_FIX = 1000;
    static constexpr int E_COROUTINE_STATE = 2000;
    static constexpr int E_VENDOR_SDK = 3000;
};

// Each constant's value is its own name.
struct DefineLuaEvent {
// The preprocessor turns the identifier itself into the text, so renaming a constant also changes
// the name handed to scripts.
#define VARNIX_LUA_EVENT(N) static constexpr const char* N = #N;
    // Some names occur in DefineEvent too, but with another type: DefineEvent::E_ANIMATION_CLIP is
    // the number 100, while the constant here is the text "E_ANIMATION_CLIP".
    VARNIX_LUA_EVENT(E_INPUT_DOWN)
    VARNIX_LUA_EVENT(E_INPUT_UP)
    VARNIX_LUA_EVENT(E_INPUT_ESCAPE)
    VARNIX_LUA_EVENT(E_CUSTOM_IMAGE_RESPONSE)
    VARNIX_LUA_EVENT(E_CUSTOM_ICON_RESPONSE)
    VARNIX_LUA_EVENT(E_CONNECTION_STATE_CHANGE)
    VARNIX_LUA_EVENT(E_ANIMATION_CLIP)
    VARNIX_LUA_EVENT(E_PERFORM_ACTION_CLIP)
    VARNIX_LUA_EVENT(E_CS_COROUTINE_STATE)
    VARNIX_LUA_EVENT(E_VIEW_ON_SHOW)
    VARNIX_LUA_EVENT(E_VIEW_ON_CLOSE)
    VARNIX_LUA_EVENT(E_WEBPAGE_ON_CLOSE)
    VARNIX_LUA_EVENT(E_APP_BACKGROUND_STATE)
    VARNIX_LUA_EVENT(E_VOICE_STATE)
    VARNIX_LUA_EVENT(E_RAYCAST_HIT)
    VARNIX_LUA_EVENT(E_DEBUG_GM)
    VARNIX_LUA_EVENT(E_DIP_COLLISION)
    VARNIX_LUA_EVENT(E_BIP_TRIGGER_ENTER)
    VARNIX_LUA_EVENT(E_BIP_TRIGGER_EXIT)
    VARNIX_LUA_EVENT(E_AVATAR_TRIGGER)
    VARNIX_LUA_EVENT(E_AVATAR_COLLISION)
    VARNIX_LUA_EVENT(E_AVATAR_BLOCK)
    VARNIX_LUA_EVENT(E_LOGIN_HACK)
#undef VARNIX_LUA_EVENT
};

}  // namespace Varnix
