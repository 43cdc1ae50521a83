/*
 * Holds the parts of a pointer record that are more than plain accessors: creation, press target
 * history, camera lookup, motion tests and a debug text. Input modules write positions, deltas,
 * targets and raycasts into the record, and the methods here derive their answers from those
 * fields at each call. Press changes have to go through set_pressTarget for the previous target to
 * be right.
 */
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"

#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"
#include "Scripts/EngineApi/CanvasUI/events/EventText.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// Engine equality makes a destroyed raycaster count as null, so the camera is not asked of a dead
// object.
Camera* CameraOfHit(const UIRaycastHit& hit)
{
    return Object::op_Equality(hit.raycaster, nullptr) ? nullptr : hit.raycaster->get_castCamera();
}

}  // namespace

PointerEventInfo* PointerEventInfo::New(EventSystem* owner)
{
    auto* record = NewScriptObject<PointerEventInfo>();
    ScriptRuntime::Get().RunDefaultConstructor(record);
    record->SetOwner(owner);
    return record;
}

void PointerEventInfo::set_pressTarget(GameObject* value)
{
    // Setting the same target again would otherwise copy it over the previous one. Going from A to
    // null gives previous A; going on from null to B gives previous null.
    if (Object::op_Equality(m_PressTarget, value))
        return;
    m_PreviousPressTarget = m_PressTarget;
    m_PressTarget = value;
}

Camera* PointerEventInfo::get_hoverCamera() { return CameraOfHit(m_PointerCurrentRaycast); }

Camera* PointerEventInfo::get_pressCamera() { return CameraOfHit(m_PointerPressRaycast); }

// The squared length is enough for a test against zero: (3, 4) gives 25, while (0, 0) gives 0 and
// counts as still.
bool PointerEventInfo::IsMoving() const { return m_MoveDelta.get_lengthSquared() > 0.0f; }

bool PointerEventInfo::HasScroll() const { return m_ScrollAmount.get_lengthSquared() > 0.0f; }

ScriptString* PointerEventInfo::ToString()
{
    // The labels are fixed text and differ from the accessor names: pointerEnter shows the hover
    // target and lastPointerPress the previous press target.
    const std::string text = "<b>Position</b>: " + EventText::Of(m_PointerPosition.ToString()) +
                             "\n<b>delta</b>: " + EventText::Of(m_MoveDelta.ToString()) +
                             "\n<b>eligibleForClick</b>: " + (m_ClickEligible ? "True" : "False") +
                             "\n<b>pointerEnter</b>: " + EventText::NameOf(m_HoverTarget) +
                             "\n<b>pointerPress</b>: " + EventText::NameOf(m_PressTarget) +
                             "\n<b>lastPointerPress</b>: " + EventText::NameOf(m_PreviousPressTarget) +
                             "\n<b>pointerDrag</b>: " + EventText::NameOf(m_DragTarget) +
                             "\n<b>Use Drag Threshold</b>: " + (m_ApplyDragThreshold ? "True" : "False");
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::PointerButton);
// Fields are listed by member name, so a rename in the header has to be repeated here.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::PointerEventInfo, OrvaneEngine::CanvasUI::UIEventData,
                    PRIVATE_FIELD(m_PressTarget), PRIVATE_FIELD(m_HoverTarget), PRIVATE_FIELD(m_PreviousPressTarget),
                    PRIVATE_FIELD(m_RawPressTarget), PRIVATE_FIELD(m_DragTarget),
                    PRIVATE_FIELD(m_PointerCurrentRaycast), PRIVATE_FIELD(m_PointerPressRaycast),
                    PRIVATE_FIELD(m_ClickEligible), PRIVATE_FIELD(m_PointerKey), PRIVATE_FIELD(m_PointerPosition),
                    PRIVATE_FIELD(m_MoveDelta), PRIVATE_FIELD(m_PressPoint), PRIVATE_FIELD(m_HitWorldPosition),
                    PRIVATE_FIELD(m_HitWorldNormal), PRIVATE_FIELD(m_LastClickTime), PRIVATE_FIELD(m_ClickStreak),
                    PRIVATE_FIELD(m_ScrollAmount), PRIVATE_FIELD(m_ApplyDragThreshold), PRIVATE_FIELD(m_IsDragging),
                    PRIVATE_FIELD(m_SourceButton), METHOD(get_pressTarget), METHOD(set_pressTarget),
                    METHOD(IsMoving), METHOD(HasScroll), METHOD(get_hoverCamera), METHOD(get_pressCamera),
                    METHOD(ToString));
