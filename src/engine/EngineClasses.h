// The engine's described classes, listed with the class registry in a fixed order (bases
// before the classes derived from them), so that lookups by type name (templates, data
// assets, authored events, the script class tables) find them. The player calls this once
// before it makes the root object; tests call it before loading templates. Calling it again
// changes nothing.
#pragma once

namespace Pellor {

void RegisterEngineClasses();

}  // namespace Pellor
