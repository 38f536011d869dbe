/*
 * Registers the fields of ClipEvent under their string names with the engine's record description.
 */
#include "scene/ClipEvent.h"

namespace Varnix {

void ClipEvent::Describe(Pellor::Record<ClipEvent>& r) {
    r.Field("trigger", &ClipEvent::trigger)
        .Field("name", &ClipEvent::name)
        .Field("param", &ClipEvent::param)
        .Field("rate", &ClipEvent::rate);
}
PELLOR_DEFINE_RECORD(ClipEvent)

}  // namespace Varnix
