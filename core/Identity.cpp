#include "Identity.h"

#include "Config.h"
#include "platform/NetAdapters.h"
#include "update/VersionFile.h"

#include <openssl/evp.h>
#include <vector>

namespace Identity {

namespace {

const char* const SubstituteTag = "1234567890123456";
const char* const SubstituteMac = "11-22-33-44-55-66";
const char ScrambleKey[] = "qmvtrk";
constexpr size_t MaxTextBytes = 255;

// X[a, n]: fewer characters when X is shorter.
std::string mid(const std::string& x, size_t a, size_t n)
{
    return a < x.size() ? x.substr(a, n) : std::string();
}

} // namespace

const std::string& mac()
{
    static const std::string text = NetAdapters::macText(NetAdapters::list());
    return text;
}

const std::string& clientCode()
{
    static const std::string code
        = encode(codeText(Config::instance().tag, mac(), VersionFile::versionText(Config::instance().programDir())));
    return code;
}

std::string codeText(const std::string& tag, const std::string& mac, const std::string& version)
{
    const std::string t = tag.size() == 16 ? tag : SubstituteTag;
    const std::string m = mac.empty() ? SubstituteMac : mac;
    return mid(t, 0, 4) + mid(m, 0, 5) + mid(t, 8, 4) + mid(m, 15, 2) + mid(t, 4, 4) + mid(m, 5, 5) + mid(t, 12, 4)
        + mid(m, 10, 5) + version;
}

std::string encode(const std::string& text)
{
    std::string bytes = text.substr(0, MaxTextBytes);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ ScrambleKey[i % 6]);
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace Identity
