/*
 * Moves a game object to a target position in per-frame steps. Begin finds or adds the component,
 * sets the target and wakes it; Update then reads the position, steps it through PelkMathUtil, and
 * either writes the step or lands on the target, notifies and switches the component off. A
 * threshold of zero is the restart signal: the next Update computes it from the distance still to
 * go. ReadPosition and WritePosition keep both ends of a step in the same space.
 */
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"

namespace Pelk {

namespace PelkSpringPositionSupport {

bool IsFinite(OrvaneEngine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace PelkSpringPositionSupport

PelkSpringPosition* PelkSpringPosition::current = nullptr;

PelkSpringPosition* PelkSpringPosition::Begin(OrvaneEngine::GameObject* go, OrvaneEngine::Vector3 position,
                                              float strength)
{
    PelkSpringPosition* spring = PelkTools::GetOrAddComponent<PelkSpringPosition>(go);
    spring->target = position;
    spring->strength = strength;
    spring->onFinished = nullptr;
    // A running spring keeps its threshold, so aiming it elsewhere midway leaves the snap distance
    // of the first run in force.
    if (!spring->get_enabled())
    {
        spring->threshold = 0.0f;
        spring->set_enabled(true);
    }
    return spring;
}

void PelkSpringPosition::Start()
{
    cachedTransform = get_transform();
    if (refreshScrollView)
        cachedScrollView = PelkTools::FindUpward<PelkScrollView>(get_gameObject());
}

OrvaneEngine::Vector3 PelkSpringPosition::ReadPosition()
{
    return worldSpace ? cachedTransform->get_position() : cachedTransform->get_localPosition();
}

void PelkSpringPosition::WritePosition(OrvaneEngine::Vector3 p)
{
    if (worldSpace)
        cachedTransform->set_position(p);
    else
        cachedTransform->set_localPosition(p);
}

void PelkSpringPosition::Update()
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    // Checked before anything is computed: with a NaN the snap comparison below would stay false
    // and the NaN would be written to the transform.
    if (!PelkSpringPositionSupport::IsFinite(target) || !std::isfinite(strength))
    {
        const std::string text = ScriptString::ToUtf8(get_gameObject()->get_name()) + kNotFiniteError;
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
        set_enabled(false);
        return;
    }
    const float dt = ignoreTimeScale ? OrvaneEngine::Time::get_unscaledDeltaTime() : OrvaneEngine::Time::get_deltaTime();
    OrvaneEngine::Vector3 p = ReadPosition();
    // Starting 100 units away in local space gives 10000 * 0.00001 = 0.1, a snap within about 0.32
    // units; in world space it gives 10, about 3.16 units.
    if (threshold == 0.0f)
        threshold = (target - p).get_lengthSquared() * (worldSpace ? 0.001f : 0.00001f);
    p = PelkMathUtil::SpringApproach(p, target, strength, dt);
    // The comparison includes equality, so a spring that starts on its target, with threshold 0,
    // finishes at once.
    if (threshold >= (target - p).get_lengthSquared())
    {
        // Written before Notify, so the callback sees the object exactly on the target rather than
        // near it.
        WritePosition(target);
        Notify();
        // A finish callback may have destroyed the object.
        if (!OrvaneEngine::Object::op_Implicit(this))
            return;
        set_enabled(false);
    }
    else
    {
        WritePosition(p);
    }
    // Also reached on the landing step, so the bars match the final position. The view is null
    // unless Start looked it up.
    if (OrvaneEngine::Object::op_Implicit(cachedScrollView))
        PelkScrollView::CallRefreshBars(cachedScrollView, true);
}

void PelkSpringPosition::Notify()
{
    current = this;
    try {
        if (onFinished != nullptr)
            onFinished->Invoke();
        if (finishMessageTarget != nullptr && finishMessageName != nullptr && finishMessageName->Length() > 0)
            finishMessageTarget->SendMessage(finishMessageName, this,
                                             OrvaneEngine::SendMessageOptions::DontRequireReceiver);
    } catch (...) {
        // Cleared on the way out, so a throwing callback does not leave current pointing at a
        // spring that is no longer notifying.
        current = nullptr;
        throw;
    }
    current = nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSpringPosition::OnFinished, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkSpringPosition, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkSpringPosition::kComponentMenu),
                    FIELD(target), FIELD(strength), FIELD(worldSpace), FIELD(ignoreTimeScale),
                    FIELD(refreshScrollView), FIELD(onFinished), FIELD(finishMessageTarget),
                    FIELD(finishMessageName), PRIVATE_FIELD(cachedTransform), PRIVATE_FIELD(threshold),
                    PRIVATE_FIELD(cachedScrollView), STATIC_FIELD(current), METHOD(Begin), METHOD(Start),
                    METHOD(Update));
