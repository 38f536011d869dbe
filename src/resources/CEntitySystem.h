// CEntitySystem: manager #6. Owns every pooled scene entity. A user asks for an entity by
// asset name and gets an idle one of that name from the pool, or a new instance loaded by
// the asset system. Handed-out entities sit in the active list (the newest first) and are
// driven once a frame and once a simulation step; the walks take entities marked released
// back into the pool of their name, under the inactive "EntityPool" root; pooled entities
// idle for DisposeTime seconds are destroyed by the once-a-second sweep. Every destruction
// goes through the asset system, which releases the package reference the load took.
//
// Scripts run inside every entity call, so the walks survive entities that create,
// release, clear or walk again from inside them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/collections/NPool.h"
#include "core/frame/HandleSingleton.h"
#include "core/util/Delegates.h"
#include "engine/object/Transform.h"
#include "resources/ActiveEntityList.h"
#include "resources/IEntityHnadle.h"

namespace Varnix {

class CEntitySystem : public HandleSingleton<CEntitySystem>,
                      public IOnStart,
                      public IOnUpdate,
                      public IOnSyncUpdate,
                      public IOnSecnodUpdate {
    PELLOR_CLASS(CEntitySystem)
public:
    static constexpr const char* POOL_ROOT = "EntityPool";

    IEntityHnadle* VX_Create(const std::string& name);
    template <typename T>
    T* VX_Create(const std::string& name) {
        return dynamic_cast<T*>(VX_Create(name));
    }
    Pellor::Object* VX_CreateObject(const std::string& name) { return dynamic_cast<Pellor::Object*>(VX_Create(name)); }
    IEntityHnadle* VX_CreateFromPool(const std::string& name);
    // 0 when served from the pool (the callback has then run); else the loading routine's handle.
    int VX_AsyncCreate(const std::string& name, DelegateObject callback);
    bool VX_AddToActivity(IEntityHnadle* entity);
    IEntityHnadle* VX_Select(const DelegateNForeach<IEntityHnadle*>& predicate);
    void VX_ReleaseLayer(int32_t layer);
    void VX_ClearAll();
    std::string VX_GetActiveEntityInfo();
    std::string VX_GetPoolEntityInfo();

    int ActiveCount() const { return m_ListActive.Count(); }
    int PoolCount() const { return m_PoolEntitys.Count(); }
    float DisposeTime() const { return m_DisposeTime; }
    void setDisposeTime(float t) { m_DisposeTime = t; }
    int32_t getLayerMaskUpdate() const { return layerMaskUpdate; }
    void setLayerMaskUpdate(int32_t m) { layerMaskUpdate = m; }
    // The pool root, made when first needed (and again should something destroy it).
    Pellor::Transform* VX_GetPoolRoot();

    void VX_OnStart() override;
    void VX_OnUpdate() override;
    void VX_OnSyncUpdate() override;
    void VX_OnSecnodUpdate() override;

    int32_t layerMaskUpdate = 0;

protected:
    void OnInstanced() override;

private:
    friend class HandleSingleton<CEntitySystem>;
    CEntitySystem() : m_PoolEntitys(true) {}

    bool VX_UpdateActiveEntity(const EntityRef& e);
    bool VX_FixedUpdateActiveEntity(const EntityRef& e);
    bool VX_UpdatePoolEntity(const EntityRef& e);
    void VX_Activation(const EntityRef& e);
    void VX_Pooling(const EntityRef& e);
    // The most recently pooled live entity of the name; entities destroyed from outside
    // while pooled are dropped on the way.
    EntityRef PopPool(const std::string& name);

    float m_DisposeTime = 40;
    Pellor::Ref<Pellor::Transform> m_RootReleasePool;
    ActiveEntityList m_ListActive;
    NPool<std::string, EntityRef> m_PoolEntitys;
    DelegateNForeach<EntityRef> m_PtrUpdateActiveEntity;
    DelegateNForeach<EntityRef> m_PtrFixedUpdateActiveEntity;
    DelegateNForeach<EntityRef> m_PtrUpdatePoolEntity;
};

}  // namespace Varnix
