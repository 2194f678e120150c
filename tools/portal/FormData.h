#pragma once

#include <map>
#include <string>
#include <string_view>

// Name=value pairs of a query or a form body, percent escapes and '+' decoded. Values stay in
// the bytes they arrived in (GBK from the client and from our pages).
class FormData
{
public:
    static FormData parse(std::string_view text);

    bool has(const std::string& key) const { return m_fields.count(key) > 0; }
    std::string value(const std::string& key) const; // first value, or empty
    void add(const std::string& key, const std::string& value) { m_fields.emplace(key, value); }
    const std::multimap<std::string, std::string>& fields() const { return m_fields; }

    static std::string decode(std::string_view text);

private:
    std::multimap<std::string, std::string> m_fields;
};
