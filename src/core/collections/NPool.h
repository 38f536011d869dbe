// NPool<K,V>: a map from a key to a linked chain of values, whose nodes come from the free
// list of NCollector<V>; the entity system's idle entities by asset name. Each chain is
// ordered like an NList, the value added last first. Keys keep the order in which they
// were added. With KeepHashKey on, a key whose chain empties stays, mapped to an empty
// chain. The owner holds it by value; see NCollector.h for what a walk's predicate may do
// to the pool it walks.
#pragma once

#include <list>
#include <unordered_map>
#include <utility>

#include "core/collections/Caches.h"
#include "core/collections/NCollector.h"

namespace Varnix {

template <typename K, typename V>
class NPool : public NCollector<V> {
    using Base = NCollector<V>;

public:
    NPool() = default;
    explicit NPool(bool keeyhashKey) : m_KeepHashKey(keeyhashKey) {}
    ~NPool() override { VX_Clear(); }

    int Count() const { return m_Count; }
    int KeyCount() const { return static_cast<int>(m_MapNodes.size()); }
    bool KeepHashKey() const { return m_KeepHashKey; }
    void setKeepHashKey(bool keep) { m_KeepHashKey = keep; }

    int VX_GetCount(const K& key) const {
        int count = 0;
        for (Node<V>* n = Head(key); n; n = n->next) ++count;
        return count;
    }

    V VX_Get(const K& key) const {
        Node<V>* n = Head(key);
        return n ? n->refer : V{};
    }

    void VX_Add(const K& key, V value) {
        Node<V>* n = VX_CreateNode(std::move(value));
        Node<V>*& head = HeadSlot(key);
        n->next = head;
        head = n;
    }

    // Removes the key's whole chain.
    void VX_Remove(const K& key) {
        Node<V>** head = FindSlot(key);
        if (!head || !*head) return;
        Node<V>* chain = *head;
        *head = nullptr;
        DropChain(chain);
        VX_DeleteKeys(key);
    }

    // Removes every value of the key's chain equal to value.
    void VX_Remove(const K& key, const V& value) {
        Node<V>** head = FindSlot(key);
        if (!head || !*head) return;
        bool removed = false;
        Node<V>* prev = nullptr;
        for (Node<V>* n = *head; n;) {
            Node<V>* next = n->next;
            if (n->refer == value) {
                (prev ? prev->next : *head) = next;
                Drop(n);
                removed = true;
            } else {
                prev = n;
            }
            n = next;
        }
        if (removed && !*head) VX_DeleteKeys(key);
    }

    V VX_Pop(const K& key) {
        Node<V>** head = FindSlot(key);
        if (!head || !*head) return V{};
        Node<V>* n = *head;
        *head = n->next;
        V value = std::move(n->refer);
        Drop(n);
        if (!*head) VX_DeleteKeys(key);
        return value;
    }

    V VX_Select(const K& key, const DelegateNForeach<V>& method) {
        if (!method) return V{};
        DelegateNForeach<V> test = method;  // the caller's may be replaced during a call
        typename Base::WalkScope walk(*this);
        for (Node<V>* n = Head(key); n; n = n->next) {
            if (Base::Detached(n)) continue;
            V value = n->refer;
            if (test(value)) return value;
        }
        return V{};
    }

    // Keep-predicate walk over one key's chain.
    void NForeach(const K& key, const DelegateNForeach<V>& method) {
        if (!method) return;
        DelegateNForeach<V> keep = method;
        VX_DoForeach(key, keep);
    }

    // Keep-predicate walk over every key that has values when the walk begins, in key
    // order; the predicate may add and remove keys.
    void VX_NForeach(const DelegateNForeach<V>& method) {
        if (!method) return;
        DelegateNForeach<V> keep = method;
        KeySnapshot keys(*this);
        for (const K& key : keys.list()) VX_DoForeach(key, keep);
    }

    // Calls method with every value of every chain, ignoring its results, then empties the pool.
    void VX_NForeachClear(const DelegateNForeach<V>& method) {
        if (method) {
            DelegateNForeach<V> call = method;
            KeySnapshot keys(*this);
            typename Base::WalkScope walk(*this);
            for (const K& key : keys.list())
                for (Node<V>* n = Head(key); n; n = n->next)
                    if (!Base::Detached(n)) call(n->refer);
        }
        VX_Clear();
    }

