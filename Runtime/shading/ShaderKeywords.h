#pragma once

#include <cstdint>

// Shader keyword names as bit indices of a 64-bit keyword set.
constexpr int kMaxShaderKeywords = 64;

// The index of the keyword name: the first 64 names get 0 to 63 in the order
// they are first asked for; any later new name gets 64 (no bit of the set) and
// is not registered.
int GetShaderKeywordIndex(const char* name);
// Forgets every keyword name.
void ClearShaderKeywords();
