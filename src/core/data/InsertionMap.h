// InsertionMap<V>: a map from text keys that walks in the order keys were first added,
// for the settings and data files whose written order must follow what was read or set.
// A replaced value keeps its place; a removed key that comes back goes last. Lookups
// are hashed. Owned by its holder; no lock.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Varnix {

template <typename V>
class InsertionMap {
public:
    using Entry = std::pair<std::string, V>;

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    auto begin() const { return m_Entries.begin(); }
    auto end() const { return m_Entries.end(); }
    auto begin() { return m_Entries.begin(); }
    auto end() { return m_Entries.end(); }

    const V* Find(const std::string& key) const {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    V* Find(const std::string& key) {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    bool Contains(const std::string& key) const { return m_Index.count(key) != 0; }

    // Adds the key last, or replaces its value where it stands.
    V& Set(const std::string& key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return *v;
        }
        m_Index.emplace(key, m_Entries.size());
        m_Entries.emplace_back(key, std::move(value));
        return m_Entries.back().second;
    }
    // The value, added empty when absent.
    V& operator[](const std::string& key) {
        if (V* v = Find(key)) return *v;
        return Set(key, V{});
    }
    bool Remove(const std::string& key) {
        auto it = m_Index.find(key);
        if (it == m_Index.end()) return false;
        size_t at = it->second;
        m_Index.erase(it);
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : m_Index)
            if (i > at) --i;
        return true;
    }
    void clear() {
        m_Entries.clear();
        m_Index.clear();
    }

private:
    std::vector<Entry> m_Entries;
    std::unordered_map<std::string, size_t> m_Index;
};

}  // namespace Varnix
