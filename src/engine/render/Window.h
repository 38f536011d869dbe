// The window and the GL context. With a window (SDL2), the mouse is touch 0, escape is
// the key "escape", typed text is text input, resizing it resizes the screen and closing it
// asks to quit. Without one,
// a headless offscreen context is made only when something first needs pixels, so that
// a headless run that reads none never starts GL. There is one context per process;
// GL is touched only on the main thread.
#pragma once

#include <cstdint>
#include <string>

namespace Pellor::Window {

// Opens a window of that size in pixels, with its GL ES 3.0 context. Returns false and
// says why, and what to do, when there is no display to open it on.
bool Open(const std::string& title, int width, int height, std::string& error);
bool IsOpen();
// The context of the window, or else a headless one, made now. False (logged once) when
// none can be made; drawing is then skipped.
bool EnsureContext();
bool HasContext();
// Changes each time a context is made: GL names made under an older one are stale.
uint32_t ContextGeneration();
// The window's events since the last call, fed to the device. False once the user has
// closed the window.
bool PumpEvents();
// Shows what was drawn into the window this frame.
void Present();
// The size of the window's drawable in pixels (0 without a window).
int DrawableWidth();
int DrawableHeight();
// Ends the context and the window (process exit).
void Close();

}  // namespace Pellor::Window
