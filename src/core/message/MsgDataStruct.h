// MsgDataStruct: a record of text keys and values, read from the key/value text the
// platform side sends (a brace-enclosed list of KEY="value" pairs, read tolerantly).
#pragma once

#include <string>
#include <string_view>

#include "core/data/InsertionMap.h"

namespace Varnix {

class MsgDataStruct {
public:
    void VX_SetValue(const std::string& key, const std::string& value);
    std::string VX_GetValue(const std::string& key, const std::string& defaultValue) const;
    int VX_GetIntValue(const std::string& key, int defaultValue) const;
    bool VX_GetBoolValue(const std::string& key, bool defaultValue) const;
    void VX_SetTable(std::string_view table);
    // The record as a small script chunk: local data = {K="v",} / return data.
    std::string VX_Serialize() const;
    void VX_Clear() { m_HashData.clear(); }
    // The pairs in the order their keys first came.
    const InsertionMap<std::string>& data() const { return m_HashData; }

private:
    InsertionMap<std::string> m_HashData;
};

}  // namespace Varnix
