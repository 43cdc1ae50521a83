/*
 * Builds canvas objects for tests on the native side and then works on them through their script
 * wrappers. CanvasRoot makes the top rect, Rect hangs others below a parent, and Add puts script
 * components on them. NativeRenderer reads back the engine component, and RunUpdate runs the
 * rebuild passes at once, so a test needs no frame loop.
 */
#pragma once

#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/GameObject.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Graphics of the canvas library on rects under a canvas.
namespace CanvasGraphicsTestSupport {

// A rect of the given size centred on its pivot, under parent.
inline RectTransform* Rect(const char* name, Transform* parent, Vector2f size)
{
    RectTransform* rect = MakeRectTransformObject(name, parent);
    // With both anchors on one point the size delta is the rect's whole size, whatever the parent
    // measures.
    rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
    rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
    rect->SetSizeDelta(size);
    rect->SetPivot(Vector2f(0.5f, 0.5f));
    return rect;
}
// A 400 x 300 rect with a canvas.
inline RectTransform* CanvasRoot(const char* name)
{
    RectTransform* rect = Rect(name, nullptr, Vector2f(400, 300));
    AddComponentByName(*rect->GetGameObjectPtr(), "Canvas");
    return rect;
}
template <class T>
T* Add(RectTransform* rect)
{
    auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
    // The cast is unchecked; it holds because the component is created from T's own type.
    return static_cast<T*>(go->AddComponent(TypeOf<T>()));
}
inline ::CanvasRenderer* NativeRenderer(RectTransform* rect)
{
    return static_cast<::CanvasRenderer*>(rect->GetGameObjectPtr()->QueryComponentExact(ClassIDs::CanvasRenderer));
}
inline void RunUpdate() { OrvaneEngine::CanvasUI::CanvasRebuildRegistry::Instance().RunRebuildPasses(); }

}  // namespace CanvasGraphicsTestSupport
