// The framework's shared callback signatures. Each names what it carries; the classes that
// take one say when they call it. Callers copy a callback before calling it, since the call
// may replace or release the one they hold.
#pragma once

#include <functional>
#include <string>

#include "engine/object/Object.h"
#include "engine/object/Value.h"

namespace Varnix {

class EntityObject;  // the entity system's objects, defined with it

// No argument: queued main-thread calls, finished waits. Same type as the registry's own
// declaration in core/frame/FrameHandle.h, so either header may be included first.
using DelegateVoid = std::function<void()>;
// One value of any kind: authored events, script callbacks with a result.
using DelegateMethod = std::function<void(Pellor::Value)>;
// One engine object, valid for the length of the call.
using DelegateObject = std::function<void(Pellor::Object*)>;
// One entity, valid for the length of the call.
using DelegateEntity = std::function<void(EntityObject*)>;
// One text: folder walks hand each file path.
using DelegateStringMethod = std::function<void(const std::string&)>;
// One flag: a character's moving state when it changes.
using DelegateBoolMethod = std::function<void(bool)>;
// One point: a character's next direction point, and where its path ended.
using DelegateVectorMethod = std::function<void(Pellor::Vector3)>;
// An element of a recycling list, the data index it must show now and a second index (the
// one it showed, or the entry it takes over): the script refills the element.
using DelegateUIResposition = std::function<void(Pellor::Object*, int32_t, int32_t)>;

}  // namespace Varnix
