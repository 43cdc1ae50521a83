#pragma once

#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine::CanvasUI {

namespace TweenRunnerSupport {
// False for a null or destroyed host.
bool HostAlive(ScriptBehaviour* host);
// Whether the host's game object is active in its hierarchy.
bool HostActive(ScriptBehaviour* host);
void LogMissingHost();
// The frame's unscaled or scaled delta time.
float FrameDelta(bool unscaled);
float ClampUnit(float value);
}  // namespace TweenRunnerSupport

// Plays at most one tween at a time as a coroutine of its host component; a
// new tween stops the one running short (it gets no final value). T offers
// SetValue(float), HasTarget(), GetUseUnscaledTime() and GetDuration().
template <class T>
class TweenCoroutineRunner {
public:
    void Init(ScriptBehaviour* host) { m_Host = host; }

    void PlayTween(const T& tween)
    {
        if (!TweenRunnerSupport::HostAlive(m_Host))
        {
            TweenRunnerSupport::LogMissingHost();
            return;
        }
        if (m_Running != nullptr)
        {
            m_Host->StopCoroutine(IEnumerator(m_Running));
            m_Running = nullptr;
        }
        if (!TweenRunnerSupport::HostActive(m_Host))
        {
            tween.SetValue(1.0f);
            return;
        }
        m_Running = MakeTweenCoroutine(tween).Get();
        m_Host->StartCoroutine(IEnumerator(m_Running));
    }

    // One value per resumption, ending with the exact end value; nothing
    // for a tween without handlers.
    static IEnumerator MakeTweenCoroutine(T tween)
    {
        if (!tween.HasTarget())
            co_return;
        float elapsed = 0.0f;
        while (elapsed < tween.GetDuration())
        {
            elapsed += TweenRunnerSupport::FrameDelta(tween.GetUseUnscaledTime());
            tween.SetValue(TweenRunnerSupport::ClampUnit(elapsed / tween.GetDuration()));
            co_yield nullptr;
        }
        tween.SetValue(1.0f);
    }

private:
    ScriptBehaviour* m_Host = nullptr;
    // Kept after it ends; stopped before the next tween starts.
    System::Collections::IEnumerator* m_Running = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
