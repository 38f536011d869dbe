// OrderTable<T>: handles kept under increasing 32-bit ids, so that scripts can name the
// byte buffers and byte arrays that the script network table holds for them. The owner
// holds it by value. Ids start at 1, grow by one with every value added and are never
// handed out again, not even after VX_Clear; 0 means nothing was added.
//
// T is a handle (a pointer, a shared pointer, a checked ref) and values compare
// by identity: two different buffers with the same bytes are two values. Not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>

#include "core/collections/ContainerLog.h"
#include "core/collections/TypeName.h"

namespace Varnix {

// The action OrderTable<T>::Pair calls with every stored value.
template <typename T>
using DelegateType = std::function<void(T)>;

namespace detail {
template <typename T>
const void* Identity(const T& v) {
    if constexpr (std::is_pointer_v<T>)
        return v;
    else if constexpr (requires { v.get(); })
        return v.get();
    else
        return v.Get();
}
}  // namespace detail

template <typename T>
class OrderTable {
public:
    OrderTable() = default;
    virtual ~OrderTable() = default;

    T operator[](uint32_t id) const { return VX_Get(id); }

    // The new value's id; 0 when this very value is already stored, or when every id has
    // been handed out (ids are never reused, so the table then takes nothing more).
    uint32_t VX_Add(T value) {
        const void* identity = detail::Identity(value);
        for (const auto& [id, stored] : m_DicTable)
            if (detail::Identity(stored) == identity) return 0;
        if (m_OrderValue == std::numeric_limits<uint32_t>::max()) {
            ContainerLog::OrderTableExhausted(TypeFullName<T>());
            return 0;
        }
        uint32_t id = VX_GenUniqueCode();
        m_DicTable.emplace(id, std::move(value));
        return id;
    }

    bool VX_Check(uint32_t id) const { return m_DicTable.count(id) != 0; }
    T VX_Get(uint32_t id) const {
        auto it = m_DicTable.find(id);
        return it == m_DicTable.end() ? T{} : it->second;
    }
    void VX_Remove(uint32_t id) { m_DicTable.erase(id); }
    void VX_Clear() { m_DicTable.clear(); }
    virtual void Dispose() { VX_Clear(); }

    // Calls method with every value stored when the walk begins, in id order. The method
    // may add and remove: a value removed before its turn is skipped, one added meanwhile
    // waits for the next walk.
    void Pair(const DelegateType<T>& method) {
        if (!method) return;
        DelegateType<T> call = method;
        uint32_t last = m_OrderValue;
        uint32_t next = 0;
        for (;;) {
            auto it = m_DicTable.upper_bound(next);
            if (it == m_DicTable.end() || it->first > last) break;
            next = it->first;
            call(it->second);
        }
    }

private:
    uint32_t VX_GenUniqueCode() { return ++m_OrderValue; }

    uint32_t m_OrderValue = 0;
    std::map<uint32_t, T> m_DicTable;
};

}  // namespace Varnix
