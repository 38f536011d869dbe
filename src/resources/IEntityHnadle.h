// IEntityHnadle: what the entity system knows of every pooled scene object (entities and
// UI items): its name, which is its pool key, the entity-layer bits scripts choose, the
// released mark, the scene object's own active flag and the time of its last activation or
// pooling. IReleasable: the usual way for a user to give an entity back.
//
// EntityRef: how the entity system holds one: a checked handle to the object, which reads
// as gone once the object is destroyed, with the interfaces it implements found once.
#pragma once

#include <cstdint>
#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/object/Object.h"

namespace Pellor {
class Transform;
}

namespace Varnix {

class IEntityHnadle {
public:
    virtual ~IEntityHnadle() = default;
    virtual const std::string& entityName() const = 0;
    virtual void setEntityName(std::string name) = 0;
    virtual int32_t eLayer() const = 0;
    virtual void setELayer(int32_t layer) = 0;
    virtual bool isReleased() const = 0;
    virtual void setIsReleased(bool released) = 0;
    virtual bool isActive() const = 0;
    virtual void setIsActive(bool active) = 0;
    virtual float timeStamp() const = 0;
    virtual void setTimeStamp(float stamp) = 0;
    PELLOR_INTERFACE(IEntityHnadle)
};

class IReleasable {
public:
    virtual ~IReleasable() = default;
    virtual void Release() = 0;
    PELLOR_INTERFACE(IReleasable)
};

struct EntityRef {
    Pellor::Ref<Pellor::Object> object;
    IEntityHnadle* entity = nullptr;  // the same object; used only while `object` resolves
    IOnStart* start = nullptr;
    IOnUpdate* update = nullptr;
    IOnSyncUpdate* sync = nullptr;
    IOnReset* reset = nullptr;
    IOnDestroyed* destroyed = nullptr;

    // Empty for null or for an entity that is no engine object.
    static EntityRef Of(IEntityHnadle* e);
    // Null once the object is destroyed or being destroyed.
    IEntityHnadle* Get() const {
        Pellor::Object* o = object.Get();
        return o && !o->IsDestroying() ? entity : nullptr;
    }
    Pellor::Object* GetObject() const {
        Pellor::Object* o = object.Get();
        return o && !o->IsDestroying() ? o : nullptr;
    }
    // The transform of an entity that is a component; null otherwise.
    Pellor::Transform* transform() const;
    friend bool operator==(const EntityRef& a, const EntityRef& b) { return a.object == b.object; }
};

}  // namespace Varnix
