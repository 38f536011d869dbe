// The framework's described classes, listed with the class registry after the engine's
// (Pellor::RegisterEngineClasses), bases first, so that templates and data assets find them
// by type name: the player calls it before it makes the root object, the packing tool
// before it checks a project. Calling it again changes nothing. A described class of a
// later subsystem joins here.
#pragma once

namespace Varnix::App {

void RegisterFrameworkClasses();

}  // namespace Varnix::App
