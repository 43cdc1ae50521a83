/*
 * Implements the checks, reset and text form of a raycast hit and registers it as a script value
 * type. A hit pairs the object found with the raycaster that found it, and both are needed for it
 * to count.
 */
#include "Scripts/EngineApi/CanvasUI/events/UIRaycastHit.h"

#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"
#include "Scripts/EngineApi/CanvasUI/events/EventText.h"
#include "Scripts/EngineApi/GameObject.h"

namespace OrvaneEngine::CanvasUI {

bool UIRaycastHit::get_hasTarget() const
{
    // Uses the engine's inequality and not a pointer test, so the engine's own notion of a null
    // object applies to both.
    return Object::op_Inequality(raycaster, nullptr) && Object::op_Inequality(m_HitObject, nullptr);
}

void UIRaycastHit::Reset()
{
    *this = UIRaycastHit{};
    // Has to follow the assignment above, which overwrites every field; a reset hit ends with a
    // normal of (0, 1, 0).
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
}

ScriptString* UIRaycastHit::ToString() const
{
    // Describes a hit of a live raycaster: without one (or without a hit
    // object) there is nothing to name, as for any member of a null object.
    if (m_HitObject == nullptr || raycaster == nullptr)
    {
        // The test above compares plain pointers, unlike get_hasTarget. The raise must not return,
        // because the text below reads through raycaster.
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "Object reference not set to an instance of an object");
    }
    // One "label: value" pair per line, with no newline at the end; an order of 3 gives "index:
    // 3".
    const std::string text =
        "Name: " + EventText::NameOf(m_HitObject) + "\neventCamera: " + EventText::NameOf(raycaster->get_camera()) +
        "\ndistance: " + std::to_string(distance) + "\nindex: " + std::to_string(order) + "\ndepth: " + std::to_string(depth) +
        "\nworldNormal: " + EventText::Of(worldNormal.ToString()) + "\nworldPosition: " + EventText::Of(worldPosition.ToString()) +
        "\nscreenPosition: " + EventText::Of(screenPoint.ToString()) +
        "\nmodule.sortOrderPriority: " + std::to_string(raycaster->get_sortOrderPriority()) +
        "\nmodule.renderOrderPriority: " + std::to_string(raycaster->get_renderOrderPriority()) +
        "\nsortingLayer: " + std::to_string(sortingLayer) + "\nsortingOrder: " + std::to_string(sortingOrder);
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace OrvaneEngine::CanvasUI

// Field names here must match the struct's members.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::CanvasUI::UIRaycastHit, PRIVATE_FIELD(m_HitObject), FIELD(raycaster),
                     FIELD(distance), FIELD(order), FIELD(depth), FIELD(sortingLayer), FIELD(sortingOrder),
                     FIELD(worldPosition), FIELD(worldNormal), FIELD(screenPoint), METHOD(get_hitObject),
                     METHOD(set_hitObject), METHOD(get_hasTarget), METHOD(Reset), METHOD(ToString));
