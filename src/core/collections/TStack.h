// TStack<T>: a stack of fixed capacity for the framework's pools and stacks (packet and
// package records, pooled objects, the view stack). The owner holds it by value; it never
// grows and works in place. Positions count 1 for the bottom up to Count for the top, and
// negative ones from the top (-1 the top, -Count the bottom). A cursor walks it from the
// top down:
//
//     if (stack.Count() != 0) { stack.Seek(0); do { use(stack.Current()); } while (stack.MoveNext()); }
//
// Misuse (a full stack, a position out of range) is logged and answered with false or the
// default value. Slots at Count and above always hold the default value, so the storage
// keeps nothing alive that the stack no longer holds. Not thread-safe.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/collections/ContainerLog.h"
#include "core/collections/TypeName.h"

namespace Varnix {

namespace detail {
template <typename T>
bool IsNullValue(const T& v) {
    if constexpr (requires { v == nullptr; })
        return v == nullptr;
    else
        return false;
}
}  // namespace detail

template <typename T>
class TStack {
public:
    explicit TStack(int maxCount)
        : m_MaxCount(std::max(0, maxCount)), m_Objects(static_cast<size_t>(std::max(0, maxCount))) {}
    virtual ~TStack() = default;
    TStack(const TStack&) = delete;
    TStack& operator=(const TStack&) = delete;

    int Count() const { return m_TotalCount; }
    int MaxCount() const { return m_MaxCount; }
    // Changes the limit Push checks, never the storage, so it stays within the storage.
    void setMaxCount(int maxCount) { m_MaxCount = std::clamp(maxCount, 0, static_cast<int>(m_Objects.size())); }
    // The storage, bottom first, every slot included.
    std::span<const T> Elements() const { return m_Objects; }

    bool Push(const T& param) { return PushValue(param); }
    bool Push(T&& param) { return PushValue(std::move(param)); }  // a refused value stays with the caller

    T Pop() {
        if (m_TotalCount == 0) return T{};
        T top = std::move(m_Objects[m_TotalCount - 1]);
        m_Objects[m_TotalCount - 1] = T{};
        --m_TotalCount;
        return top;
    }

    T GetTop() const { return m_TotalCount == 0 ? T{} : m_Objects[m_TotalCount - 1]; }
    T Peek() const { return GetTop(); }

    // The argument's equality against each element, from the bottom up.
    bool ContainsValue(const T& param) const {
        for (int i = 0; i < m_TotalCount; ++i)
            if (param == m_Objects[i]) return true;
        return false;
    }
    // Each element's equality against the argument, from the bottom up.
    bool CheckInStack(const T& param) const {
        for (int i = 0; i < m_TotalCount; ++i)
            if (m_Objects[i] == param) return true;
        return false;
    }

    // Moves the first element equal to value (from the bottom) to the top.
    bool SetTop(const T& value) {
        for (int i = 0; i < m_TotalCount; ++i) {
            if (value == m_Objects[i]) {
                T moved = std::move(m_Objects[i]);
                RemoveAt(i + 1);
                Push(std::move(moved));  // one slot was just freed
                return true;
            }
        }
        return false;
    }

    // Takes out the first element equal to param (from the bottom); those above move down.
    bool Remove(const T& param) {
        for (int i = 0; i < m_TotalCount; ++i) {
            if (m_Objects[i] == param) {
                RemoveSlot(i);
                return true;
            }
        }
        return false;
    }

    bool RemoveAt(int index) {
        if (std::abs(static_cast<int64_t>(index)) > m_TotalCount) {
            ContainerLog::StackRemoveAtOutOfRange(index, m_TotalCount);
            return false;
        }
        if (index == 0) {
            ContainerLog::StackRemoveAtZero();
            return false;
        }
        RemoveSlot(index > 0 ? index - 1 : m_TotalCount + index);
        return true;
    }

    // Cuts the stack down so that the element at the position becomes the top; position 0
    // keeps the bottom only. An empty stack stays empty and answers false.
    bool SetTopAt(int index) {
        if (std::abs(static_cast<int64_t>(index)) > m_TotalCount) {
            ContainerLog::StackSetTopAtOutOfRange(index, m_TotalCount);
            return false;
        }
        if (m_TotalCount == 0) return false;
        int newCount = index > 0 ? index : index < 0 ? m_TotalCount + index + 1 : 1;
        CutTo(newCount);
        return true;
    }

    // The first element equal to param (from the bottom) becomes the top; those above it
    // are dropped. (Not offered for a stack of int, where it would read as a position.)
    bool SetTopAt(const T& param) requires(!std::is_same_v<T, int>) {
        if (detail::IsNullValue(param) || m_TotalCount == 0) return false;
        for (int i = 0; i < m_TotalCount; ++i) {
            if (m_Objects[i] == param) {
                CutTo(i + 1);
                return true;
            }
        }
        return false;
    }

    // Puts the cursor pos places below the top, within the stack; on an empty stack at -1.
    void Seek(int pos) {
        int64_t top = static_cast<int64_t>(m_TotalCount) - 1;
        m_StackIdxPtr = static_cast<int>(std::min(top, std::max<int64_t>(0, top - pos)));
    }
    bool MoveNext() {
        if (m_StackIdxPtr >= 0) --m_StackIdxPtr;
        return m_StackIdxPtr >= 0;
    }
    T Current() const {
        if (m_StackIdxPtr < 0 || m_StackIdxPtr >= static_cast<int>(m_Objects.size())) {
            ContainerLog::StackCursorOutOfRange();
            return T{};
        }
        return m_Objects[m_StackIdxPtr];
    }

    // Empties every slot; the cursor stays where it was.
    void Clear() {
        for (T& slot : m_Objects) slot = T{};
        m_TotalCount = 0;
    }
    virtual void Dispose() { Clear(); }

    // Enumeration walks the whole storage, the empty slots above Count included.
    auto begin() const { return m_Objects.begin(); }
    auto end() const { return m_Objects.end(); }

private:
    template <typename U>
    bool PushValue(U&& param) {
        if (m_TotalCount >= m_MaxCount) {
            if (ContainerLog::WarningsShown()) ContainerLog::StackFull(TypeFullName<T>(), m_MaxCount);
            return false;
        }
        m_Objects[m_TotalCount++] = std::forward<U>(param);
        return true;
    }

    void RemoveSlot(int idx) {
        for (int i = idx; i < m_TotalCount - 1; ++i) m_Objects[i] = std::move(m_Objects[i + 1]);
        m_Objects[m_TotalCount - 1] = T{};
        --m_TotalCount;
    }

    void CutTo(int newCount) {
        for (int i = newCount; i < m_TotalCount; ++i) m_Objects[i] = T{};
        m_TotalCount = newCount;
    }

    int m_TotalCount = 0;
    int m_MaxCount;
    int m_StackIdxPtr = 0;
    std::vector<T> m_Objects;
};

}  // namespace Varnix
