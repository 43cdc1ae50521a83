/*
 * Finds the loaded object by asking the bundle for it afresh on each call, so no result is stored
 * here.
 */
#include "Scripts/EngineApi/AssetBundleRequest.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Object* AssetBundleRequest::get_loadedObject()
{
    // Tested before the call through the pointer; m_Path and m_Type go on unchecked.
    if (m_AssetBundle == nullptr)
        RaiseScriptException(nullptr);
    return m_AssetBundle->Load(m_Path, m_Type);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AssetBundleRequest, OrvaneEngine::AsyncOperation, PRIVATE_FIELD(m_AssetBundle),
                    PRIVATE_FIELD(m_Path), PRIVATE_FIELD(m_Type), METHOD(get_loadedObject));
