/*
 * Keeps one counted entry per object name in a single map; retain, release and clear calls find
 * theirs by the object's name. Those calls change only the count of an entry already there.
 * Entries leave the map in the sweep, which takes those at count 0, or in a reset, which takes
 * them all whatever their count. The sweep is run by the timer in the frame update and by a pause.
 */
#include "resources/RefObjectManager.h"

#include <fmt/format.h>

#include "core/collections/Caches.h"
#include "core/time/GTime.h"

namespace Varnix {

RefObjectManager::RefObject* RefObjectManager::Find(const std::string& key) {
    auto it = m_DicRefObjects.find(key);
    return it == m_DicRefObjects.end() ? nullptr : &it->second;
}

// The -1 tells a missing entry from one present at count 0; TextureManager relies on this before
// it registers a download.
int RefObjectManager::RefcountOf(const std::string& key) const {
    auto it = m_DicRefObjects.find(key);
    return it == m_DicRefObjects.end() ? -1 : it->second.Refcount();
}

void RefObjectManager::VX_RetainRef(const std::shared_ptr<Pellor::Object>& obj) {
    if (!obj) return;
    if (RefObject* entry = Find(obj->name())) {
        entry->Retain();  // the entry keeps the object it was made with
        return;
    }
    m_DicRefObjects.emplace(obj->name(), RefObject(obj));
}

// Matches by name, not by pointer. The count stops at 0 and the entry stays, so a retain before
// the next sweep still finds it.
void RefObjectManager::VX_ReleaseRef(const Pellor::Object* obj) {
    if (!obj) return;
    if (RefObject* entry = Find(obj->name())) entry->Release();
}

void RefObjectManager::VX_ClearRef(const Pellor::Object* obj) {
    if (!obj) return;
    if (RefObject* entry = Find(obj->name())) entry->Clear();
}

std::shared_ptr<Pellor::Object> RefObjectManager::VX_GetRefObject(const std::string& key, bool retain) {
    RefObject* entry = Find(key);
    if (!entry) return nullptr;
    if (retain) entry->Retain();
    return entry->target;
}

void RefObjectManager::VX_ClearUesless() {
    std::vector<std::string>& names = *ListCache<std::string>::Acquire();
    for (auto& [name, entry] : m_DicRefObjects) {
        if (entry.Refcount() != 0) continue;
        entry.Displose();
        // Names are only gathered here: erasing inside the range-for would invalidate the iterator
        // it stands on.
        names.push_back(name);
    }
    for (const std::string& name : names) m_DicRefObjects.erase(name);
    ListCache<std::string>::Release(&names);
    // Assets are shared: one nothing else holds was freed as its entry let go of it.
}

void RefObjectManager::VX_Clear() { VX_OnReset(); }

void RefObjectManager::VX_OnUpdate() {
    m_CurReleaseTime += GTime::UnscaleDeltaTime();
    if (m_CurReleaseTime < autoReleaseTime) return;
    VX_ClearUesless();
    // The whole sum is dropped, not just the 30: a sweep at 30.4 s starts the next wait at 0, not
    // at 0.4.
    m_CurReleaseTime = 0;
}

void RefObjectManager::OnApplicationPause(bool state) {
    if (state) VX_ClearUesless();
}

void RefObjectManager::VX_OnReset() {
    for (auto& [name, entry] : m_DicRefObjects) entry.Displose();
    m_DicRefObjects.clear();
}

std::string RefObjectManager::ToString() const {
    std::string* sb = StrBuilderCache::Acquire(512);
    *sb += fmt::format("RefObjectManager count:{0} \n", m_DicRefObjects.size());
    for (const auto& [name, entry] : m_DicRefObjects) {
        const Pellor::Object* t = entry.target.get();
        *sb += fmt::format("\t {0} | type<{1}> | ref -> {2}\n", t ? t->name() : std::string(),
                           t ? t->GetClass().name() : std::string(), entry.Refcount());
    }
    return StrBuilderCache::GetStringAndRelease(sb);
}

void RefObjectManager::Describe(Pellor::Class<RefObjectManager>& c) {
    c.Module("Varnix").Hidden().Implements<IOnUpdate, IOnReset, IOnApplicationPause>();
}
PELLOR_DEFINE_CLASS(RefObjectManager)

}  // namespace Varnix
