#pragma once

// Names that are whole numbers: waypoints, spawn points, checkpoints and
// path points are ordered by them.

#include <charconv>
#include <cstdint>
#include <string>

namespace Racing {

// The whole number a name is: an optional sign and decimal digits only.
inline bool ParseWholeNumber(const std::string& text, int32_t& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end;
}

}  // namespace Racing
