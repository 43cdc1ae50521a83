/*
 * Turns left clicks and submits into the button's click event through Press, which does nothing
 * unless the button is active and interactable. A submit also applies the pressed look and starts
 * a coroutine that takes it off again after the fade time.
 */
#include "Scripts/EngineApi/CanvasUI/controls/Button.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/controls/ConstructedObject.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Time.h"

namespace OrvaneEngine::CanvasUI {

Button::Button() : m_OnClick(NewConstructedObject<ClickEvent>()) {}

void Button::OnPointerClick(PointerEventInfo* eventData)
{
    if (eventData->get_sourceButton() == PointerButton::Left)
        Press();
}

void Button::OnSubmit(UIEventData*)
{
    Press();
    // Checked again after Press, because a click listener may have disabled the button, and then
    // no coroutine should be started on it.
    if (!IsEnabledInHierarchy() || !CanInteract())
        return;
    ApplyVisualState(SelectionState::Pressed, false);
    StartCoroutine(FinishSubmit());
}

void Button::Press()
{
    if (!IsEnabledInHierarchy() || !CanInteract())
        return;
    m_OnClick->Invoke();
}

IEnumerator Button::FinishSubmit()
{
    const float fadeTime = get_colors().get_fadeDuration();
    float elapsed = 0.0f;
    // With a fade of 0.1 and frames of 0.04 the loop yields three times (0.04, 0.08, 0.12); a fade
    // of 0 skips it and restores the look at once.
    while (elapsed < fadeTime)
    {
        elapsed += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // The state is read only now, so a change made during the wait is what gets shown.
    ApplyVisualState(get_visualState(), false);
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ClickEvent, OrvaneEngine::ScriptEvent<>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Button, OrvaneEngine::CanvasUI::Selectable,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Button"),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::RectTransform*>()),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISubmitReceiver),
                    FIELD(m_OnClick, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "onClick")),
                    METHOD(get_onClick), METHOD(set_onClick), METHOD(OnPointerClick), METHOD(OnSubmit),
                    METHOD(Press));
