#pragma once

#include <string>
#include <string_view>

namespace HtmlText {

// Escapes the five markup characters of a GBK or ASCII text for element content and quoted
// attribute values. GBK trail bytes are 0x40 or above, so no markup character hides inside a
// double-byte character and byte-wise escaping is safe.
std::string escape(std::string_view text);

} // namespace HtmlText
