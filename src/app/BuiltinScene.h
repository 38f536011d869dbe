// The scene every game starts in, beside the main behaviour's root: the main camera
// "Scene Camera", which draws everything but the UI layer on black, and "UI Root", the
// canvas (reference size 800 x 1600) that "UI Camera" draws on top. Made once by the player.
#pragma once

namespace Varnix::App {

// The layer UI objects sit on; the scene camera leaves it to the UI camera.
constexpr int kUILayer = 5;

void BuildBuiltinScene();

}  // namespace Varnix::App
