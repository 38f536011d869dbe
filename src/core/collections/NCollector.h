// Node<T> and NCollector<T>: the nodes and the common base of the linked containers
// NList<T> and NPool<K,T>, which the entity system walks every frame. Nodes are recycled
// through one free list per element type, shared by every NList<T> and NPool<K,T>, so
// that the walks stop allocating once warmed up. All containers of one element type
// therefore belong to one thread (the main thread). The free list owns the idle nodes.
//
// A walk calls a predicate on each value, and the predicate may add and remove values of
// the container it walks (entities spawn and release entities). A node that leaves the
// container during a walk keeps its `next` and is set aside until the walk ends, instead
// of going to the free list at once: the walk may still stand on it, and must never follow
// a node that was handed out again. New values go in front of the head, so they wait for
// the next walk.
#pragma once

#include <functional>
#include <utility>

namespace Varnix {

// The predicate of the node containers' walks (false removes the value) and selections.
template <typename T>
using DelegateNForeach = std::function<bool(T)>;

template <typename T>
class NCollector;
template <typename T>
class NList;
template <typename K, typename V>
class NPool;

template <typename T>
class Node {
public:
    T refer{};
    Node* next = nullptr;
    void Reset() {
        refer = T{};
        next = nullptr;
    }

private:
    friend class NCollector<T>;
    friend class NList<T>;
    template <typename, typename>
    friend class NPool;
    bool m_Detached = false;  // left its container during a walk of it
    Node* m_DeferNext = nullptr;
};

template <typename T>
class NCollector {
public:
    NCollector() = default;
    virtual ~NCollector() = default;
    NCollector(const NCollector&) = delete;
    NCollector& operator=(const NCollector&) = delete;

    static int StaticBufferCount() { return m_BufferCount; }
    int BufferCount() const { return m_BufferCount; }

    // Frees every idle node of the element type.
    static void VX_ClearBuffer() {
        while (m_NodeBuffer) {
            Node<T>* n = m_NodeBuffer;
            m_NodeBuffer = n->next;
            delete n;
        }
        m_BufferCount = 0;
    }
    // Empties the free list of the whole element type; the contents of every container stay.
    virtual void Dispose() { VX_ClearBuffer(); }

protected:
    virtual Node<T>* VX_CreateNode(T value) {
        Node<T>* n = m_NodeBuffer;
        if (n) {
            m_NodeBuffer = n->next;
            n->next = nullptr;
            --m_BufferCount;
        } else {
            n = new Node<T>();
        }
        n->refer = std::move(value);
        return n;
    }

    // Gives the node and every node chained behind it to the free list; returns how many.
    virtual int VX_RecoverNode(Node<T>* node) { return RecoverChain(node); }

    static int RecoverChain(Node<T>* node) {
        if (!node) return 0;
        int count = 1;
        Node<T>* last = node;
        last->refer = T{};
        while (last->next) {
            last = last->next;
            last->refer = T{};
            ++count;
        }
        last->next = m_NodeBuffer;
        m_NodeBuffer = node;
        m_BufferCount += count;
        return count;
    }

    // Held for the length of a walk (walks may nest, also through the predicate).
    class WalkScope {
    public:
        explicit WalkScope(NCollector& c) : m_C(c) { ++m_C.m_WalkDepth; }
        ~WalkScope() {
            if (--m_C.m_WalkDepth == 0) m_C.FlushSetAside();
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        NCollector& m_C;
    };

    bool Walking() const { return m_WalkDepth > 0; }

    // During a walk: keeps a node that has just left the container until the walk ends,
    // its value already dropped. Returns false outside walks, when the caller recycles it.
    bool SetAside(Node<T>* n) {
        if (m_WalkDepth == 0) return false;
        n->refer = T{};
        n->m_Detached = true;
        n->m_DeferNext = m_SetAside;
        m_SetAside = n;
        return true;
    }

    static bool Detached(const Node<T>* n) { return n->m_Detached; }

private:
    void FlushSetAside() {
        while (m_SetAside) {
            Node<T>* n = m_SetAside;
            m_SetAside = n->m_DeferNext;
            n->m_DeferNext = nullptr;
            n->m_Detached = false;
            n->next = nullptr;
            RecoverChain(n);
        }
    }

    int m_WalkDepth = 0;
    Node<T>* m_SetAside = nullptr;

    static inline Node<T>* m_NodeBuffer = nullptr;
    static inline int m_BufferCount = 0;
};

}  // namespace Varnix
