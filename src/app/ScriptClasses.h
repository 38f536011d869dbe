// The classes scripts see, in the order they are registered with the interpreter: the
// engine module first, then the framework's. A class of a later subsystem joins here, in its
// place; a class not listed is not visible to scripts.
#pragma once

#include <vector>

#include "engine/object/Class.h"

namespace Varnix::App {

const std::vector<const Pellor::ClassInfo*>& ScriptClassOrder();

}  // namespace Varnix::App
