#pragma once

#include <cstdint>
#include <set>

#include "Runtime/core/utility/CoreString.h"

// One error or warning of a shader's parse and build.
struct ShaderError {
    CoreString message;
    CoreString details;  // empty for the entries the engine makes
    CoreString file;     // empty for the entries the engine makes
    int32_t code = -1;
    int32_t line = 0;  // source line; 0 or -1 when the entry has none
    bool warning = false;
    bool kept = false;  // survives ClearTransient
};

// The ordered, duplicate-free list of errors and warnings of one shader build.
// Entries sort errors first, then by file, line, code and message; two entries
// equal in those are one entry (details and kept do not count).
class ShaderErrors {
public:
    struct Order {
        bool operator()(const ShaderError& a, const ShaderError& b) const;
    };
    using Entries = std::set<ShaderError, Order>;

    // Inserts {message, "", "", -1, line, warning, kept}; an equal entry keeps
    // the list unchanged.
    void Add(const char* message, int32_t line, bool warning, bool kept = false);
    // Removes every entry that is not kept.
    void ClearTransient();
    bool HasErrors() const;

    const Entries& GetEntries() const { return m_Entries; }
    size_t Size() const { return m_Entries.size(); }
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    Entries m_Entries;
};
