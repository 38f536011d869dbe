// RefObjectManager: manager #19. Keeps loaded engine objects (textures above all, and data
// assets) under their names, so that repeated lookups do not go back to the packages, and
// counts how many holders use each one. Every 30 s of unscaled time, and when the
// application is paused, it forgets the entries nobody holds. The cache holds its objects
// but does not own them: an object freed of its entry lives on while others hold it.
// Registering an object alone holds nothing: a new entry starts at count 0. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/frame/HandleSingleton.h"
#include "resources/AssetSystem.h"

namespace Varnix {

class RefObjectManager : public HandleSingleton<RefObjectManager>,
                         public IOnUpdate,
                         public IOnReset,
                         public IOnApplicationPause {
    PELLOR_CLASS(RefObjectManager)
public:
    class RefObject {
    public:
        explicit RefObject(std::shared_ptr<Pellor::Object> obj) : target(std::move(obj)) {}
        int32_t Refcount() const { return m_Refcount; }
        void Retain() { ++m_Refcount; }
        void Release() { m_Refcount = m_Refcount > 0 ? m_Refcount - 1 : 0; }
        void Clear() { m_Refcount = 0; }
        void Displose() {
            target.reset();
            m_Refcount = 0;
        }
        std::shared_ptr<Pellor::Object> target;

    private:
        int32_t m_Refcount = 0;
    };

    float autoReleaseTime = 30;

    void VX_RetainRef(const std::shared_ptr<Pellor::Object>& obj);
    void VX_ReleaseRef(const Pellor::Object* obj);
    void VX_ClearRef(const Pellor::Object* obj);
    std::shared_ptr<Pellor::Object> VX_GetRefObject(const std::string& key, bool retain);
    template <typename T>
    std::shared_ptr<T> VX_GetRefObject(const std::string& key, bool retain);
    template <typename T>
    std::shared_ptr<Pellor::Object> VX_LoadRefObject(const std::string& objName, bool retain);
    std::shared_ptr<Pellor::Object> VX_LoadRefObject(const std::string& objName, bool retain) {
        return VX_LoadRefObject<Pellor::Object>(objName, retain);
    }
    void VX_ClearUesless();
    void VX_Clear();
    void VX_OnUpdate() override;
    void OnApplicationPause(bool state) override;
    void VX_OnReset() override;
    std::string ToString() const;

    int Count() const { return static_cast<int>(m_DicRefObjects.size()); }
    // Tests: the count of an entry, or -1 when there is none.
    int RefcountOf(const std::string& key) const;

private:
    friend class HandleSingleton<RefObjectManager>;
    RefObjectManager() = default;
    RefObject* Find(const std::string& key);

    float m_CurReleaseTime = 0;
    std::unordered_map<std::string, RefObject> m_DicRefObjects;
};

template <typename T>
std::shared_ptr<T> RefObjectManager::VX_GetRefObject(const std::string& key, bool retain) {
    RefObject* entry = Find(key);
    if (!entry) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(entry->target);
    if (!typed) return nullptr;
    if (retain) VX_RetainRef(entry->target);
    return typed;
}

template <typename T>
std::shared_ptr<Pellor::Object> RefObjectManager::VX_LoadRefObject(const std::string& objName, bool retain) {
    std::shared_ptr<Pellor::Object> obj = VX_GetRefObject(objName, retain);
    if (obj) return obj;
    obj = AssetSystem::VX_GetInstance()->VX_LoadObjectImage(objName);
    if (retain && std::dynamic_pointer_cast<T>(obj)) VX_RetainRef(obj);
    return obj;
}

}  // namespace Varnix
