/*
 * Makes one pass at start that skips an unset list and any entry failing the engine's object test,
 * so gaps in the list never raise.
 */
#include "Scripts/FrontEnd/ObjectListHider.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

void ObjectListHider::Start()
{
    for (int32_t i = 0; objects != nullptr && i < objects->Count(); ++i)
    {
        OrvaneEngine::GameObject* go = (*objects)[static_cast<uintptr_t>(i)];
        if (OrvaneEngine::Object::op_Implicit(go))
            go->SetActive(false);
    }
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ObjectListHider, OrvaneEngine::ScriptBehaviour, FIELD(objects), METHOD(Start));
