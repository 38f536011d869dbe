// The player: `varnix run APP`. Sets up the folders, the device and the root scene,
// then runs frames until quit, a signal or --frames, and gives the exit status.
#pragma once

#include <string>

namespace Varnix::App {

struct PlayerOptions {
    std::string app;   // the application folder
    std::string data;  // the persistent folder; empty: under $XDG_DATA_HOME
    int width = 450, height = 900;
    bool headless = false;
    bool realtime = false;  // with headless: pace frames by the clock
    bool draw = false;      // with headless: draw every frame, not only when pixels are read
    int frames = -1;        // quit this many frames after start-up has ended
    std::string input;      // device commands: a file, or "-" for standard input
    std::string audioOut;   // with headless: the mixed sound, written as a WAV file at the end
    std::string sdkInfo;    // what the native side reports
    std::string nativeInfo;
};

// Returns the process's exit status.
int RunPlayer(const PlayerOptions& options);

// The managers and start-up steps of the framework, in their order (Managers.cpp).
void InstallFramework();

}  // namespace Varnix::App
