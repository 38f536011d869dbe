// ObjectPool<T>: reusable objects kept idle on a TStack of 256 slots, for code that runs
// often and would otherwise make and free the same kind of object each time (grid path
// data, and the collection pools of ListPool.h). The owner holds the pool; the pool owns
// its idle objects, and the objects handed out belong to their users until released.
// A release onto a full pool frees the object. Main thread only.
#pragma once

#include "core/collections/ContainerLog.h"
#include "core/collections/TStack.h"

namespace Varnix {

template <typename T>
class ObjectPool {
public:
    static constexpr int MAX_IDLE = 256;

    ObjectPool() : m_Stack(MAX_IDLE) {}
    // At most max objects wait (max is held to 0..256).
    explicit ObjectPool(int max) : ObjectPool() { m_Stack.setMaxCount(max); }
    ~ObjectPool() {
        while (m_Stack.Count() > 0) delete m_Stack.Pop();
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An idle object, or a new one.
    T* Get() {
        if (m_Stack.Count() > 0) return m_Stack.Pop();
        ++m_CountAll;
        return new T();
    }

    // Takes the object back. One that is already idle is logged and not taken again:
    // pushed twice, it would be handed to two users at once.
    void Release(T* element) {
        if (!element) return;
        if (m_Stack.CheckInStack(element)) {
            ContainerLog::ReleasedTwice();
            return;
        }
        if (!m_Stack.Push(element)) delete element;  // full: the stack has warned
    }

    int countAll() const { return m_CountAll; }
    int countInactive() const { return m_Stack.Count(); }
    int countActive() const { return m_CountAll - m_Stack.Count(); }

private:
    TStack<T*> m_Stack;
    int m_CountAll = 0;
};

}  // namespace Varnix
