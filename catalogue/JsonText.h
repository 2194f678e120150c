#pragma once

#include <cstdint>
#include <json/value.h>
#include <string>

// jsoncpp at the edges of the catalogue: parsing that never throws, typed reads that never
// convert a value of the wrong kind, and escaping for the JSON the client writes by hand.
namespace JsonText {

// False on a syntax error or a document too deep to parse; the error text is dropped.
bool parse(const std::string& text, Json::Value& root);

// The member's text when the value is an object holding that key as a string, else empty.
std::string stringOf(const Json::Value& object, const char* key);
// True and the text when the member exists and is a string.
bool readString(const Json::Value& object, const char* key, std::string& out);
// True and the number when the member exists and is a number in range or decimal text.
bool readInt(const Json::Value& object, const char* key, int32_t& out);
// Integers, and numbers written as decimal text; 0 for anything else (null included).
int32_t toInt(const Json::Value& value);
// The member's value as toInt, 0 when absent or when object is not an object.
int32_t intOf(const Json::Value& object, const char* key);

// GBK text as the inside of a JSON string: quote, backslash and control bytes escaped, other
// bytes kept (a GBK trail byte that equals '\' is escaped too, which reads back unchanged).
std::string escape(const std::string& text);

} // namespace JsonText
