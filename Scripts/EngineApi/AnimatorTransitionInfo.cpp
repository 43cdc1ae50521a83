#include "Scripts/EngineApi/AnimatorTransitionInfo.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Animator.h"

namespace OrvaneEngine {

bool AnimatorTransitionInfo::MatchesName(ScriptString* name) const { return Animator::StringToHash(name) == m_Name; }

bool AnimatorTransitionInfo::MatchesUserName(ScriptString* name) const
{
    return Animator::StringToHash(name) == m_UserName;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::AnimatorTransitionInfo, PRIVATE_FIELD(m_Name), PRIVATE_FIELD(m_UserName),
                     PRIVATE_FIELD(m_NormalizedTime), METHOD(MatchesName), METHOD(MatchesUserName),
                     METHOD(get_transitionNameHash), METHOD(get_userNameHash), METHOD(get_playedFraction));
