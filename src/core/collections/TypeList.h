// TypeList<K,V>: values in the order they were added, each also found by its key. The
// owner holds it by value. A removal closes the gap, and the positions of the keys behind
// it move down with their values, so a key always finds its own value. Positions at or
// past Count are caller errors and throw std::out_of_range, like any list access.
#pragma once

#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Varnix {

template <typename K, typename V>
class TypeList {
public:
    TypeList() = default;

    int Count() const { return static_cast<int>(m_List.size()); }

    V& operator[](int index) { return m_List.at(static_cast<size_t>(index)); }
    const V& operator[](int index) const { return m_List.at(static_cast<size_t>(index)); }
    V VX_GetBaseIndex(int index) const { return m_List.at(static_cast<size_t>(index)); }

    V VX_GetBaseType(const K& key) const {
        auto it = m_Map.find(key);
        return it == m_Map.end() ? V{} : m_List[static_cast<size_t>(it->second)];
    }

    bool VX_ContainsKey(const K& key) const { return m_Map.count(key) != 0; }
    bool VX_ContainsValue(const V& val) const { return IndexOf(val) >= 0; }

    // A known key has its value replaced in place; a new one is appended.
    void VX_Add(const K& key, V val) {
        auto it = m_Map.find(key);
        if (it != m_Map.end()) {
            m_List[static_cast<size_t>(it->second)] = std::move(val);
            return;
        }
        m_List.push_back(std::move(val));
        m_Map.emplace(key, Count() - 1);
    }

    bool VX_TryAdd(const K& key, V val) {
        if (VX_ContainsKey(key)) return false;
        VX_Add(key, std::move(val));
        return true;
    }

    void VX_Remove(const K& key) {
        auto it = m_Map.find(key);
        if (it != m_Map.end()) VX_RemoveAt(it->second);
    }

    // Removes the first value equal to val. (Not offered when keys and values share a
    // type, where it would read as a removal by key.)
    void VX_Remove(const V& val) requires(!std::is_same_v<K, V>) {
        int idx = IndexOf(val);
        if (idx >= 0) VX_RemoveAt(idx);
    }

    void VX_RemoveAt(int idx) {
        if (idx < 0) return;
        if (idx >= Count()) throw std::out_of_range("TypeList::VX_RemoveAt: position out of range");
        m_List.erase(m_List.begin() + idx);
        for (auto it = m_Map.begin(); it != m_Map.end();) {
            if (it->second == idx) {
                it = m_Map.erase(it);
                continue;
            }
            if (it->second > idx) --it->second;
            ++it;
        }
    }

    void VX_Clear() {
        m_List.clear();
        m_Map.clear();
    }

private:
    int IndexOf(const V& val) const {
        for (size_t i = 0; i < m_List.size(); ++i)
            if (m_List[i] == val) return static_cast<int>(i);
        return -1;
    }

    std::unordered_map<K, int> m_Map;
    std::vector<V> m_List;
};

}  // namespace Varnix
