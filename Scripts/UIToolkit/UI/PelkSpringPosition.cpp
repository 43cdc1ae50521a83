#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

PelkSpringPosition* PelkSpringPosition::Begin(OrvaneEngine::GameObject* go, OrvaneEngine::Vector3 position,
                                              float strength)
{
    PelkSpringPosition* spring = go->GetComponent<PelkSpringPosition>();
    if (!OrvaneEngine::Object::op_Implicit(spring))
        spring = go->AddComponent<PelkSpringPosition>();
    spring->target = position;
    spring->strength = strength;
    spring->onFinished = nullptr;
    if (!spring->get_enabled())
    {
        spring->threshold = 0.0f;
        spring->set_enabled(true);
    }
    return spring;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSpringPosition::OnFinished, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkSpringPosition, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Pelk/Tween/Spring Position"), FIELD(target),
                    FIELD(strength),
                    FIELD(worldSpace), FIELD(ignoreTimeScale), FIELD(refreshScrollView), FIELD(onFinished),
                    FIELD(finishMessageTarget), FIELD(finishMessageName), PRIVATE_FIELD(cachedTransform),
                    PRIVATE_FIELD(threshold), METHOD(Begin));