    // Empties every chain and removes every key, whatever KeepHashKey says.
    void VX_Clear() {
        for (auto& entry : m_Keys) {
            Node<V>* chain = entry.second;
            entry.second = nullptr;
            DropChain(chain);
        }
        m_MapNodes.clear();
        m_Keys.clear();
    }

    // Empties the pool and lets go of its map, then empties the free list of the element type.
    void Dispose() override {
        VX_Clear();
        std::unordered_map<K, Entry>().swap(m_MapNodes);
        Base::Dispose();
    }

protected:
    Node<V>* VX_CreateNode(V value) override {
        ++m_Count;
        return Base::VX_CreateNode(std::move(value));
    }
    int VX_RecoverNode(Node<V>* node) override {
        int n = Base::VX_RecoverNode(node);
        m_Count -= n;
        return n;
    }

private:
    using Keys = std::list<std::pair<K, Node<V>*>>;  // in the order keys were added
    using Entry = typename Keys::iterator;

    // The keys that have values now, borrowed from the per-thread list cache.
    class KeySnapshot {
    public:
        explicit KeySnapshot(const NPool& pool) : m_List(ListCache<K>::Acquire()) {
            for (const auto& entry : pool.m_Keys)
                if (entry.second) m_List->push_back(entry.first);
        }
        ~KeySnapshot() { ListCache<K>::Release(m_List); }
        KeySnapshot(const KeySnapshot&) = delete;
        KeySnapshot& operator=(const KeySnapshot&) = delete;
        const std::vector<K>& list() const { return *m_List; }

    private:
        std::vector<K>* m_List;
    };

    Node<V>* Head(const K& key) const {
        auto it = m_MapNodes.find(key);
        return it == m_MapNodes.end() ? nullptr : it->second->second;
    }
    Node<V>** FindSlot(const K& key) {
        auto it = m_MapNodes.find(key);
        return it == m_MapNodes.end() ? nullptr : &it->second->second;
    }
    Node<V>*& HeadSlot(const K& key) {
        auto it = m_MapNodes.find(key);
        if (it == m_MapNodes.end()) {
            m_Keys.emplace_back(key, nullptr);
            it = m_MapNodes.emplace(key, std::prev(m_Keys.end())).first;
        }
        return it->second->second;
    }

    void VX_DeleteKeys(const K& key) {
        auto it = m_MapNodes.find(key);
        if (it == m_MapNodes.end()) return;
        if (m_KeepHashKey) {
            it->second->second = nullptr;
            return;
        }
        m_Keys.erase(it->second);
        m_MapNodes.erase(it);
    }

    // The walk itself; the map is looked up again after every call of the predicate,
    // which may have added, emptied or removed this very key.
    void VX_DoForeach(const K& key, DelegateNForeach<V>& keep) {
        Node<V>* n = Head(key);
        if (!n) return;
        typename Base::WalkScope walk(*this);
        Node<V>* prev = nullptr;  // the last value kept, a hint for unlinking
        while (n) {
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
            Node<V>* next = n->next;
            // A live node's chain is still mapped: keys go only with their last value.
            if (Node<V>** head = FindSlot(key)) {
                Unlink(*head, n, prev);
                Drop(n);
                if (!*head) VX_DeleteKeys(key);
            }
            n = next;
        }
    }

    static void Unlink(Node<V>*& head, Node<V>* n, Node<V>* prev) {
        if (prev && !Base::Detached(prev) && prev->next == n) {
            prev->next = n->next;
            return;
        }
        if (head == n) {
            head = n->next;
            return;
        }
        for (Node<V>* p = head; p; p = p->next) {
            if (p->next == n) {
                p->next = n->next;
                return;
            }
        }
    }

    // A node that has just been unlinked, its `next` still leading on.
    void Drop(Node<V>* n) {
        if (this->SetAside(n)) {
            --m_Count;
            return;
        }
        n->next = nullptr;
        VX_RecoverNode(n);
    }

    void DropChain(Node<V>* chain) {
        if (!chain) return;
        if (!this->Walking()) {
            VX_RecoverNode(chain);
            return;
        }
        while (chain) {
            Node<V>* next = chain->next;
            this->SetAside(chain);
            --m_Count;
            chain = next;
        }
    }

    int m_Count = 0;
    Keys m_Keys;
    std::unordered_map<K, Entry> m_MapNodes;
    bool m_KeepHashKey = false;
};

}  // namespace Varnix
