// The reference of the script classes, written from the class descriptions themselves so it
// cannot drift from them: each script-visible class (in script registration order) with its
// base, interfaces, properties, methods and authored fields, then the authored fields of
// every template-loadable class, then the records and enumerations they use. `varnix
// describe` prints it; docs/script-classes.md is its committed output. The caller fills
// the class registry first.
#pragma once

#include <string>

namespace Varnix::App {

std::string WriteClassReference();

}  // namespace Varnix::App
