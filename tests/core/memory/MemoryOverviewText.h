#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads a memory overview text back: the allocator names in order, or nothing
// when the text is not exactly "Memory overview\n\n" followed by one
// "\n[ name ] used: NB | peak: NB | reserved: NB \n" line per allocator.
inline std::vector<std::string> MemoryOverviewNames(const std::string& text)
{
    const std::string head = "Memory overview\n\n";
    if (text.compare(0, head.size(), head) != 0)
        return {};
    std::vector<std::string> names;
    size_t at = head.size();
    while (at < text.size()) {
        char name[128];
        size_t used, peak, reserved;
        int consumed = 0;
        if (std::sscanf(text.c_str() + at, "\n[ %127[^]] ] used: %zuB | peak: %zuB | reserved: %zuB \n%n", name, &used,
                        &peak, &reserved, &consumed) != 4 || consumed == 0)
            return {};
        std::string nameText(name);
        if (!nameText.empty() && nameText.back() == ' ')
            nameText.pop_back();
        char line[256];
        std::snprintf(line, sizeof line, "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", nameText.c_str(), used,
                      peak, reserved);
        if (text.compare(at, std::string(line).size(), line) != 0)
            return {};
        at += std::string(line).size();
        names.push_back(nameText);
    }
    return names;
}
