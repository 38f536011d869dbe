// DeviceInput: the framework's static facade over the engine's touches of the current
// frame: which touches began, ended or are held, where they are and how far they moved.
// It holds no resources; its one setting is DeltaZoom. Scripts see its members without
// the VX_ prefix. Main thread, like the touches it reads.
#pragma once

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Varnix {

class DeviceInput {
    PELLOR_INTERFACE(DeviceInput)
public:
    // The divisor that turns a touch's move in pixels into a move rate.
    static inline float DeltaZoom = 20.0f;

    // A touch with index i exists when i >= 0 and the frame has more than i touches.
    static bool HasTouch();
    static bool VX_Down(int index);  // exists and began this frame
    static bool VX_Down();
    static bool VX_Up(int index);  // exists and ended this frame; a cancelled touch has not ended
    static bool VX_Up();
    static bool VX_Press(int index);  // exists, whatever its phase
    static bool VX_Press();
    // The touch's position with z = 0; the zero vector when it does not exist.
    static Pellor::Vector3 VX_DownPosition(int index);
    static Pellor::Vector3 VX_PressPosition(int index);
    // The positions of all touches in touch order, as a list of Vector3; nil (not an empty
    // list) when there is no touch.
    static Pellor::Value VX_DownPositions();
    static Pellor::Value VX_PressPositions();
    // The move of the touch this frame over DeltaZoom, clamped to [-1, 1]; 0 when the touch
    // does not exist or the rate is not a number.
    static float VX_HorizontalDelta(int index);
    static float VX_VerticalDelta(int index);
    // The x move of the first two touches' rightmost plus the y move of their topmost
    // (touch 1 on ties), counting only moves made this frame.
    static float VX_ScrollDelta();

private:
    static float GetDeltaZoom() { return DeltaZoom; }
    static void SetDeltaZoom(float v) { DeltaZoom = v; }
};

}  // namespace Varnix
