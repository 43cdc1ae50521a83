/*
 * Polls once a frame and destroys the whole object, not just this component; an object that starts
 * without children goes at its first Update.
 */
#include "Scripts/FrontEnd/DestroyWhenEmpty.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

void DestroyWhenEmpty::Update()
{
    if (get_transform()->get_childCount() == 0)
        OrvaneEngine::Object::Destroy(get_gameObject());
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::DestroyWhenEmpty, OrvaneEngine::ScriptBehaviour, METHOD(Update));
