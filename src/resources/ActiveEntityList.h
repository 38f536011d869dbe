// ActiveEntityList: the entity system's list of handed-out entities, owned by CEntitySystem
// by value. The value added last comes first, and walks start there. The values sit side by
// side in one array (the oldest at the front, walked from the back), so the per-frame walk
// over thousands of entities reads memory in order, and each value carries the addresses of
// the entity's hot parts so the walk can fetch them into the cache a few values ahead.
//
// A walk's callback may add and remove values, clear the list or walk it again: values
// added meanwhile wait for the next walk, values removed meanwhile are skipped, and the holes
// they leave are closed, keeping the order, when the outermost walk ends. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "resources/IEntityHnadle.h"

namespace Varnix {

class ActiveEntityList {
public:
    int Count() const { return m_Count; }

    void VX_Add(const EntityRef& e);
    bool VX_Exist(const EntityRef& e) const;
    void VX_Clear();

    // Keep-callback walk from the newest on: a value for which keep(const EntityRef&) is
    // false is removed.
    template <typename F>
    void VX_NForeach(F&& keep) {
        WalkScope walk(*this);
        for (size_t i = m_Slots.size(); i-- > 0;) {
            if (i >= kAhead) Warm(m_Slots[i - kAhead]);
            if (!m_Slots[i].live) continue;
            EntityRef e = m_Slots[i].ref;  // the callback may add values and move the array
            bool kept = keep(static_cast<const EntityRef&>(e));
            Slot& s = m_Slots[i];
            if (!kept && s.live) Kill(s);
        }
    }

    // The first value from the newest on for which test(const EntityRef&) is true; an
    // empty value when none is.
    template <typename F>
    EntityRef VX_Select(F&& test) {
        WalkScope walk(*this);
        for (size_t i = m_Slots.size(); i-- > 0;) {
            if (!m_Slots[i].live) continue;
            EntityRef e = m_Slots[i].ref;
            if (test(static_cast<const EntityRef&>(e))) return e;
        }
        return EntityRef{};
    }

private:
    // How many values ahead of the one in hand the walk warms the cache for: far enough to
    // hide a memory fetch behind the work on those in between.
    static constexpr size_t kAhead = 6;

    struct Slot {
        EntityRef ref;
        // The cache lines the walk reads: those of the entity's object and of its scene
        // object. Hints for the cache only, never followed (the object may be gone).
        const char* hot[2] = {};
        uint8_t lines[2] = {};
        bool live = true;
    };

    class WalkScope {
    public:
        explicit WalkScope(ActiveEntityList& l) : m_L(l) { ++m_L.m_WalkDepth; }
        ~WalkScope() {
            if (--m_L.m_WalkDepth == 0 && m_L.m_Holes) m_L.Compact();
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        ActiveEntityList& m_L;
    };

    static void Warm(const Slot& s) {
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < s.lines[k]; ++l) __builtin_prefetch(s.hot[k] + 64 * l);
    }
    // At most this many lines a part: a larger object is warmed from its start only.
    static constexpr uintptr_t kMaxLines = 4;
    static void Span(Slot& s, int k, const char* at, size_t bytes);
    void Kill(Slot& s);
    void Compact();

    std::vector<Slot> m_Slots;
    int m_Count = 0;
    int m_WalkDepth = 0;
    bool m_Holes = false;
};

}  // namespace Varnix
