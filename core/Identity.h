#pragma once

#include <string>

// How the portal tells installations apart: the adapter address and the client code. Both are
// computed on first use and kept for the life of the process.
namespace Identity {

// "%02x-%02x-%02x-%02x-%02x-%02x" of the first PCI or wireless adapter; "" when none.
const std::string& mac();
// Base64 of the scrambled mix of publisher tag, MAC and installed version.
const std::string& clientCode();

// The two halves of the client code, for callers that bring their own inputs.
// The interleaved text before scrambling (a tag that is not 16 characters and an empty MAC are
// replaced by fixed substitutes), followed by the version text.
std::string codeText(const std::string& tag, const std::string& mac, const std::string& version);
// XOR with the repeated key, then standard Base64; at most 255 bytes of text are used.
std::string encode(const std::string& text);

} // namespace Identity
