#include "catalogue/JsonText.h"

#include <charconv>
#include <exception>
#include <json/reader.h>
#include <limits>
#include <memory>

namespace JsonText {

bool parse(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        return false; // jsoncpp throws when the nesting exceeds its stack limit
    }
}

bool readString(const Json::Value& object, const char* key, std::string& out)
{
    if (!object.isObject())
        return false;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (!member || !member->isString())
        return false;
    out = member->asString();
    return true;
}

std::string stringOf(const Json::Value& object, const char* key)
{
    std::string text;
    readString(object, key, text);
    return text;
}

int32_t toInt(const Json::Value& value)
{
    if (value.isString()) {
        const std::string text = value.asString();
        int32_t n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        return ec == std::errc() && end == text.data() + text.size() ? n : 0;
    }
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    if (value.isInt())
        return value.asInt();
    if (value.isUInt() || value.isDouble()) {
        // Out of range numbers would make jsoncpp throw; the integral ones in range are isInt().
        const double d = value.asDouble();
        if (d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(d);
    }
    return 0;
}

bool readInt(const Json::Value& object, const char* key, int32_t& out)
{
    if (!object.isObject())
        return false;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (!member || !(member->isNumeric() || member->isString()))
        return false;
    if (member->isString() && toInt(*member) == 0 && member->asString() != "0")
        return false; // text that is not a number counts as absent
    out = toInt(*member);
    return true;
}

int32_t intOf(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return 0;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    return member ? toInt(*member) : 0;
}

std::string escape(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace JsonText
