#include "core/util/JsonConvert.h"

#include <fmt/format.h>

#include <cstdint>
#include <vector>

#include "core/log/Debugger.h"

namespace Varnix {

namespace {

thread_local std::string s_Sbuilder;
thread_local std::string s_Sbkey;
thread_local std::vector<char> s_Open;  // the containers open at the cursor: '{' or '['

// A builder that once held a huge text gives its memory back rather than keep it.
constexpr size_t kKeepCapacity = 1 << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDelimiter(char c) {
    return IsSpace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool IsLuaKeyword(std::string_view s) {
    static constexpr std::string_view kWords[] = {
        "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
        "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
    for (std::string_view w : kWords)
        if (s == w) return true;
    return false;
}

// A key that Lua reads as a plain field name.
bool IsLuaName(std::string_view s) {
    if (s.empty() || !IsNameStart(s[0])) return false;
    for (char c : s)
        if (!IsNameStart(c) && !IsDigit(c)) return false;
    return !IsLuaKeyword(s);
}

bool IsAllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

// A number as JSON writes it; also ".5" and "5.", which Lua reads the same way.
bool IsNumber(std::string_view t) {
    size_t i = 0, n = t.size();
    if (i < n && t[i] == '-') ++i;
    size_t digits = 0;
    while (i < n && IsDigit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && IsDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp = 0;
        while (i < n && IsDigit(t[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == n;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Appends the bytes as a quoted Lua string that reads back as exactly these bytes.
void AppendLuaString(std::string& out, std::string_view s) {
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        const char* esc = nullptr;
        switch (c) {
            case '"':
                esc = "\\\"";
                break;
            case '\\':
                esc = "\\\\";
                break;
            case '\n':
                esc = "\\n";
                break;
            case '\r':
                esc = "\\r";
                break;
            case '\t':
                esc = "\\t";
                break;
            case '\b':
                esc = "\\b";
                break;
            case '\f':
                esc = "\\f";
                break;
            default:
                if (c >= 0x20 && c != 0x7F) continue;
        }
        out.append(s, run, i - run);
        run = i + 1;
        if (esc)
            out += esc;
        else
            out += fmt::format("\\{0:03}", static_cast<int>(c));  // three digits: a digit after it stays text
    }
    out.append(s, run, std::string_view::npos);
    out += '"';
}

// One pass over the text, a state per position, the open containers on a stack: no
// recursion, so nesting depth cannot exhaust the call stack.
class Converter {
public:
    Converter(std::string_view in, std::string& out, std::string& text, std::vector<char>& open)
        : m_In(in), m_Out(out), m_Text(text), m_Open(open) {}

    // False at the first thing that is not JSON; m_Pos is then where it stands.
    bool Run() {
        enum class Expect { Value, ValueOrClose, KeyOrClose, Colon, CommaOrClose } state = Expect::Value;
        for (;;) {
            CopySpace();
            if (m_Pos == m_In.size()) return state == Expect::CommaOrClose && m_Open.empty();
            char c = m_In[m_Pos];
            switch (state) {
                case Expect::ValueOrClose:
                    if (c == ']') {
                        if (!Close('[')) return false;
                        state = Expect::CommaOrClose;
                        break;
                    }
                    [[fallthrough]];
                case Expect::Value:
                    if (c == '{' || c == '[') {
                        m_Open.push_back(c);
                        m_Out += '{';
                        ++m_Pos;
                        state = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
                    } else if (c == '"') {
                        if (!ReadString()) return false;
                        AppendLuaString(m_Out, m_Text);
                        state = Expect::CommaOrClose;
                    } else {
                        if (!CopyToken()) return false;
                        state = Expect::CommaOrClose;
                    }
                    break;
                case Expect::KeyOrClose:
                    if (c == '}') {
                        if (!Close('{')) return false;
                        state = Expect::CommaOrClose;
                    } else if (c == '"') {
                        if (!ReadString()) return false;
                        AppendKey();
                        state = Expect::Colon;
                    } else {
                        return false;
                    }
                    break;
                case Expect::Colon:
                    if (c != ':') return false;
                    m_Out += '=';
                    ++m_Pos;
                    state = Expect::Value;
                    break;
                case Expect::CommaOrClose:
                    if (m_Open.empty()) return false;  // something after the whole value
                    if (c == ',') {
                        m_Out += ',';
                        ++m_Pos;
                        state = m_Open.back() == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
                    } else if (c == '}' || c == ']') {
                        if (!Close(c == '}' ? '{' : '[')) return false;
                    } else {
                        return false;
                    }
                    break;
            }
        }
    }

    size_t position() const { return m_Pos; }

private:
    void CopySpace() {
        size_t start = m_Pos;
        while (m_Pos < m_In.size() && IsSpace(m_In[m_Pos])) ++m_Pos;
        m_Out.append(m_In, start, m_Pos - start);
    }

    bool Close(char opener) {
        if (m_Open.empty() || m_Open.back() != opener) return false;
        m_Open.pop_back();
        m_Out += '}';
        ++m_Pos;
        return true;
    }

    // A number, true, false or null, copied as it stands; anything else is refused, since
    // Lua would read it as code.
    bool CopyToken() {
        size_t start = m_Pos;
        while (m_Pos < m_In.size() && !IsDelimiter(m_In[m_Pos])) ++m_Pos;
        std::string_view t = m_In.substr(start, m_Pos - start);
        if (t.empty()) {
            m_Pos = start;
            return false;
        }
        if (t != "true" && t != "false" && t != "null" && !IsNumber(t)) {
            m_Pos = start;
            return false;
        }
        AppendNumberOrWord(t);
        return true;
    }

    // Lua refuses a number whose exponent passes about a million, where JSON sets no bound:
    // such an exponent is written as 999999 with its sign, which reads as the same double
    // (infinity, or zero, the mantissa being no longer than the text).
    void AppendNumberOrWord(std::string_view t) {
        size_t e = t.find_first_of("eE");
        if (e == std::string_view::npos) {
            m_Out.append(t);
            return;
        }
        size_t digits = e + 1;
        if (digits < t.size() && (t[digits] == '+' || t[digits] == '-')) ++digits;
        size_t lead = t.find_first_not_of('0', digits);
        if (lead == std::string_view::npos || t.size() - lead <= 6) {
            m_Out.append(t);
            return;
        }
        m_Out.append(t.substr(0, digits));
        m_Out.append("999999");
    }

    // Keys that are plain names stay names and all-digit ones become indices, as before;
    // any other key is quoted.
    void AppendKey() {
        if (IsAllDigits(m_Text)) {
            m_Out += '[';
            m_Out += m_Text;
            m_Out += ']';
        } else if (IsLuaName(m_Text)) {
            m_Out += m_Text;
        } else {
            m_Out += '[';
            AppendLuaString(m_Out, m_Text);
            m_Out += ']';
        }
    }

    int Hex4(size_t at) const {
        if (at + 4 > m_In.size()) return -1;
        int v = 0;
        for (size_t k = at; k < at + 4; ++k) {
            char c = m_In[k];
            int d = IsDigit(c)               ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // Decodes the quoted string at the cursor into m_Text, escapes translated; a lone
    // surrogate becomes U+FFFD.
    bool ReadString() {
        m_Text.clear();
        ++m_Pos;  // the opening quote
        for (;;) {
            size_t start = m_Pos;
            while (m_Pos < m_In.size() && m_In[m_Pos] != '"' && m_In[m_Pos] != '\\') ++m_Pos;
            m_Text.append(m_In, start, m_Pos - start);
            if (m_Pos == m_In.size()) return false;  // unterminated
            if (m_In[m_Pos] == '"') {
                ++m_Pos;
                return true;
            }
            if (m_Pos + 1 == m_In.size()) return false;
            char e = m_In[m_Pos + 1];
            m_Pos += 2;
            switch (e) {
                case '"':
                    m_Text += '"';
                    break;
                case '\\':
                    m_Text += '\\';
                    break;
                case '/':
                    m_Text += '/';
                    break;
                case 'b':
                    m_Text += '\b';
                    break;
                case 'f':
                    m_Text += '\f';
                    break;
                case 'n':
                    m_Text += '\n';
                    break;
                case 'r':
                    m_Text += '\r';
                    break;
                case 't':
                    m_Text += '\t';
                    break;
                case 'u': {
                    int u = Hex4(m_Pos);
                    if (u < 0) return false;
                    m_Pos += 4;
                    uint32_t cp = static_cast<uint32_t>(u);
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        int lo = m_Pos + 1 < m_In.size() && m_In[m_Pos] == '\\' && m_In[m_Pos + 1] == 'u'
                                     ? Hex4(m_Pos + 2)
                                     : -1;
                        if (lo >= 0xDC00 && lo <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(lo) - 0xDC00);
                            m_Pos += 6;
                        } else {
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;
                    }
                    AppendUtf8(m_Text, cp);
                    break;
                }
                default:
                    m_Pos -= 2;
                    return false;
            }
        }
    }

    std::string_view m_In;
    size_t m_Pos = 0;
    std::string& m_Out;
    std::string& m_Text;
    std::vector<char>& m_Open;
};

}  // namespace

std::string& JsonConvert::sbuilder() { return s_Sbuilder; }
std::string& JsonConvert::sbkey() { return s_Sbkey; }

bool JsonConvert::VX_CheckIsJson(std::string_view jsonText) {
    return !jsonText.empty() && jsonText.find(':') != std::string_view::npos &&
           jsonText.find('{') != std::string_view::npos && jsonText.find('}') != std::string_view::npos;
}

std::string JsonConvert::VX_FormatLua(std::string_view jsonText) {
    if (jsonText.empty()) return "{}";
    std::string& out = s_Sbuilder;
    out.clear();
    s_Open.clear();
    Converter conv(jsonText, out, s_Sbkey, s_Open);
    bool ok = conv.Run();
    std::string result;
    if (ok) {
        result = out;
    } else {
        Debugger::VX_Error(fmt::format("FormatLua: the text is not JSON (byte {0} of {1}); giving {{}}",
                                       conv.position(), jsonText.size()));
        result = "{}";
    }
    if (out.capacity() > kKeepCapacity) std::string().swap(out);
    if (s_Sbkey.capacity() > kKeepCapacity) std::string().swap(s_Sbkey);
    if (s_Open.capacity() > kKeepCapacity) std::vector<char>().swap(s_Open);
    return result;
}

void JsonConvert::Describe(Pellor::Class<JsonConvert>& c) {
    c.Module("Varnix")
        .Method<&JsonConvert::VX_CheckIsJson>("CheckIsJson")
        .Method<&JsonConvert::VX_FormatLua>("FormatLua");
}
PELLOR_DEFINE_CLASS(JsonConvert)

}  // namespace Varnix
