#include "engine/assets/OrderedJson.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Pellor {

namespace {

using Json = nlohmann::ordered_json;
using Entries = std::vector<std::pair<const std::string, Json>>;  // the ordered object's storage

class Builder final : public nlohmann::json_sax<Json> {
public:
    Json root;

    bool null() override { return Put(Json(nullptr)); }
    bool boolean(bool v) override { return Put(Json(v)); }
    bool number_integer(number_integer_t v) override { return Put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Put(Json(v)); }
    bool string(string_t& v) override { return Put(Json(std::move(v))); }
    bool binary(binary_t& v) override { return Put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return Enter(Json::object(), true); }
    bool key(string_t& v) override {
        m_Open.back().key = std::move(v);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Enter(Json::array(), false); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override { throw e; }

private:
    struct Frame {
        Json* node;
        bool object;
        std::string key;
        std::unordered_map<std::string, size_t> index;  // key -> place, for an object
    };

    // Adds the value where the parser stands; the new node when it is a container.
    Json* Place(Json v) {
        if (m_Open.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = m_Open.back();
        if (!top.object) {
            auto& list = top.node->get_ref<Json::array_t&>();
            list.push_back(std::move(v));
            return &list.back();
        }
        auto& entries = static_cast<Entries&>(top.node->get_ref<Json::object_t&>());
        auto [it, added] = top.index.emplace(top.key, entries.size());
        if (added) {
            entries.emplace_back(std::move(top.key), std::move(v));
            return &entries.back().second;
        }
        entries[it->second].second = std::move(v);
        return &entries[it->second].second;
    }
    bool Put(Json v) {
        Place(std::move(v));
        return true;
    }
    // The containers open above the one being filled are not moved by its growth: each
    // lives in its parent's storage, which only grows once the child has closed.
    bool Enter(Json v, bool object) {
        Json* node = Place(std::move(v));
        m_Open.push_back({node, object, {}, {}});
        return true;
    }
    bool Close() {
        m_Open.pop_back();
        return true;
    }

    std::vector<Frame> m_Open;
};

}  // namespace

nlohmann::ordered_json ParseOrderedJson(std::string_view text) {
    Builder b;
    Json::sax_parse(text.begin(), text.end(), &b);
    return std::move(b.root);
}

}  // namespace Pellor
