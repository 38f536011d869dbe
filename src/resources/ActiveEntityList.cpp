/*
 * Keeps entity values in one array together with the cache lines to fetch for each. VX_Add works
 * out those lines through Span. While a walk runs, removal only marks a slot through Kill, and
 * Compact closes the gaps later, so the indices a walk holds stay right.
 */
#include "resources/ActiveEntityList.h"

#include <algorithm>

#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"

namespace Varnix {

void ActiveEntityList::VX_Add(const EntityRef& e) {
    Slot s;
    s.ref = e;
    if (Pellor::Object* o = e.GetObject()) {
        // The object's bytes from its start to just past its last interface the walk calls.
        auto* first = reinterpret_cast<const char*>(o);
        const char* last = std::max(reinterpret_cast<const char*>(e.entity), reinterpret_cast<const char*>(e.update));
        Span(s, 0, first, static_cast<size_t>(last - first) + 2 * sizeof(void*));
        if (auto* c = dynamic_cast<Pellor::Component*>(o))
            if (Pellor::SceneObject* so = c->sceneObject())
                Span(s, 1, reinterpret_cast<const char*>(so), sizeof(Pellor::SceneObject));
    }
    m_Slots.push_back(s);
    ++m_Count;
}

void ActiveEntityList::Span(Slot& s, int k, const char* at, size_t bytes) {
    constexpr uintptr_t kLine = 64;
    uintptr_t begin = reinterpret_cast<uintptr_t>(at) & ~(kLine - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(at) + bytes;
    s.hot[k] = reinterpret_cast<const char*>(begin);
    s.lines[k] = static_cast<uint8_t>(std::min<uintptr_t>((end - begin + kLine - 1) / kLine, kMaxLines));
}

// The live test matters: a killed slot holds an empty value, which an empty argument could
// otherwise match.
bool ActiveEntityList::VX_Exist(const EntityRef& e) const {
    for (const Slot& s : m_Slots)
        if (s.live && s.ref == e) return true;
    return false;
}

void ActiveEntityList::VX_Clear() {
    if (m_WalkDepth == 0) {
        m_Slots.clear();
        m_Count = 0;
        m_Holes = false;
        return;
    }
    for (Slot& s : m_Slots)
        if (s.live) Kill(s);
}

// Call it only on a live slot, or the count drops twice.
void ActiveEntityList::Kill(Slot& s) {
    s.live = false;
    s.ref = EntityRef{};
    --m_Count;
    m_Holes = true;
}

void ActiveEntityList::Compact() {
    m_Slots.erase(std::remove_if(m_Slots.begin(), m_Slots.end(), [](const Slot& s) { return !s.live; }), m_Slots.end());
    m_Holes = false;
}

}  // namespace Varnix
