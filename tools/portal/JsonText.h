#pragma once

#include <string>
#include <string_view>

// Writing JSON by hand. GBK double-byte characters are copied whole, so a trail byte is never
// mistaken for a quote or a backslash.
namespace JsonText {

std::string quote(std::string_view text);

} // namespace JsonText
