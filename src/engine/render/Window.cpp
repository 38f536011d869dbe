#include "engine/render/Window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>

#include <fmt/format.h>

#include "engine/device/Device.h"
#include "engine/object/Log.h"

namespace Pellor::Window {

namespace {
struct State {
    SDL_Window* window = nullptr;  // the visible one, or the headless stand-in
    SDL_GLContext context = nullptr;
    bool visible = false;
    bool videoStarted = false;
    bool glLoaded = false;  // our own hold on the GL library
    bool failed = false;    // a headless context could not be made: do not try every frame
    bool mouseDown = false;
    uint32_t generation = 0;
};
State& S() {
    static State s;
    return s;
}

void StopVideo() {
    State& s = S();
    if (s.glLoaded) SDL_GL_UnloadLibrary();
    s.glLoaded = false;
    if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.videoStarted = false;
}

void AskForGles() {
    // Held until the video subsystem ends, so that closing the last window does not unload the
    // driver: unloading it only loses track of what it still holds.
    if (!S().glLoaded) S().glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool MakeContext(std::string& error) {
    State& s = S();
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    ++s.generation;
    return true;
}

// Window pixels (origin top left) to screen pixels (origin bottom left, the device's size).
Vector2 ToScreen(int x, int y) {
    int w = 1, h = 1;
    SDL_GetWindowSize(S().window, &w, &h);
    float sx = static_cast<float>(Device::ScreenWidth()) / static_cast<float>(w > 0 ? w : 1);
    float sy = static_cast<float>(Device::ScreenHeight()) / static_cast<float>(h > 0 ? h : 1);
    return {static_cast<float>(x) * sx, static_cast<float>(h - y) * sy};
}
}  // namespace

bool Open(const std::string& title, int width, int height, std::string& error) {
    State& s = S();
    if (s.visible) return true;
    if (s.window) Close();  // a headless context gives way to the window
    StopVideo();            // the offscreen driver's, which shows nothing
    const char* kWhatToDo = "run with --headless (add --draw to draw every frame), or give it a display (DISPLAY)";
    // Without a display server named, SDL would fall back to a driver that shows nothing.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (!(x11 && *x11) && !(wayland && *wayland) && !(forced && *forced)) {
        error = fmt::format("there is no display to open a window on; {0}", kWhatToDo);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("cannot reach the display ({0}); {1}", SDL_GetError(), kWhatToDo);
        return false;
    }
    s.videoStarted = true;
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        error = fmt::format("there is no display to open a window on; {0}", kWhatToDo);
        StopVideo();
        return false;
    }
    AskForGles();
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    std::string why;
    if (!s.window || !MakeContext(why)) {
        error = fmt::format("cannot open a window with OpenGL ES 3.0 ({0}); {1}", why.empty() ? SDL_GetError() : why,
                            kWhatToDo);
        Close();
        return false;
    }
    s.visible = true;
    SDL_GL_SetSwapInterval(0);  // the player paces frames itself
    SDL_StartTextInput();
    return true;
}

bool IsOpen() { return S().visible; }
bool HasContext() { return S().context != nullptr; }
uint32_t ContextGeneration() { return S().generation; }

bool EnsureContext() {
    State& s = S();
    if (s.context) return true;
    if (s.failed) return false;
    // The offscreen driver gives a context with no display, whatever the environment says.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
    } else {
        s.videoStarted = true;
        AskForGles();
        s.window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s.window)
            error = SDL_GetError();
        else
            MakeContext(error);
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "", SDL_HINT_OVERRIDE);
    if (!s.context) {
        Log::Error(fmt::format("no headless OpenGL ES 3.0 context, nothing is drawn: {0}", error));
        s.failed = true;
        if (s.window) SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(fmt::format("drawing without a window, on {0}", renderer ? renderer : "an unnamed renderer"));
    return true;
}

bool PumpEvents() {
    State& s = S();
    if (!s.visible) return true;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                // A resized window is a screen of its new size: cameras keep their aspect
                // and the UI is laid out again for it.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Device::SetScreenSize(e.window.data1, e.window.data2);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !s.mouseDown) {
                    s.mouseDown = true;
                    Device::TouchEvent(0, TouchPhase::Began, ToScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (s.mouseDown) Device::TouchEvent(0, TouchPhase::Moved, ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
                    s.mouseDown = false;
                    Device::TouchEvent(0, TouchPhase::Ended, ToScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) Device::PressKey("escape");
                break;
            case SDL_TEXTINPUT:
                Device::TypeText(e.text.text);
                break;
            default:
                break;
        }
    }
    return open;
}

void Present() {
    if (S().visible) SDL_GL_SwapWindow(S().window);
}

int DrawableWidth() {
    int w = 0, h = 0;
    if (S().visible) SDL_GL_GetDrawableSize(S().window, &w, &h);
    return w;
}
int DrawableHeight() {
    int w = 0, h = 0;
    if (S().visible) SDL_GL_GetDrawableSize(S().window, &w, &h);
    return h;
}

void Close() {
    State& s = S();
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    s.visible = false;
    s.mouseDown = false;
    // The video subsystem and the GL library stay loaded until the process ends: the driver
    // keeps state of its own that unloading would only lose track of.
}

}  // namespace Pellor::Window
