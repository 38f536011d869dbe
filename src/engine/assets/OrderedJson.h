// ParseOrderedJson: JSON text as an insertion-ordered document, in time linear in the number
// of keys. The ordered object type finds a key by walking its entries, so the library's own
// parser is quadratic in an object's keys; this one keeps a hashed index of each object while
// it is open. A key given twice keeps its first place and its last value, as the library's
// parser does. Throws what the library's parser throws for text that is not JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace Pellor {

nlohmann::ordered_json ParseOrderedJson(std::string_view text);

}  // namespace Pellor
