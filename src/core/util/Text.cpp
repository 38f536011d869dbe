/*
 * Parses numbers by first stripping what std::from_chars refuses, white space around the text and
 * a leading plus, then insisting that it consumes all the rest: "12px" fails instead of giving 12.
 */
#include "core/util/Text.h"

#include <charconv>
#include <cmath>

namespace Varnix::Text {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

bool TryParseInt(std::string_view s, int32_t& out) {
    s = TrimView(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // Written only on success, so after a failure the caller's variable keeps its old value.
    out = v;
    return true;
}

int32_t ParseInt(std::string_view s) {
    int32_t v = 0;
    return TryParseInt(s, v) ? v : 0;
}

// Commas are dropped wherever they stand, not just between groups of three: "1,234.5" is parsed as
// 1234.5.
double ParseDouble(std::string_view s) {
    std::string t;
    t.reserve(s.size());
    for (char c : TrimView(s))
        if (c != ',') t += c;
    std::string_view v = t;
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    if (v.empty()) return 0;
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || p != v.data() + v.size()) return 0;
    return d;
}

bool ParseBool(std::string_view s) { return !(s.empty() || s == "0" || s == "false" || s == "False" || s == "FALSE"); }

// For a text shorter than the prefix, substr yields the whole text, which then compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace Varnix::Text
