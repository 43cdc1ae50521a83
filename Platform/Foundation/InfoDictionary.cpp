/*
 * Reads a JSON object once and sorts its members by type into separate maps, which the getters
 * then search. A key lands in at most one map, so asking for it as another type finds nothing.
 * Problems with the file give an empty dictionary instead of an exception.
 */
#include "Platform/Foundation/InfoDictionary.h"

#include <fstream>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "Runtime/core/logging/LogAssert.h"

namespace {

void WarnDamaged(const std::string& path)
{
    WarningString(("The information dictionary " + path + " is damaged (no JSON object); it counts as empty").c_str());
}

// An empty array passes, so it is stored as an empty list.
bool IsTextList(const nlohmann::json& value)
{
    if (!value.is_array())
        return false;
    for (const nlohmann::json& item : value)
        if (!item.is_string())
            return false;
    return true;
}

bool IsWholeInt(const nlohmann::json& value)
{
    // The unsigned test must come first: the library counts unsigned numbers as integers too, and
    // a huge one would wrap when read as int64_t. So 2147483647 is accepted, while 2147483648 and
    // 1.0 are not.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    }
    return false;
}

}  // namespace

InfoDictionary InfoDictionary::Load(const std::string& path)
{
    InfoDictionary info;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return info;
    // With exceptions turned off, bad input yields a discarded value, which the next line checks.
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        WarnDamaged(path);
        return info;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_string())
            info.m_Strings[key] = value.get<std::string>();
        else if (value.is_boolean())
            info.m_Bools[key] = value.get<bool>();
        else if (IsWholeInt(value))
            info.m_Ints[key] = static_cast<int>(value.get<int64_t>());
        else if (IsTextList(value))
            info.m_Lists[key] = value.get<std::vector<std::string>>();
    }
    return info;
}

std::optional<std::string> InfoDictionary::GetString(const std::string& key) const
{
    const auto found = m_Strings.find(key);
    return found != m_Strings.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

std::optional<bool> InfoDictionary::GetBool(const std::string& key) const
{
    const auto found = m_Bools.find(key);
    return found != m_Bools.end() ? std::optional<bool>(found->second) : std::nullopt;
}

std::optional<int> InfoDictionary::GetInt(const std::string& key) const
{
    const auto found = m_Ints.find(key);
    return found != m_Ints.end() ? std::optional<int>(found->second) : std::nullopt;
}

std::vector<std::string> InfoDictionary::GetStringList(const std::string& key) const
{
    // A missing key and a stored empty array look the same to the caller.
    const auto found = m_Lists.find(key);
    return found != m_Lists.end() ? found->second : std::vector<std::string>();
}
