#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// What the engine writes of an animator layer's state, laid out as its
// record. Names and tags are compared by their hashes (Animator::StringToHash).
struct AnimatorStateInfo {
    int32_t m_Name;
    int32_t m_Path;
    float m_NormalizedTime;
    float m_Length;
    int32_t m_Tag;
    int32_t m_Loop;

    // True when the name's hash is the state's name hash or its path hash.
    bool MatchesName(ScriptString* name) const;
    int32_t get_statePathHash() const { return m_Path; }
    // Time played in units of the state's length.
    float get_playedFraction() const { return m_NormalizedTime; }
    // Seconds.
    float get_stateLength() const { return m_Length; }
    int32_t get_stateTagHash() const { return m_Tag; }
    bool MatchesTag(ScriptString* tag) const;
    bool get_isLooping() const { return m_Loop != 0; }
};

}  // namespace OrvaneEngine
