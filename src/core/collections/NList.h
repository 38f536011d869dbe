// NList<T>: a singly linked list whose nodes come from the free list of NCollector<T>;
// the entity system's active list. The value added last is the head, position 0, and
// walks start there. The owner holds it by value; values compare with the element's own
// equality (identity for the framework's handles). See NCollector.h for what a walk's
// predicate may do to the list it walks.
#pragma once

#include "core/collections/NCollector.h"

namespace Varnix {

template <typename T>
class NList : public NCollector<T> {
    using Base = NCollector<T>;

public:
    NList() = default;
    ~NList() override { VX_Clear(); }

    int Count() const { return m_Count; }

    T operator[](int i) const { return VX_Find(i); }
    // The value i places behind the head (0 or less: the head); the default at or past Count.
    T VX_Find(int i) const {
        if (i >= m_Count || !m_Head) return T{};
        Node<T>* n = m_Head;
        for (int k = 0; k < i && n; ++k) n = n->next;
        return n ? n->refer : T{};
    }

    bool VX_Exist(const T& value) const {
        for (Node<T>* n = m_Head; n; n = n->next)
            if (n->refer == value) return true;
        return false;
    }

    void VX_Add(T value) {
        Node<T>* n = VX_CreateNode(std::move(value));
        n->next = m_Head;
        m_Head = n;
    }

    // Removes every value equal to value.
    void VX_Remove(const T& value) {
        Node<T>* prev = nullptr;
        for (Node<T>* n = m_Head; n;) {
            Node<T>* next = n->next;
            if (n->refer == value) {
                (prev ? prev->next : m_Head) = next;
                Drop(n);
            } else {
                prev = n;
            }
            n = next;
        }
    }

    T VX_Pop() {
        if (!m_Head) return T{};
        Node<T>* n = m_Head;
        m_Head = n->next;
        T value = std::move(n->refer);
        Drop(n);
        return value;
    }

    // The first value from the head for which method is true; the default when none is.
    T VX_Select(const DelegateNForeach<T>& method) {
        if (!method) return T{};
        DelegateNForeach<T> test = method;  // the caller's may be replaced during a call
        typename Base::WalkScope walk(*this);
        for (Node<T>* n = m_Head; n; n = n->next) {
            if (Base::Detached(n)) continue;
            T value = n->refer;
            if (test(value)) return value;
        }
        return T{};
    }

    // Keep-predicate walk: from the head on, a value for which method is false is removed.
    void VX_NForeach(const DelegateNForeach<T>& method) {
        if (!method || !m_Head) return;
        DelegateNForeach<T> keep = method;
        typename Base::WalkScope walk(*this);
        Node<T>* prev = nullptr;  // the last value kept, a hint for unlinking
        for (Node<T>* n = m_Head; n;) {
            if (Base::Detached(n)) {
                n = n->next;
                continue;
            }
            bool kept = keep(n->refer);
            if (Base::Detached(n)) {  // the predicate removed it itself
                n = n->next;
                continue;
            }
            if (kept) {
                prev = n;
                n = n->next;
                continue;
            }
            Node<T>* next = n->next;
            Unlink(n, prev);
            Drop(n);
            n = next;
        }
    }

    // Calls method with every value, ignoring its results, then empties the list.
    void VX_NForeachClear(const DelegateNForeach<T>& method) {
        if (method) {
            DelegateNForeach<T> call = method;
            typename Base::WalkScope walk(*this);
            for (Node<T>* n = m_Head; n; n = n->next)
                if (!Base::Detached(n)) call(n->refer);
        }
        VX_Clear();
    }

    void VX_Clear() {
        Node<T>* chain = m_Head;
        m_Head = nullptr;
        if (!chain) return;
        if (!this->Walking()) {
            VX_RecoverNode(chain);
            return;
        }
        while (chain) {
            Node<T>* next = chain->next;
            this->SetAside(chain);
            --m_Count;
            chain = next;
        }
    }

    // Empties the list, then the free list of the whole element type.
    void Dispose() override {
        VX_Clear();
        Base::Dispose();
    }

protected:
    Node<T>* VX_CreateNode(T value) override {
        ++m_Count;
        return Base::VX_CreateNode(std::move(value));
    }
    int VX_RecoverNode(Node<T>* node) override {
        int n = Base::VX_RecoverNode(node);
        m_Count -= n;
        return n;
    }

private:
    // A node that has just been unlinked, its `next` still leading on.
    void Drop(Node<T>* n) {
        if (this->SetAside(n)) {
            --m_Count;
            return;
        }
        n->next = nullptr;
        VX_RecoverNode(n);
    }

    // Unlinks n; prev is the node believed to be in front of it, which the predicate may
    // have removed, and values added meanwhile stand in front of the old head.
    void Unlink(Node<T>* n, Node<T>* prev) {
        if (prev && !Base::Detached(prev) && prev->next == n) {
            prev->next = n->next;
            return;
        }
        if (m_Head == n) {
            m_Head = n->next;
            return;
        }
        for (Node<T>* p = m_Head; p; p = p->next) {
            if (p->next == n) {
                p->next = n->next;
                return;
            }
        }
    }

    int m_Count = 0;
    Node<T>* m_Head = nullptr;
};

}  // namespace Varnix
