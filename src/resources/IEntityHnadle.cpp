/*
 * Builds the checked reference through which an entity is held and describes the two entity
 * interfaces. The casts are made once, when the reference is built, so later calls need a null
 * test instead of a cast.
 */
#include "resources/IEntityHnadle.h"

#include "engine/object/Component.h"
#include "engine/object/Transform.h"

namespace Varnix {

// A null entity fails the first cast too and yields the same empty reference. An interface the
// entity lacks stays null, so each pointer must be tested before use.
EntityRef EntityRef::Of(IEntityHnadle* e) {
    EntityRef r;
    auto* o = dynamic_cast<Pellor::Object*>(e);
    if (!o) return r;
    r.object = Pellor::Ref<Pellor::Object>(o);
    r.entity = e;
    r.start = dynamic_cast<IOnStart*>(e);
    r.update = dynamic_cast<IOnUpdate*>(e);
    r.sync = dynamic_cast<IOnSyncUpdate*>(e);
    r.reset = dynamic_cast<IOnReset*>(e);
    r.destroyed = dynamic_cast<IOnDestroyed*>(e);
    return r;
}

// Goes through GetObject, so an object already being destroyed gives null as well.
Pellor::Transform* EntityRef::transform() const {
    auto* c = dynamic_cast<Pellor::Behaviour*>(GetObject());
    return c ? c->transform() : nullptr;
}

void IEntityHnadle::Describe(Pellor::Class<IEntityHnadle>& c) {
    c.Module("Varnix")
        .Property<&IEntityHnadle::entityName, &IEntityHnadle::setEntityName>("name")
        .Property<&IEntityHnadle::eLayer, &IEntityHnadle::setELayer>("eLayer")
        .Property<&IEntityHnadle::isReleased, &IEntityHnadle::setIsReleased>("isReleased")
        .Property<&IEntityHnadle::isActive, &IEntityHnadle::setIsActive>("isActive")
        .Property<&IEntityHnadle::timeStamp, &IEntityHnadle::setTimeStamp>("timeStamp");
}
PELLOR_DEFINE_CLASS(IEntityHnadle)

void IReleasable::Describe(Pellor::Class<IReleasable>& c) {
    c.Module("Varnix").Method<&IReleasable::Release>("Release");
}
PELLOR_DEFINE_CLASS(IReleasable)

}  // namespace Varnix
