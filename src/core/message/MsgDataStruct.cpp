/*
 * Reads loosely formatted key/value text into a record, returns single values with a fallback, and
 * writes the record out as script text. VX_SetTable strips the brackets, splits the text into
 * pairs and passes each to VX_SetValue, which drops empty keys. It adds to what the record already
 * holds, so VX_Clear must come first when old pairs should not remain.
 */
#include "core/message/MsgDataStruct.h"

#include <algorithm>

#include "core/log/Debugger.h"
#include "core/util/Text.h"

namespace Varnix {

void MsgDataStruct::VX_SetValue(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    m_HashData.Set(key, value);
}

// The default stands in for a missing key only; a key stored with an empty value returns that
// empty value.
std::string MsgDataStruct::VX_GetValue(const std::string& key, const std::string& defaultValue) const {
    const std::string* v = m_HashData.Find(key);
    return v ? *v : defaultValue;
}

// A value that is present goes to Text::ParseInt whatever its text, so defaultValue is no fallback
// for text that is not a number.
int MsgDataStruct::VX_GetIntValue(const std::string& key, int defaultValue) const {
    const std::string* v = m_HashData.Find(key);
    return v ? Text::ParseInt(*v) : defaultValue;
}

bool MsgDataStruct::VX_GetBoolValue(const std::string& key, bool defaultValue) const {
    const std::string* v = m_HashData.Find(key);
    return v ? Text::ParseBool(*v) : defaultValue;
}

void MsgDataStruct::VX_SetTable(std::string_view table) {
    if (table.empty()) {
        Debugger::VX_Warn("MsgDataStruct.setTable param is Empty");
        return;
    }
    // A failure is logged and goes no further; pairs stored before it stay in the record.
    try {
        std::string t(table);
        size_t open = t.find('{'), close = t.find('}');
        // With both braces present only the text between the first of each is kept: "x{A=1}y"
        // becomes "A=1". With just one, the whole text is used and the brace is deleted below.
        if (open != std::string::npos && close != std::string::npos) {
            if (close < open) throw std::out_of_range("a '}' comes before the first '{'");
            t = t.substr(open + 1, close - open - 1);
        }
        auto removeAll = [](std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); };
        removeAll(t, '{');
        removeAll(t, '}');
        t = Text::Trim(t);
        removeAll(t, '[');
        removeAll(t, ']');
        t = Text::Trim(t);
        // Commas and line breaks both separate pairs, so a value cannot contain a comma, even in
        // quotes: A="1,2" stores 1 for A, and the piece after the comma is skipped for lack of an
        // equals sign.
        std::replace(t.begin(), t.end(), ',', '\n');
        size_t pos = 0;
        while (pos <= t.size()) {
            size_t nl = t.find('\n', pos);
            std::string line = t.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            // The last line has no line break after it; setting pos past the size ends the loop.
            pos = nl == std::string::npos ? t.size() + 1 : nl + 1;
            size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            // Split at the first equals sign, so URL=a=b stores "a=b".
            std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            removeAll(key, '"');
            key = Text::Trim(key);
            removeAll(value, '"');
            value = Text::Trim(value);
            // Single quotes go after the trim, so spaces inside them survive, while spaces inside
            // double quotes are trimmed away.
            removeAll(value, '\'');
            VX_SetValue(key, value);
        }
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
}

std::string MsgDataStruct::VX_Serialize() const {
    std::string s = "local data = {";
    // The last pair gets a comma too, which a Lua table accepts.
    for (const auto& [k, v] : m_HashData) s += k + "=\"" + v + "\",";
    s += "}\nreturn data";
    return s;
}

}  // namespace Varnix
