/*
 * Picks between immediate and deferred destruction, one method by whether the application is
 * playing and the other by whether it runs in the editor.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/DestroyHelper.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine::CanvasUI {

void DestroyHelper::Destroy(Object* obj)
{
    if (obj == nullptr)
        return;
    if (!Application::get_isPlaying())
    {
        Object::DestroyImmediate(obj);
        return;
    }
    // Destruction is deferred here, so detaching first takes the object out of its parent's
    // children at once.
    if (auto* go = ScriptCasts::TestCast<GameObject>(obj))
        go->get_transform()->set_parent(nullptr);
    Object::Destroy(obj);
}

void DestroyHelper::DestroyImmediate(Object* obj)
{
    if (obj == nullptr)
        return;
    if (Application::get_isEditor())
        Object::DestroyImmediate(obj);
    else
        Object::Destroy(obj);
}

}  // namespace OrvaneEngine::CanvasUI
