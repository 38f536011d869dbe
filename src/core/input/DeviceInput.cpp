/*
 * Answers touch queries by reading the engine's touch list anew on each call, with no state kept
 * between calls. The indexed queries go through At, which turns a bad index into null, so callers
 * get false, zero or the zero vector instead of an error. The horizontal and vertical deltas pass
 * through Rate, while the scroll delta stays in the units of the touches' own moves.
 */
#include "core/input/DeviceInput.h"

#include <cmath>

#include "engine/device/Device.h"

namespace Varnix {

using Pellor::Touch;
using Pellor::TouchPhase;
using Pellor::Vector3;

namespace {
// The result points into the engine's touch list, so it is for immediate use and must not be kept
// across frames.
const Touch* At(int index) {
    const auto& touches = Pellor::Device::Touches();
    if (index < 0 || static_cast<size_t>(index) >= touches.size()) return nullptr;
    return &touches[static_cast<size_t>(index)];
}

bool AnyIn(TouchPhase phase) {
    for (const Touch& t : Pellor::Device::Touches())
        if (t.phase == phase) return true;
    return false;
}

Vector3 PositionOf(int index) {
    const Touch* t = At(index);
    return t ? Vector3(t->position.x, t->position.y, 0) : Vector3();
}

Pellor::Value Positions() {
    const auto& touches = Pellor::Device::Touches();
    if (touches.empty()) return {};
    Pellor::ValueList out;
    out.reserve(touches.size());
    for (const Touch& t : touches) out.emplace_back(Vector3(t.position.x, t.position.y, 0));
    return Pellor::Value(std::move(out));
}

float Rate(float pixels) {
    // With a DeltaZoom of 20, a move of 10 gives 0.5 and one of 50 gives 2.5, clamped to 1. With a
    // DeltaZoom of 0, a move of 5 becomes infinity and clamps to 1; only 0 / 0 reaches the test
    // below. A negative divisor flips the direction.
    float r = pixels / DeviceInput::DeltaZoom;
    if (std::isnan(r)) return 0;  // a DeltaZoom of 0 or NaN
    return Pellor::Mathf::Clamp(r, -1.0f, 1.0f);
}
}  // namespace

bool DeviceInput::HasTouch() { return !Pellor::Device::Touches().empty(); }

bool DeviceInput::VX_Down(int index) {
    const Touch* t = At(index);
    return t && t->phase == TouchPhase::Began;
}
bool DeviceInput::VX_Down() { return AnyIn(TouchPhase::Began); }

bool DeviceInput::VX_Up(int index) {
    const Touch* t = At(index);
    return t && t->phase == TouchPhase::Ended;
}
bool DeviceInput::VX_Up() { return AnyIn(TouchPhase::Ended); }

bool DeviceInput::VX_Press(int index) { return At(index) != nullptr; }
bool DeviceInput::VX_Press() { return HasTouch(); }

// The down and press variants share one lookup, so neither checks the phase: a held touch has a
// down position too. Pair this with VX_Down when the start of the touch matters.
Vector3 DeviceInput::VX_DownPosition(int index) { return PositionOf(index); }
Vector3 DeviceInput::VX_PressPosition(int index) { return PositionOf(index); }
Pellor::Value DeviceInput::VX_DownPositions() { return Positions(); }
Pellor::Value DeviceInput::VX_PressPositions() { return Positions(); }

float DeviceInput::VX_HorizontalDelta(int index) {
    const Touch* t = At(index);
    return t ? Rate(t->deltaPosition.x) : 0.0f;
}

float DeviceInput::VX_VerticalDelta(int index) {
    const Touch* t = At(index);
    return t ? Rate(t->deltaPosition.y) : 0.0f;
}

float DeviceInput::VX_ScrollDelta() {
    const auto& touches = Pellor::Device::Touches();
    if (touches.size() < 2) return 0;
    const Touch& t0 = touches[0];
    if (t0.phase == TouchPhase::Ended) return 0;
    // These keep their defaults unless touch 0 moved this frame, so a touch held still adds no
    // move of its own.
    Pellor::Vector2 p0, d0;
    if (t0.phase == TouchPhase::Moved) {
        p0 = t0.position;
        d0 = t0.deltaPosition;
    }
    const Touch& t1 = touches[1];
    if (t1.phase != TouchPhase::Moved) return 0;  // ended, or held still
    Pellor::Vector2 p1 = t1.position, d1 = t1.deltaPosition;
    // Each axis picks its touch separately. With touch 0 at (300, 100) moved by (5, 2) and touch 1
    // at (200, 400) moved by (-4, 3), x comes from touch 0 and y from touch 1: 5 + 3 = 8. The sum
    // is neither divided by DeltaZoom nor clamped.
    return (p0.x > p1.x ? d0.x : d1.x) + (p0.y > p1.y ? d0.y : d1.y);
}

void DeviceInput::Describe(Pellor::Class<DeviceInput>& c) {
    c.Module("Varnix")
        .Property<&DeviceInput::GetDeltaZoom, &DeviceInput::SetDeltaZoom>("DeltaZoom")
        .Property<&DeviceInput::HasTouch>("HasTouch")
        .Method<static_cast<bool (*)(int)>(&DeviceInput::VX_Down)>("Down")
        .Method<static_cast<bool (*)()>(&DeviceInput::VX_Down)>("Down")
        .Method<static_cast<bool (*)(int)>(&DeviceInput::VX_Up)>("Up")
        .Method<static_cast<bool (*)()>(&DeviceInput::VX_Up)>("Up")
        .Method<static_cast<bool (*)(int)>(&DeviceInput::VX_Press)>("Press")
        .Method<static_cast<bool (*)()>(&DeviceInput::VX_Press)>("Press")
        .Method<&DeviceInput::VX_DownPosition>("DownPosition")
        .Method<&DeviceInput::VX_PressPosition>("PressPosition")
        .Method<&DeviceInput::VX_DownPositions>("DownPositions")
        .Method<&DeviceInput::VX_PressPositions>("PressPositions")
        .Method<&DeviceInput::VX_HorizontalDelta>("HorizontalDelta")
        .Method<&DeviceInput::VX_VerticalDelta>("VerticalDelta")
        .Method<&DeviceInput::VX_ScrollDelta>("ScrollDelta");
}
PELLOR_DEFINE_CLASS(DeviceInput)

}  // namespace Varnix
