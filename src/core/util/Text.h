// Text helpers that every layer of the framework shares: trimming and tolerant,
// locale-independent number parsing ("." is the decimal point whatever the locale).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Varnix::Text {

std::string Trim(std::string_view s);
std::string_view TrimView(std::string_view s);
// The 32-bit integer in the text (surrounding white space and a sign allowed); 0 otherwise.
int32_t ParseInt(std::string_view s);
// Decimal or exponent notation, with "," as thousands separator; 0 otherwise.
double ParseDouble(std::string_view s);
// False for an empty text and for "0", "false", "False" and "FALSE"; true otherwise.
bool ParseBool(std::string_view s);
// Whether the text holds a whole 32-bit integer and nothing else (white space aside).
bool TryParseInt(std::string_view s, int32_t& out);
bool StartsWith(std::string_view s, std::string_view prefix);

}  // namespace Varnix::Text
