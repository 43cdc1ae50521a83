#include "Scripts/EngineApi/AnimatorStateInfo.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Animator.h"

namespace OrvaneEngine {

bool AnimatorStateInfo::MatchesName(ScriptString* name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::MatchesTag(ScriptString* tag) const { return Animator::StringToHash(tag) == m_Tag; }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::AnimatorStateInfo, PRIVATE_FIELD(m_Name), PRIVATE_FIELD(m_Path),
                     PRIVATE_FIELD(m_NormalizedTime), PRIVATE_FIELD(m_Length), PRIVATE_FIELD(m_Tag),
                     PRIVATE_FIELD(m_Loop), METHOD(MatchesName), METHOD(get_statePathHash),
                     METHOD(get_playedFraction), METHOD(get_stateLength), METHOD(get_stateTagHash),
                     METHOD(MatchesTag), METHOD(get_isLooping));
