// The renderer: the frame's draw stage, the screen target, pixel read-back and
// screenshots. Cameras and renderers sign in while enabled. Each frame that needs pixels,
// every enabled camera draws, lowest depth first, the renderers its culling mask admits,
// in order of sorting order (which may be negative), render queue, then back to front;
// neighbours in that order that share material and texture are one draw call.
//
// Each camera keeps a GPU vertex and index buffer per batch, in draw order. A batch's
// vertices and indices are compared with what its buffers last received, and sent only
// when they differ: an unchanged scene uploads nothing and allocates nothing per frame,
// and one moving sprite re-sends only the batch it is in.
//
// Pixels are drawn only when needed: every frame with a window or when asked to, else
// only when something reads them (a screenshot, ReadPixels, Camera::Render). Without a
// window the screen is an offscreen target of the device's screen size. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace Pellor {

class Camera;
class Renderer;
class RenderTexture;
class Texture2D;
struct BatchVertex;

namespace Graphics {

struct Stats {
    int drawCalls = 0;
    int vertices = 0;
    int renderers = 0;  // drawn, over all cameras
    int cameras = 0;
    int uploads = 0;  // batches whose vertices and indices were sent to the GPU
    size_t uploadBytes = 0;
};

// Hooks the draw and screenshot stages into the frame (once; later calls do nothing).
void Install();
// Draw every frame (a window, or --draw), or only when pixels are read.
void SetDrawEveryFrame(bool every);
bool DrawEveryFrame();

// Draws every enabled camera now, unless this frame's screen is already drawn.
void DrawScreenIfNeeded();
// Draws one camera now into its target texture, or the screen.
void RenderCamera(Camera& camera);
// Pixels of a rectangle of a target (null: the screen, drawn first when it was not this
// frame), bottom row first. The rectangle is clipped to the target. False without a
// context.
bool ReadPixels(RenderTexture* source, int x, int y, int width, int height, std::vector<Color32>& out, int& outWidth,
                int& outHeight);
// Writes the screen as a PNG at the end of this frame (to a temporary name, then renamed).
void CaptureScreenshot(std::string path);
// The camera being drawn now (null outside a draw): renderers that face the camera read
// it while they write their geometry.
const Camera* DrawingCamera();
// What the last drawn frame cost (counted from the draw stage, or on demand).
const Stats& LastStats();

// The size cameras without a target texture draw at and convert against.
int ScreenWidth();
int ScreenHeight();

void RegisterCamera(Camera* c);
void UnregisterCamera(Camera* c);
void RegisterRenderer(Renderer* r);
void UnregisterRenderer(Renderer* r);

// GL objects whose owner is gone, deleted on the main thread at the next draw (when the
// context they were made under is still the current one).
enum class GpuObject { Texture, Framebuffer, Renderbuffer, Program };
void ReleaseLater(GpuObject kind, uint32_t name, uint32_t generation);

// An overlay drawn over the finished screen (the immediate-mode GUI): indexed triangles in
// screen pixels with the origin top left, each command one texture and one clip rectangle
// (x, y, width, height, top left origin) over a run of indices. Drawn only when the screen
// was drawn in this frame; false otherwise or without a context.
struct OverlayCommand {
    Texture2D* texture = nullptr;
    Rect clip;
    uint32_t firstIndex = 0, indexCount = 0;
};
bool DrawOverlay(const std::vector<BatchVertex>& vertices, const std::vector<uint32_t>& indices,
                 const std::vector<OverlayCommand>& commands);
// Whether the screen holds this frame's picture (the overlay can go on top of it).
bool ScreenDrawnThisFrame();

// Frees the renderer's GL objects and the context (process exit).
void Shutdown();

}  // namespace Graphics
}  // namespace Pellor
