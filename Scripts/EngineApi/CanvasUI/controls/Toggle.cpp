/*
 * Keeps an on/off state, fades a check mark to match it and works with a ToggleGroup to limit
 * which toggles are on. Clicks and submits go through Flip, and script calls through set_checked
 * or SetChecked, all ending in StoreValue. StoreValue and the group call each other: a toggle that
 * turns on tells the group, which calls set_checked(false) on the other members. A toggle is in
 * its group's list only while enabled, which JoinGroup maintains from OnEnable and OnDisable.
 */
#include "Scripts/EngineApi/CanvasUI/controls/Toggle.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/controls/ConstructedObject.h"
#include "Scripts/EngineApi/CanvasUI/controls/ToggleGroup.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine::CanvasUI {

const ICanvasRebuildable::Operations Toggle::kRebuildOperations = {
    [](ICanvasRebuildable* self, CanvasRebuildStage stage) { static_cast<Toggle*>(self)->Rebuild(stage); },
    [](ICanvasRebuildable* self) { return static_cast<Toggle*>(self)->GetTransform(); },
    [](ICanvasRebuildable* self) { return static_cast<Toggle*>(self)->IsDestroyed(); }};

// StoreValue invokes the event without a null test, so it is created here.
Toggle::Toggle() : ICanvasRebuildable(kRebuildOperations, this), valueChanged(NewConstructedObject<ToggleValueEvent>()) {}

void Toggle::set_ownerGroup(ToggleGroup* value)
{
    // Joining reads the group being left before it stores the new one, so
    // the old group lets go of this toggle.
    JoinGroup(value, true);
    ShowCheckState(true);
}

void Toggle::JoinGroup(ToggleGroup* newGroup, bool storeGroup)
{
    // Taken before m_OwnerGroup may be overwritten, both to leave that group and to tell below
    // whether the group really changed.
    ToggleGroup* oldGroup = m_OwnerGroup;
    if (Object::op_Implicit(oldGroup))
        oldGroup->RemoveMember(this);
    if (storeGroup)
        m_OwnerGroup = newGroup;
    // Joining has to come before OnMemberChecked, which raises an exception for a toggle that
    // isn't in the list.
    if (Object::op_Implicit(newGroup) && IsEnabledInHierarchy())
        newGroup->AddMember(this);
    // A toggle that arrives checked turns the new group's others off. On enabling, the old and new
    // group are the same, so this step is skipped.
    if (Object::op_Implicit(newGroup) && !Object::op_Equality(newGroup, oldGroup) && m_Checked &&
        IsEnabledInHierarchy())
        newGroup->OnMemberChecked(this);
}

void Toggle::StoreValue(bool value, bool notify)
{
    if (m_Checked == value)
        return;
    // Set before the group is asked. When turning off, AnyChecked must not count this toggle; when
    // turning on, the members being switched off must find it on, or they would turn themselves
    // back on.
    m_Checked = value;
    if (Object::op_Implicit(m_OwnerGroup) && IsEnabledInHierarchy())
    {
        // If this was the last one on and the group doesn't allow none, it goes back on, and the
        // event below still fires, with true.
        if (m_Checked || (!m_OwnerGroup->AnyChecked() && !m_OwnerGroup->get_allowNone()))
        {
            m_Checked = true;
            m_OwnerGroup->OnMemberChecked(this);
        }
    }
    // Runs after the group rule so that the mark shows the final state.
    ShowCheckState(switchEffect == ToggleTransition::None);
    if (notify)
        valueChanged->Invoke(m_Checked);
}

void Toggle::ShowCheckState(bool instant)
{
    if (!Object::op_Implicit(checkMark))
        return;
    // Alpha goes to 1 or 0, over 0.1 when fading or at once with a duration of 0.
    checkMark->FadeAlphaTo(m_Checked ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::Flip()
{
    if (IsEnabledInHierarchy() && CanInteract())
        set_checked(!m_Checked);
}

void Toggle::OnPointerClick(PointerEventInfo* eventData)
{
    if (eventData->get_sourceButton() == PointerButton::Left)
        Flip();
}

void Toggle::OnSubmit(UIEventData*) { Flip(); }

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    // Passing the toggle's own group puts it back in the member list without changing the
    // reference.
    JoinGroup(m_OwnerGroup, false);
    ShowCheckState(true);
}

void Toggle::OnDisable()
{
    // Leaves the list but keeps m_OwnerGroup, so that OnEnable can join the same group again.
    JoinGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() { ShowCheckState(true); }

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::TooltipAttribute;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::ToggleTransition);
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ToggleValueEvent, OrvaneEngine::ScriptEvent<bool>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));

// m_Checked also loads data saved under the name m_IsActive. Without that attribute such a toggle
// would load with the default, off.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Toggle, OrvaneEngine::CanvasUI::Selectable,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Toggle"),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::RectTransform*>()),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISubmitReceiver), FIELD(switchEffect), FIELD(checkMark),
                    FIELD(m_OwnerGroup, SerializeField), FIELD(valueChanged),
                    FIELD(m_Checked, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "m_IsActive"),
                          ATTRIBUTE(TooltipAttribute, "Is the toggle currently on or off?")),
                    METHOD(get_ownerGroup), METHOD(set_ownerGroup), METHOD(get_checked), METHOD(set_checked),
                    METHOD(SetChecked), METHOD(OnPointerClick), METHOD(OnSubmit), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(Start));
