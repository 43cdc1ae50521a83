#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// An animator layer's transition as the engine writes it.
struct AnimatorTransitionInfo {
    int32_t m_Name;
    int32_t m_UserName;
    float m_NormalizedTime;

    bool MatchesName(ScriptString* name) const;
    bool MatchesUserName(ScriptString* name) const;
    int32_t get_transitionNameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_playedFraction() const { return m_NormalizedTime; }
};

}  // namespace OrvaneEngine
