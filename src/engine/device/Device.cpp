/*
 * Holds the simulated phone's state in function-local statics: input, screen, script commands and
 * the message bridge to the native side. Fed touches, keys and text stay pending until BeginFrame
 * turns them into the current frame's, so readers see one steady picture for the whole frame.
 * Input has no lock and belongs to one thread, whereas the native inbox is guarded by a mutex and
 * can be posted to from others. Callbacks run with that mutex released, so they may call back into
 * the bridge.
 */
#include "engine/device/Device.h"

#include <cstdio>
#include <mutex>

#include "engine/object/Time.h"

namespace Pellor::Device {

namespace {
struct InputState {
    std::vector<Touch> touches;  // the current frame's
    struct Fed {
        int finger;
        TouchPhase phase;
        Vector2 position;
    };
    std::vector<Fed> fed;  // since the last frame began
    std::vector<std::string> keysFed, keys;
    std::string textFed, text;
    Quaternion gyro = Quaternion::identity();
    bool gyroEnabled = false;
    int width = 450, height = 900;
    int sleepTimeout = -2;
};
InputState& In() {
    static InputState s;
    return s;
}

// The mutex is not recursive, so code holding it must not call another function here that locks
// it. The delivering list is used outside the lock and belongs to DeliverNativeMessages alone.
struct NativeState {
    std::mutex mutex;
    std::vector<std::string> inbox, delivering;  // swapped each frame: no allocation at rest
    std::function<void(std::string_view)> receiver;
    std::function<void(std::string_view)> output;
    std::string nativeInfo = "{VERSION_CODE=\"1\",PACKAGE_NAME=\"com.varnix.game\",SAFE_OFFSET=\"0\"}";
    std::string sdkInfo = "{SDK_ON=\"0\",APP_ID=\"0\",APP_CHECK=\"0\"}";
};
NativeState& Nat() {
    static NativeState s;
    return s;
}
}  // namespace

const std::vector<Touch>& Touches() { return In().touches; }

void TouchEvent(int fingerId, TouchPhase phase, Vector2 position) { In().fed.push_back({fingerId, phase, position}); }

bool KeyDown(std::string_view key) {
    for (const auto& k : In().keys)
        if (k == key) return true;
    return false;
}

void PressKey(std::string key) { In().keysFed.push_back(std::move(key)); }
const std::string& InputString() { return In().text; }
void TypeText(std::string_view text) { In().textFed.append(text); }
Quaternion GyroAttitude() { return In().gyro; }
void SetGyro(Quaternion attitude) { In().gyro = attitude; }
bool GyroEnabled() { return In().gyroEnabled; }
void SetGyroEnabled(bool enabled) { In().gyroEnabled = enabled; }

void BeginFrame() {
    InputState& s = In();
    // Touches that ended or were cancelled last frame are gone; the others stand still
    // unless something was fed for them.
    std::vector<Touch> next;
    next.reserve(s.touches.size() + s.fed.size());
    for (const Touch& t : s.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            next.push_back({t.fingerId, TouchPhase::Stationary, t.position, {}});
    // A touch lasts at least a frame and ends at most once a frame: what is fed for a finger
    // after its touch ended (or was pressed anew while down, which ends the old touch), and
    // an end in the frame its touch began, wait for the next frame. So every press is seen,
    // and seen to end.
    decltype(s.fed) later;
    // Once one event of a finger is put off, its later ones must wait too, or they would overtake
    // it.
    auto deferred = [&](int finger) {
        for (const auto& l : later)
            if (l.finger == finger) return true;
        return false;
    };
    // A tap fed as Began and Ended within one frame shows Began now; the end is put off, shows as
    // Ended next frame, and the touch is gone the frame after.
    for (const auto& f : s.fed) {
        Touch* t = nullptr;
        for (Touch& n : next)
            if (n.fingerId == f.finger) t = &n;
        bool moves = f.phase == TouchPhase::Moved || f.phase == TouchPhase::Stationary;
        if (deferred(f.finger) || (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) ||
            (t && t->phase == TouchPhase::Began && !moves)) {
            later.push_back(f);
            continue;
        }
        if (f.phase == TouchPhase::Began || !t) {
            if (t) {  // a new press of a finger that is still down: the old touch ends first
                t->phase = TouchPhase::Ended;
                later.push_back(f);
                continue;
            }
            // An event other than Began for an unknown finger also creates a touch, in the phase
            // that was fed.
            next.push_back({f.finger, f.phase == TouchPhase::Began ? TouchPhase::Began : f.phase, f.position, {}});
            continue;
        }
        // Several moves in one frame add up: from x 10 to 14 and then 20, the delta is 4 + 6 = 10.
        t->deltaPosition = t->deltaPosition + (f.position - t->position);
        t->position = f.position;
        // A move in the frame of the press updates the position but leaves the phase at Began, so
        // the press stays visible.
        if (t->phase != TouchPhase::Began || f.phase != TouchPhase::Moved) t->phase = f.phase;
    }
    s.touches.swap(next);
    // Deferred events become the start of the next frame's queue, ahead of anything fed from now
    // on, which preserves each finger's order.
    s.fed.swap(later);
    // The swap drops last frame's keys into the fed list, where the clear removes them; a key
    // therefore counts as down for one frame per press.
    s.keys.swap(s.keysFed);
    s.keysFed.clear();
    s.text.swap(s.textFed);
    s.textFed.clear();
}

namespace {
std::vector<std::string>& Sent() {
    static std::vector<std::string> sent;
    return sent;
}
}  // namespace

void Send(std::string line) { Sent().push_back(std::move(line)); }

// Empties the list as it hands it over, so commands sent while the returned ones run wait for the
// next call.
std::vector<std::string> TakeSentCommands() {
    std::vector<std::string> out;
    out.swap(Sent());
    return out;
}

int ScreenWidth() { return In().width; }
int ScreenHeight() { return In().height; }
// Sizes below 1 become 1, so code dividing by the width or height never meets zero.
void SetScreenSize(int width, int height) {
    In().width = width > 0 ? width : 1;
    In().height = height > 0 ? height : 1;
}
void SetSleepTimeout(int seconds) { In().sleepTimeout = seconds; }
int SleepTimeout() { return In().sleepTimeout; }

// ---- native side ---------------------------------------------------------------------------------

void SetNativeOutput(std::function<void(std::string_view)> out) {
    std::lock_guard lock(Nat().mutex);
    Nat().output = std::move(out);
}

// The output function is copied under the lock and called outside it, so it can post messages or
// replace itself without deadlock.
void NativeCall(const std::string& method, const std::string& arg) {
    NativeState& n = Nat();
    std::function<void(std::string_view)> out;
    {
        std::lock_guard lock(n.mutex);
        out = n.output;
    }
    std::string line = "native> " + method + " " + arg;
    if (out) {
        out(line);
    } else {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    if (method == "onNativeInfo") {
        std::string info;
        {
            // The lock ends with this block because PostNativeMessage takes the same mutex.
            std::lock_guard lock(n.mutex);
            info = n.nativeInfo;
        }
        PostNativeMessage("NATIVE_INFO;" + info);
    }
}

void PostNativeMessage(std::string message) {
    std::lock_guard lock(Nat().mutex);
    Nat().inbox.push_back(std::move(message));
}

void SetNativeReceiver(std::function<void(std::string_view)> receiver) {
    std::lock_guard lock(Nat().mutex);
    Nat().receiver = std::move(receiver);
}

// Takes the whole inbox in one swap, so messages posted by the receiver wait for the next call
// instead of extending this loop. Without a receiver the batch is dropped. The receiver must not
// call this function, as that would swap the list being walked.
void DeliverNativeMessages() {
    NativeState& n = Nat();
    std::function<void(std::string_view)> r;
    {
        std::lock_guard lock(n.mutex);
        if (n.inbox.empty()) return;
        n.delivering.swap(n.inbox);
        r = n.receiver;
    }
    if (r)
        for (const std::string& m : n.delivering) r(m);
    n.delivering.clear();
}

// Affects later requests only: a NATIVE_INFO message already queued keeps the text it was built
// with.
void SetNativeInfoText(std::string nativeInfo, std::string sdkInfo) {
    std::lock_guard lock(Nat().mutex);
    Nat().nativeInfo = std::move(nativeInfo);
    Nat().sdkInfo = std::move(sdkInfo);
}

const std::string& SdkInfoText() { return Nat().sdkInfo; }

}  // namespace Pellor::Device
