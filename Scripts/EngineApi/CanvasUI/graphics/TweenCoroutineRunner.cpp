#include "Scripts/EngineApi/CanvasUI/graphics/TweenCoroutineRunner.h"

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Time.h"

namespace OrvaneEngine::CanvasUI::TweenRunnerSupport {

bool HostAlive(ScriptBehaviour* host) { return Object::op_Inequality(host, nullptr); }

bool HostActive(ScriptBehaviour* host) { return host->get_gameObject()->get_activeInHierarchy(); }

void LogMissingHost()
{
    Debug::LogWarningMessage(ScriptString::NewUtf8("A tween runner without a host component cannot play a tween."));
}

float FrameDelta(bool unscaled) { return unscaled ? Time::get_unscaledDeltaTime() : Time::get_deltaTime(); }

float ClampUnit(float value) { return Mathf::ClampUnit(value); }

}  // namespace OrvaneEngine::CanvasUI::TweenRunnerSupport
