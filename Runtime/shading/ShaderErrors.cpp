#include "Runtime/shading/ShaderErrors.h"

#include <tuple>

bool ShaderErrors::Order::operator()(const ShaderError& a, const ShaderError& b) const
{
    // Texts compare as byte strings (std::string compares unsigned bytes,
    // shorter first on a common prefix).
    return std::tie(a.warning, a.file, a.line, a.code, a.message) <
           std::tie(b.warning, b.file, b.line, b.code, b.message);
}

void ShaderErrors::Add(const char* message, int32_t line, bool warning, bool kept)
{
    ShaderError entry;
    entry.message = message != nullptr ? message : "";
    entry.line = line;
    entry.warning = warning;
    entry.kept = kept;
    m_Entries.insert(std::move(entry));
}

void ShaderErrors::ClearTransient()
{
    std::erase_if(m_Entries, [](const ShaderError& entry) { return !entry.kept; });
}

bool ShaderErrors::HasErrors() const
{
    // Errors sort first: the list holds one exactly when its first entry is one.
    return !m_Entries.empty() && !m_Entries.begin()->warning;
}
