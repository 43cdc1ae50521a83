#include "Scripts/EngineApi/AnimationInfo.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Object* AnimationInfo::ClipInstanceToScriptingObject(int32_t instanceID)
{
    static ScriptCallable<Object*(int32_t)> call(
        "OrvaneEngine.AnimationInfo::ClipInstanceToScriptingObject(System.Int32)");
    return call(instanceID);
}

Object* AnimationInfo::get_clipObject() const
{
    if (m_ClipInstanceID == 0)
        return nullptr;
    return ClipInstanceToScriptingObject(m_ClipInstanceID);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::AnimationInfo, PRIVATE_FIELD(m_ClipInstanceID), PRIVATE_FIELD(m_Weight),
                     METHOD(get_clipObject), METHOD(get_blendWeight));
