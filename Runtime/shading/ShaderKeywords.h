#pragma once

#include <cstdint>

// Shader keywords: names such as "SHADOWS_SCREEN" that select a program
// variant, numbered by one process-wide registry so that a set of them fits
// one 64-bit mask (bit i stands for keyword index i). Main thread only.

constexpr int kMaxShaderKeywords = 64;

// Bit i set: the keyword with registry index i is enabled.
using KeywordSet = uint64_t;

// The index of the keyword name (compared exactly, with case). The registry is
// made on first use with the 19 built-in keywords ("SPOT" 0 ...
// "HDR_LIGHT_PREPASS_ON" 18); a new name takes the next index while fewer
// than 64 names are registered; a new name after that answers 64
// (kMaxShaderKeywords) and is not registered. Null reads as "".
int GetShaderKeywordIndex(const char* name);

// Destroys the registry; the next lookup makes a fresh one with the built-ins,
// so keyword sets must not be kept across a clean-up.
void CleanupShaderKeywordRegistry();

// The bit of a keyword index; 0 for an index outside 0..63 (64: registry
// full), which therefore enables nothing.
constexpr KeywordSet KeywordBit(int index)
{
    return index >= 0 && index < kMaxShaderKeywords ? KeywordSet{1} << index : KeywordSet{0};
}

// Adds the keyword's bit to the set (nothing for a name the full registry
// cannot number).
inline void EnableKeyword(KeywordSet& set, const char* name) { set |= KeywordBit(GetShaderKeywordIndex(name)); }

// The set of the names.
KeywordSet MakeKeywordSet(const char* const* names, int count);
