/*
 * Runs the life of pooled entities: creation, updates, release into a pool by name, reuse and
 * final destruction. Creating takes a pooled entity first and loads a new copy through AssetSystem
 * only when there is none. Release is just a flag; the next walk over the active list sees it and
 * moves the entity to the pool. A separate walk destroys entities that have stayed pooled too
 * long. The walk callbacks return true to keep an entry and false to drop it.
 */
#include "resources/CEntitySystem.h"

#include <fmt/format.h>

#include <cmath>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "core/time/GTime.h"
#include "engine/object/Component.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "resources/AssetSystem.h"

namespace Varnix {

namespace {
// VX_UpdatePoolEntity logs this text as well, so the message alone does not tell which list held
// the lost entity.
constexpr const char* UPDATE_NULL =
    "UpdateActiveEntity: Get Null Node<IEntityHnadle> in Update,IEntityHnadle has benn Destroyed out of EntityManager";
constexpr const char* FIXED_NULL =
    "FixedUpdateActiveEntity: Get Null Node<IEntityHnadle> in Update,IEntityHnadle has benn Destroyed out of "
    "EntityManager";
}  // namespace

void CEntitySystem::OnInstanced() {
    HandleSingleton<CEntitySystem>::OnInstanced();
    // These must be set before the first walk, since the update methods pass them on as they are.
    m_PtrUpdateActiveEntity = [this](EntityRef e) { return VX_UpdateActiveEntity(e); };
    m_PtrFixedUpdateActiveEntity = [this](EntityRef e) { return VX_FixedUpdateActiveEntity(e); };
    m_PtrUpdatePoolEntity = [this](EntityRef e) { return VX_UpdatePoolEntity(e); };
}

Pellor::Transform* CEntitySystem::VX_GetPoolRoot() {
    // A root that is already being destroyed counts as gone, and a new one is made in its place.
    if (Pellor::Transform* root = m_RootReleasePool.Get(); root && !root->IsDestroying()) return root;
    Pellor::SceneObject* obj = Pellor::Scene::Get().CreateObject(POOL_ROOT);
    obj->SetActive(false);
    Pellor::Transform* t = obj->transform();
    // At the origin, unrotated and with unit scale, the root adds no transform of its own to the
    // objects under it.
    t->setPosition(Pellor::Vector3{});
    t->setEulerAngles(Pellor::Vector3{});
    t->setLocalScale(Pellor::Vector3{1, 1, 1});
    m_RootReleasePool = t;
    return t;
}

void CEntitySystem::VX_OnStart() { VX_GetPoolRoot(); }

void CEntitySystem::VX_Activation(const EntityRef& e) {
    IEntityHnadle* entity = e.Get();
    if (!entity) return;
    m_ListActive.VX_Add(e);
    // An entity from the pool still carries the released flag; left set, it would send the entity
    // straight back to the pool on the next walk.
    entity->setIsReleased(false);
    entity->setIsActive(true);
    entity->setTimeStamp(GTime::Time());
    if (Pellor::Transform* t = e.transform()) t->SetParent(nullptr, true);
    // Comes last, so the start call finds the entity listed, active and detached from the pool
    // root.
    if (e.start) e.start->VX_OnStart();
}

// Only adds to the pool. The caller must drop the entity from the active list, which both active
// walks do by returning false.
void CEntitySystem::VX_Pooling(const EntityRef& e) {
    IEntityHnadle* entity = e.Get();
    if (!entity) return;
    // Filed under entityName(), so PopPool finds it again only when asked for that same name.
    m_PoolEntitys.VX_Add(entity->entityName(), e);
    entity->setIsReleased(true);
    entity->setIsActive(false);
    // The idle time that VX_UpdatePoolEntity measures starts here.
    entity->setTimeStamp(GTime::Time());
    // Layer 0 shares no bit with any mask, so a reused entity starts out neither held back by
    // layerMaskUpdate nor matched by VX_ReleaseLayer.
    entity->setELayer(0);
    if (Pellor::Transform* t = e.transform()) t->SetParent(VX_GetPoolRoot(), true);
    if (e.reset) e.reset->VX_OnReset();
}

bool CEntitySystem::VX_UpdateActiveEntity(const EntityRef& e) {
    IEntityHnadle* entity = e.Get();
    if (!entity) {
        Debugger::VX_Error(UPDATE_NULL);
        return false;
    }
    // Checked before the update, so a released entity gets no further one. An entity released
    // during its own update stays listed until the next walk.
    if (entity->isReleased()) {
        VX_Pooling(e);
        return false;
    }
    // The mask names the layers that are held back: layer 4 with mask 6 gives 4, so the update is
    // skipped, while layer 1 gives 0 and runs. A held back entity stays in the list.
    if ((entity->eLayer() & layerMaskUpdate) == 0 && e.update && entity->isActive()) e.update->VX_OnUpdate();
    return true;
}

bool CEntitySystem::VX_FixedUpdateActiveEntity(const EntityRef& e) {
    IEntityHnadle* entity = e.Get();
    if (!entity) {
        Debugger::VX_Error(FIXED_NULL);
        return false;
    }
    // Whichever of the two active walks comes first after the release does the pooling.
    if (entity->isReleased()) {
        VX_Pooling(e);
        return false;
    }
    if ((entity->eLayer() & layerMaskUpdate) == 0 && e.sync && entity->isActive()) e.sync->VX_OnSyncUpdate();
    return true;
}

bool CEntitySystem::VX_UpdatePoolEntity(const EntityRef& e) {
    IEntityHnadle* entity = e.Get();
    if (!entity) {
        Debugger::VX_Error(UPDATE_NULL);
        return false;
    }
    // With a dispose time of 60, an entity pooled at 100 is kept at 159 and destroyed at 160.
    if (GTime::Time() - entity->timeStamp() < m_DisposeTime) return true;
    // Must precede VX_DestroyObject, so that the callback runs while the entity still exists.
    if (e.destroyed) e.destroyed->VX_OnDestroyed();
    AssetSystem::VX_GetInstance()->VX_DestroyObject(e.GetObject());
    return false;
}

void CEntitySystem::VX_OnUpdate() { m_ListActive.VX_NForeach(m_PtrUpdateActiveEntity); }
void CEntitySystem::VX_OnSyncUpdate() { m_ListActive.VX_NForeach(m_PtrFixedUpdateActiveEntity); }
// Expiry is only noticed here, so an entity can stay pooled somewhat longer than m_DisposeTime.
void CEntitySystem::VX_OnSecnodUpdate() { m_PoolEntitys.VX_NForeach(m_PtrUpdatePoolEntity); }

EntityRef CEntitySystem::PopPool(const std::string& name) {
    for (;;) {
        EntityRef e = m_PoolEntitys.VX_Pop(name);
        // An empty reference means the pool has nothing left under this name. Each pass takes one
        // entry out, so the loop ends.
        if (e.object.IsEmpty() || e.Get()) return e;
        // Destroyed from outside while pooled: skipped, and the next one is tried.
    }
}

IEntityHnadle* CEntitySystem::VX_Create(const std::string& name) {
    EntityRef e = PopPool(name);
    if (!e.Get()) {
        IEntityHnadle* made = AssetSystem::VX_GetInstance()->VX_LoadObjectComponent<IEntityHnadle>(name);
        if (!made) return nullptr;
        e = EntityRef::Of(made);
        // Awake runs once, for a newly loaded copy; a reused entity goes straight to
        // VX_Activation, and its start call runs on each reuse.
        if (auto* awake = dynamic_cast<IOnAwake*>(made)) awake->VX_OnAwake();
        if (!e.Get()) return nullptr;  // the awake call may have destroyed it
    }
    VX_Activation(e);
    // Asked again, because the start call may have destroyed the entity.
    return e.Get();
}

// Takes the entity out of the pool without activating it: the released flag is still set, its
// parent is still the pool root, and no start call is made. Null when the pool has none; nothing
// is loaded.
IEntityHnadle* CEntitySystem::VX_CreateFromPool(const std::string& name) { return PopPool(name).Get(); }

int CEntitySystem::VX_AsyncCreate(const std::string& name, DelegateObject callback) {
    // On a pool hit the callback runs before this method returns, and the result is 0 because no
    // load was started.
    if (EntityRef e = PopPool(name); e.Get()) {
        VX_Activation(e);
        if (callback) callback(e.GetObject());
        return 0;
    }
    // The load finishes on a later frame, so name and callback are captured by value.
    return AssetSystem::VX_GetInstance()->VX_AsyncLoadObject(name, [this, name, callback](Pellor::Object* obj) {
        auto fail = [&](const char* text) {
            Debugger::VX_Error(fmt::format(fmt::runtime(text), name));
            // A failure also reaches the callback, as null, so a waiting caller is not left
            // without an answer.
            if (callback) callback(nullptr);
        };
        if (!obj) return fail("Create Entity[{0}] Failed,Entity Asset Not Exist!");
        auto* sceneObject = dynamic_cast<Pellor::SceneObject*>(obj);
        if (!sceneObject) return fail("Create Entity[{0}] Failed,Entity Asset Is Not A Scene Object!");
        auto* made = sceneObject->GetComponent<IEntityHnadle>();
        if (!made) {
            // Of no use to anyone: the copy goes, and with it the reference its load took.
            AssetSystem::VX_GetInstance()->VX_DestroyObject(sceneObject);
            return fail("Create Entity[{0}] Failed,No Entity Component On The Scene Object!");
        }
        EntityRef e = EntityRef::Of(made);
        if (auto* awake = dynamic_cast<IOnAwake*>(made)) awake->VX_OnAwake();
        // If the awake call destroyed the entity, this does nothing, and the callback still runs.
        VX_Activation(e);
        if (callback) callback(e.GetObject());
    });
}

// Only lists the entity: flags, time stamp and parent stay as they are, and no start call is made.
bool CEntitySystem::VX_AddToActivity(IEntityHnadle* entity) {
    EntityRef e = EntityRef::Of(entity);
    if (!e.Get()) return false;
    // A second entry would update the entity twice in each walk.
    if (m_ListActive.VX_Exist(e)) {
        Debugger::VX_Warn(fmt::format("IEntityHnadle[{0}] has already exist in Active Entitys", entity->entityName()));
        return false;
    }
    m_ListActive.VX_Add(e);
    return true;
}

IEntityHnadle* CEntitySystem::VX_Select(const DelegateNForeach<IEntityHnadle*>& predicate) {
    if (!predicate) return nullptr;
    DelegateNForeach<IEntityHnadle*> test = predicate;
    return m_ListActive
        .VX_Select([&test](EntityRef e) {
            IEntityHnadle* entity = e.Get();
            // Entries whose entity is gone do not reach the predicate.
            return entity && test(entity);
        })
        .Get();
}

void CEntitySystem::VX_ReleaseLayer(int32_t layer) {
    m_ListActive.VX_NForeach([layer](EntityRef e) {
        IEntityHnadle* entity = e.Get();
        // One shared bit is enough: layer 6 released with 2 gives 2 and matches. An entity on
        // layer 0 is never matched.
        if (entity && (entity->eLayer() & layer) >= 1) entity->setIsReleased(true);
        return true;  // the next walk pools them, or drops what is gone
    });
}

// Empties both lists, since the callback drops each entry, including those whose object is already
// gone. VX_OnDestroyed is not called on this path.
void CEntitySystem::VX_ClearAll() {
    auto destroy = [](EntityRef e) {
        if (Pellor::Object* o = e.GetObject()) AssetSystem::VX_GetInstance()->VX_DestroyObject(o);
        return false;
    };
    m_ListActive.VX_NForeach(destroy);
    m_PoolEntitys.VX_NForeach(destroy);
}

std::string CEntitySystem::VX_GetActiveEntityInfo() {
    if (m_ListActive.Count() == 0) return std::string();
    auto& counts = *DictionaryCache<std::string, int>::Acquire();
    // The map has no dependable order, so this list keeps the names as first met: a, b, a prints
    // "a : 2" and then "b : 1".
    auto& order = *ListCache<std::string>::Acquire();
    m_ListActive.VX_NForeach([&](EntityRef e) {
        if (IEntityHnadle* entity = e.Get())
            if (counts[entity->entityName()]++ == 0) order.push_back(entity->entityName());
        return true;
    });
    std::string* sb = StrBuilderCache::Acquire(512);
    for (const std::string& name : order) *sb += fmt::format("{0} : {1}\n", name, counts[name]);
    // Acquired containers must go back to their caches, and only after the text has been built
    // from them.
    ListCache<std::string>::Release(&order);
    DictionaryCache<std::string, int>::Release(&counts);
    return StrBuilderCache::GetStringAndRelease(sb);
}

std::string CEntitySystem::VX_GetPoolEntityInfo() {
    if (m_PoolEntitys.Count() == 0) return std::string();
    auto& counts = *DictionaryCache<std::string, int>::Acquire();
    auto& order = *ListCache<std::string>::Acquire();
    auto& heads = *DictionaryCache<std::string, float>::Acquire();
    m_PoolEntitys.VX_NForeach([&](EntityRef e) {
        if (IEntityHnadle* entity = e.Get()) {
            if (counts[entity->entityName()]++ == 0) {
                order.push_back(entity->entityName());
                heads[entity->entityName()] = entity->timeStamp();  // the chain's head: pooled last
            }
        }
        return true;
    });
    std::string* sb = StrBuilderCache::Acquire(512);
    // Read once, so that all lines measure against the same moment.
    float now = GTime::Time();
    for (const std::string& name : order) {
        // Whole seconds, cut and not rounded: 12.9 shows as 12. It is the idle time of the entity
        // pooled last under the name, not of the oldest.
        float idle = std::trunc(now - heads[name]);
        *sb += fmt::format("{0} : {1}  ->  {2}\n", name, counts[name], static_cast<int>(idle));
    }
    DictionaryCache<std::string, float>::Release(&heads);
    ListCache<std::string>::Release(&order);
    DictionaryCache<std::string, int>::Release(&counts);
    return StrBuilderCache::GetStringAndRelease(sb);
}

void CEntitySystem::Describe(Pellor::Class<CEntitySystem>& c) {
    // The cast on VX_Create fixes the signature to bind, the one that takes a name.
    c.Module("Varnix")
        .Implements<IOnStart, IOnUpdate, IOnSyncUpdate, IOnSecnodUpdate>()
        .Method<&CEntitySystem::VX_GetInstance>("GetInstance")
        .Method<static_cast<IEntityHnadle* (CEntitySystem::*)(const std::string&)>(&CEntitySystem::VX_Create)>("Create")
        .Method<&CEntitySystem::VX_CreateObject>("CreateObject")
        .Method<&CEntitySystem::VX_CreateFromPool>("CreateFromPool")
        .Method<&CEntitySystem::VX_AsyncCreate>("AsyncCreate")
        .Method<&CEntitySystem::VX_AddToActivity>("AddToActivity")
        .Method<&CEntitySystem::VX_Select>("Select")
        .Method<&CEntitySystem::VX_ReleaseLayer>("ReleaseLayer")
        .Method<&CEntitySystem::VX_ClearAll>("ClearAll")
        .Method<&CEntitySystem::VX_GetActiveEntityInfo>("GetActiveEntityInfo")
        .Method<&CEntitySystem::VX_GetPoolEntityInfo>("GetPoolEntityInfo")
        .Property<&CEntitySystem::ActiveCount>("ActiveCount")
        .Property<&CEntitySystem::PoolCount>("PoolCount")
        .Property<&CEntitySystem::DisposeTime, &CEntitySystem::setDisposeTime>("DisposeTime")
        .Property<&CEntitySystem::getLayerMaskUpdate, &CEntitySystem::setLayerMaskUpdate>("layerMaskUpdate")
        .Method<&CEntitySystem::VX_OnStart>("OnStart")
        .Method<&CEntitySystem::VX_OnUpdate>("OnUpdate")
        .Method<&CEntitySystem::VX_OnSyncUpdate>("OnSyncUpdate")
        .Method<&CEntitySystem::VX_OnSecnodUpdate>("OnSecnodUpdate");
}
PELLOR_DEFINE_CLASS(CEntitySystem)

}  // namespace Varnix
