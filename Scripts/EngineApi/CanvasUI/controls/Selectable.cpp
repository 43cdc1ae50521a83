/*
 * Turns pointer, selection and navigation events into one visual state per control and shows it as
 * a tint, sprite or animator trigger. Event handlers update three flags (pointerInside,
 * pointerHeld, isSelected) and call RefreshState, which derives m_VisualState and passes it
 * through ShowCurrentState, where a non-interactable control is switched to Disabled. Setters and
 * canvas group changes take the same path without an event. OnEnable and OnDisable keep the shared
 * static list of controls that directional navigation scores to pick the next selection.
 * Overridable steps look in the m_Operations table first and fall back to the body here.
 */
#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/CanvasGroup.h"
#include "Scripts/EngineApi/CanvasUI/controls/ConstructedObject.h"
#include "Scripts/EngineApi/CanvasUI/controls/ListRemoval.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/CanvasUI/graphics/AnimationTriggerNames.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine::CanvasUI {

// All entries are null, so a plain Selectable runs the base body of each operation.
const Selectable::Operations Selectable::kBaseOperations = {};
Selectable::SelectableList* Selectable::s_EnabledControls = nullptr;

// Only the address of the table is kept, so a subclass must pass one that outlives the control,
// such as a static constant.
Selectable::Selectable(const Operations& operations)
    : m_StateTriggers(NewConstructedObject<AnimationTriggerNames>()),
      m_Operations(&operations),
      m_GroupScratchList(NewScriptObject<GroupList>())
{
}

Selectable::SelectableList* Selectable::get_enabledControls()
{
    // Created on first use, so the order in which controls are enabled or the list is queried does
    // not matter.
    if (s_EnabledControls == nullptr)
        s_EnabledControls = NewScriptObject<SelectableList>();
    return s_EnabledControls;
}

// ---- Settings ----

void Selectable::set_navigation(NavigationSettings value)
{
    if (PropertyUpdate::SetValue(m_NavSettings, value))
        OnSettingChanged();
}

void Selectable::set_transition(SelectableTransition value)
{
    if (PropertyUpdate::SetValue(m_TransitionKind, value))
        OnSettingChanged();
}

void Selectable::set_colors(StateColors value)
{
    if (PropertyUpdate::SetValue(m_StateColors, value))
        OnSettingChanged();
}

void Selectable::set_spriteState(StateSpriteSet value)
{
    if (PropertyUpdate::SetValue(m_StateSprites, value))
        OnSettingChanged();
}

void Selectable::set_animationTriggers(AnimationTriggerNames* value)
{
    // Only replacing the whole object triggers a refresh. Names edited inside the current object
    // are read the next time ShowState runs.
    if (PropertyUpdate::SetReference(m_StateTriggers, value))
        OnSettingChanged();
}

void Selectable::set_targetGraphic(CanvasGraphic* value)
{
    if (PropertyUpdate::SetReference(m_TargetVisual, value))
        OnSettingChanged();
}

void Selectable::set_interactable(bool value)
{
    if (PropertyUpdate::SetValue(m_IsInteractable, value))
        OnSettingChanged();
}

Image* Selectable::get_targetImage() { return ScriptCasts::TestCast<Image>(m_TargetVisual); }

// There is no separate image field: the image is stored as the target graphic, so this setter
// replaces whatever graphic was set before.
void Selectable::set_targetImage(Image* value) { set_targetGraphic(value); }

Animator* Selectable::get_stateAnimator() { return GetComponent<Animator>(); }

// ---- State ----

bool Selectable::CanInteract()
{
    // An override replaces the whole test, including the canvas group flag, so it has to account
    // for the groups itself.
    if (m_Operations->canInteract != nullptr)
        return m_Operations->canInteract(this);
    return m_GroupsPermitInteraction && m_IsInteractable;
}

// Both flags are needed: a press dragged off the control stops counting as held down, and counts
// again if the pointer returns before release.
bool Selectable::IsHeldDown() { return IsEnabledInHierarchy() && pointerInside && pointerHeld; }

bool Selectable::IsHeldDown(UIEventData*) { return IsHeldDown(); }

bool Selectable::ShouldHighlight(UIEventData* eventData)
{
    // Pressed and highlighted exclude each other, so a held control is ruled out before the flags
    // are weighed.
    if (!IsEnabledInHierarchy() || IsHeldDown())
        return false;
    bool selected = isSelected;
    if (auto* pointer = ScriptCasts::TestCast<PointerEventInfo>(eventData))
    {
        GameObject* pressTarget = pointer->get_pressTarget();
        const bool mine = Object::op_Equality(pressTarget, get_gameObject());
        const bool down = pointerHeld;
        // Three pointer cases highlight an unselected control: pressed here and dragged outside,
        // released but still over the control that was pressed, and plain hovering with nothing
        // pressed. Hovering while another object is the press target matches none of them, so
        // dragging from one button across a second does not light up the second.
        selected |= (down && !pointerInside && mine) || (!down && pointerInside && mine) ||
                    (!down && pointerInside && pressTarget == nullptr);
    }
    else
    {
        // Without a pointer record the press target is unknown, so hovering alone is enough.
        selected |= pointerInside;
    }
    return selected;
}

void Selectable::MakeSelected()
{
    EventSystem* system = EventSystem::get_activeSystem();
    // The isChangingSelection check keeps a call made during a selection change from starting a
    // second one inside it.
    if (!Object::op_Implicit(system) || system->get_isChangingSelection())
        return;
    system->SelectObject(get_gameObject(), system->get_sharedEventData());
}

void Selectable::OnSettingChanged()
{
    // No event caused the change, so null is passed and ShouldHighlight falls back to its rule for
    // events without a pointer record.
    RefreshState(nullptr);
}

void Selectable::RefreshState(UIEventData* eventData)
{
    // Flags may still change while the control is inactive, but nothing is shown; OnEnable picks a
    // fresh state later.
    if (!IsEnabledInHierarchy())
        return;
    ComputeState(eventData);
    ShowCurrentState(false);
}

void Selectable::ComputeState(UIEventData* eventData)
{
    // Pressed is tested first, then Highlighted. Disabled is not decided here: ShowCurrentState
    // adds it, so m_VisualState reflects events only.
    if (IsHeldDown())
        m_VisualState = SelectionState::Pressed;
    else if (ShouldHighlight(eventData))
        m_VisualState = SelectionState::Highlighted;
    else
        m_VisualState = SelectionState::Normal;
}

void Selectable::ShowCurrentState(bool instant)
{
    // The override goes into a local copy, so a disabled control that is pressed shows Disabled
    // while m_VisualState still says Pressed.
    SelectionState state = m_VisualState;
    if (IsEnabledInHierarchy() && !CanInteract())
        state = SelectionState::Disabled;
    ApplyVisualState(state, instant);
}

void Selectable::ApplyVisualState(SelectionState state, bool instant)
{
    // A subclass that only wants to add to the transition can call BaseApplyVisualState from its
    // own entry; otherwise the standard tint, swap or trigger is skipped.
    if (m_Operations->applyVisualState != nullptr)
        return m_Operations->applyVisualState(this, state, instant);
    BaseApplyVisualState(this, state, instant);
}

void Selectable::BaseApplyVisualState(Selectable* self, SelectionState state, bool instant)
{
    self->ShowState(state, instant);
}

void Selectable::ShowState(SelectionState state, bool instant)
{
    // Gathers the colour, sprite and trigger of the state first, then uses just the one that the
    // transition kind calls for.
    Color colour(0.0f, 0.0f, 0.0f, 1.0f);
    Sprite* sprite = nullptr;
    ScriptString* trigger = nullptr;
    switch (state)
    {
    // Normal has no sprite of its own: sprite stays null, so SwapSprite clears the override set by
    // an earlier state.
    case SelectionState::Normal:
        colour = m_StateColors.get_normalColor();
        trigger = m_StateTriggers == nullptr ? nullptr : m_StateTriggers->get_normalTrigger();
        break;
    case SelectionState::Highlighted:
        colour = m_StateColors.get_highlightedColor();
        sprite = m_StateSprites.m_SpriteHighlighted;
        trigger = m_StateTriggers == nullptr ? nullptr : m_StateTriggers->get_highlightedTrigger();
        break;
    case SelectionState::Pressed:
        colour = m_StateColors.get_pressedColor();
        sprite = m_StateSprites.m_SpritePressed;
        trigger = m_StateTriggers == nullptr ? nullptr : m_StateTriggers->get_pressedTrigger();
        break;
    case SelectionState::Disabled:
        colour = m_StateColors.get_disabledColor();
        sprite = m_StateSprites.m_SpriteDisabled;
        trigger = m_StateTriggers == nullptr ? nullptr : m_StateTriggers->get_disabledTrigger();
        break;
    }
    // This tests the game object, not the component, so a disabled component on an active object
    // can still be given a look.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_TransitionKind)
    {
    case SelectableTransition::ColorTint:
        FadeToColor(colour * m_StateColors.get_tintMultiplier(), instant);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(sprite);
        break;
    case SelectableTransition::Animation:
        FireStateTrigger(trigger);
        break;
    case SelectableTransition::None:
        break;
    }
}

void Selectable::ResetVisualStateNow()
{
    // An override takes over the flag clearing too, so it must reset the pointer and selection
    // flags itself.
    if (m_Operations->resetVisualStateNow != nullptr)
        return m_Operations->resetVisualStateNow(this);
    // Cleared so that a control disabled in mid-press or under the pointer does not come back held
    // or hovered. m_VisualState is left alone because OnEnable assigns it anew.
    pointerInside = false;
    pointerHeld = false;
    isSelected = false;
    switch (m_TransitionKind)
    {
    case SelectableTransition::ColorTint:
        // Goes to plain white rather than the normal colour, so no state tint stays on the graphic
        // once the control is disabled.
        FadeToColor(Color(1.0f, 1.0f, 1.0f, 1.0f), true);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case SelectableTransition::Animation:
        FireStateTrigger(m_StateTriggers == nullptr ? nullptr : m_StateTriggers->get_normalTrigger());
        break;
    case SelectableTransition::None:
        break;
    }
}

void Selectable::FadeToColor(Color colour, bool instant)
{
    // A control without a live target graphic is valid; it simply shows no tint.
    if (!Object::op_Implicit(m_TargetVisual))
        return;
    m_TargetVisual->FadeColorTo(colour, instant ? 0.0f : m_StateColors.get_fadeDuration(), true, true);
}

void Selectable::SwapSprite(Sprite* sprite)
{
    // Does nothing when the target graphic is not an image, even if the transition is SpriteSwap.
    if (Image* image = get_targetImage())
        image->set_spriteOverride(sprite);
}

void Selectable::FireStateTrigger(ScriptString* trigger)
{
    Animator* animator = get_stateAnimator();
    // An absent or inactive animator, one without a controller, or a null or empty trigger name
    // makes the transition a no-op. Both callers take a non-null trigger from m_StateTriggers, so
    // passing this check also means m_StateTriggers can be dereferenced below.
    if (!Object::op_Implicit(animator) || !animator->get_enabled() || !animator->get_isActiveAndEnabled() ||
        !Object::op_Implicit(animator->get_runtimeAnimatorController()) || trigger == nullptr ||
        trigger->Length() == 0)
        return;
    // An animator trigger stays set until a transition consumes it. Clearing all four first stops
    // one left from a quick earlier change, such as highlighted then pressed, from firing after
    // the new one.
    animator->ResetTrigger(m_StateTriggers->get_normalTrigger());
    animator->ResetTrigger(m_StateTriggers->get_pressedTrigger());
    animator->ResetTrigger(m_StateTriggers->get_highlightedTrigger());
    animator->ResetTrigger(m_StateTriggers->get_disabledTrigger());
    animator->SetTrigger(trigger);
}

// ---- Notifications ----

void Selectable::Awake()
{
    // Fills in a graphic from the same object only when none was assigned, so an explicit choice
    // is kept.
    if (m_TargetVisual == nullptr)
        m_TargetVisual = GetComponent<CanvasGraphic>();
}

void Selectable::OnEnable()
{
    // Appended at the end, and FindNeighbourInDirection keeps the first of equal scores, so enable
    // order settles ties in navigation.
    get_enabledControls()->Add(this);
    EventSystem* system = EventSystem::get_activeSystem();
    const bool hasSelection =
        Object::op_Implicit(system) && Object::op_Equality(system->get_selection(), get_gameObject());
    // An object that is already the current selection starts highlighted, since its selected event
    // may have come before it was enabled.
    m_VisualState = hasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    // Instant, so a control that appears does not fade in from its previous tint.
    ShowCurrentState(true);
}

void Selectable::OnDisable()
{
    // Must mirror the Add in OnEnable, or navigation would go on considering a disabled control.
    RemoveFromList(get_enabledControls(), this);
    ResetVisualStateNow();
}

void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    // Walks from this object up to the root, so a canvas group on the control itself counts as
    // well.
    for (Transform* level = get_transform(); Object::op_Implicit(level); level = level->get_parent())
    {
        // The scratch list is reused at each level and call to avoid allocating a new one; its
        // contents matter only until the next level.
        level->GetComponents<CanvasGroup>(m_GroupScratchList);
        bool stop = false;
        for (int32_t i = 0; i < m_GroupScratchList->get_Count(); ++i)
        {
            CanvasGroup* group = (*m_GroupScratchList)[i];
            const bool interactable = group->get_interactable();
            // One blocking group settles the answer. A group that ignores its parents ends the
            // walk after its own level: an interactable one with that flag, under a blocked
            // parent, leaves allow true. The inner loop still visits all groups of the level, so a
            // blocking sibling component is not missed.
            if (!interactable)
                allow = false;
            if (!interactable || group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    // Refreshes only when the result flips, so changes to the groups that do not affect
    // interaction start no transition.
    if (allow != m_GroupsPermitInteraction)
    {
        m_GroupsPermitInteraction = allow;
        OnSettingChanged();
    }
}

// ---- Event handlers ----

void Selectable::OnNavigate(MoveEventInfo* eventData)
{
    if (m_Operations->onNavigate != nullptr)
        return m_Operations->onNavigate(this, eventData);
    BaseNavigate(this, eventData);
}

void Selectable::BaseNavigate(Selectable* self, MoveEventInfo* eventData)
{
    // The neighbours are looked up through the dispatching finders, so a subclass that overrides
    // only a finder also changes where navigation goes.
    switch (eventData->get_direction())
    {
    case NavigationDirection::Left:
        MoveSelectionTo(eventData, self->FindLeftNeighbour());
        break;
    case NavigationDirection::Up:
        MoveSelectionTo(eventData, self->FindUpNeighbour());
        break;
    case NavigationDirection::Right:
        MoveSelectionTo(eventData, self->FindRightNeighbour());
        break;
    case NavigationDirection::Down:
        MoveSelectionTo(eventData, self->FindDownNeighbour());
        break;
    case NavigationDirection::None:
        break;
    }
}

void Selectable::OnPointerPress(PointerEventInfo* eventData)
{
    if (m_Operations->onPointerPress != nullptr)
        return m_Operations->onPointerPress(this, eventData);
    BasePointerPress(this, eventData);
}

void Selectable::BasePointerPress(Selectable* self, PointerEventInfo* eventData)
{
    // Other buttons leave both the selection and the held flag untouched; the release handler
    // applies the same filter, so the two stay paired.
    if (eventData->get_sourceButton() != PointerButton::Left)
        return;
    // Navigation mode None also opts the control out of being selected by a click.
    if (self->CanInteract() && self->m_NavSettings.get_mode() != NavigationMode::None)
    {
        EventSystem* system = EventSystem::get_activeSystem();
        if (Object::op_Implicit(system))
            system->SelectObject(self->get_gameObject(), eventData);
    }
    // Set after the selection request, so a refresh caused by being selected does not yet see a
    // press. It is set even when the control is not interactable; ShowCurrentState then shows
    // Disabled instead of Pressed.
    self->pointerHeld = true;
    self->RefreshState(eventData);
}

void Selectable::OnPointerRelease(PointerEventInfo* eventData)
{
    if (m_Operations->onPointerRelease != nullptr)
        return m_Operations->onPointerRelease(this, eventData);
    BasePointerRelease(this, eventData);
}

void Selectable::BasePointerRelease(Selectable* self, PointerEventInfo* eventData)
{
    if (eventData->get_sourceButton() != PointerButton::Left)
        return;
    // Cleared wherever the pointer is, so a press that ends outside the control does not stay
    // held.
    self->pointerHeld = false;
    self->RefreshState(eventData);
}

void Selectable::OnPointerEnter(PointerEventInfo* eventData)
{
    // Enter, leave, selected and deselected have no separate base body to call. An override has to
    // set the flag through the protected setter and call RefreshState itself.
    if (m_Operations->onPointerEnter != nullptr)
        return m_Operations->onPointerEnter(this, eventData);
    pointerInside = true;
    RefreshState(eventData);
}

void Selectable::OnPointerLeave(PointerEventInfo* eventData)
{
    if (m_Operations->onPointerLeave != nullptr)
        return m_Operations->onPointerLeave(this, eventData);
    // If the press began here and is still held, the control drops from Pressed to Highlighted,
    // not to Normal, because ShouldHighlight accepts that case.
    pointerInside = false;
    RefreshState(eventData);
}

void Selectable::OnSelected(UIEventData* eventData)
{
    if (m_Operations->onSelected != nullptr)
        return m_Operations->onSelected(this, eventData);
    // The flag is kept apart from hovering, so a selected control stays highlighted after the
    // pointer leaves.
    isSelected = true;
    RefreshState(eventData);
}

void Selectable::OnDeselected(UIEventData* eventData)
{
    if (m_Operations->onDeselected != nullptr)
        return m_Operations->onDeselected(this, eventData);
    isSelected = false;
    RefreshState(eventData);
}

// ---- Navigation ----

Selectable* Selectable::FindLeftNeighbour()
{
    return m_Operations->findLeftNeighbour != nullptr ? m_Operations->findLeftNeighbour(this) : BaseFindLeft(this);
}

Selectable* Selectable::FindRightNeighbour()
{
    return m_Operations->findRightNeighbour != nullptr ? m_Operations->findRightNeighbour(this) : BaseFindRight(this);
}

Selectable* Selectable::FindUpNeighbour()
{
    return m_Operations->findUpNeighbour != nullptr ? m_Operations->findUpNeighbour(this) : BaseFindUp(this);
}

Selectable* Selectable::FindDownNeighbour()
{
    return m_Operations->findDownNeighbour != nullptr ? m_Operations->findDownNeighbour(this) : BaseFindDown(this);
}

Selectable* Selectable::SearchAlong(Vector3 localDirection)
{
    // Directions follow the control's own rotation: turned 90 degrees counterclockwise about z,
    // its left (-1, 0, 0) becomes world down (0, -1, 0).
    return FindNeighbourInDirection(get_transform()->get_rotation() * localDirection);
}

Selectable* Selectable::BaseFindLeft(Selectable* self)
{
    const NavigationSettings& nav = self->m_NavSettings;
    // Explicit mode returns the assigned neighbour as it is, even null, and does not fall back to
    // a search. The other three finders follow the same rule.
    if (nav.get_mode() == NavigationMode::Explicit)
        return nav.m_LeftNeighbour;
    return nav.SearchesHorizontally() ? self->SearchAlong(Vector3(-1.0f, 0.0f, 0.0f)) : nullptr;
}

Selectable* Selectable::BaseFindRight(Selectable* self)
{
    const NavigationSettings& nav = self->m_NavSettings;
    if (nav.get_mode() == NavigationMode::Explicit)
        return nav.m_RightNeighbour;
    return nav.SearchesHorizontally() ? self->SearchAlong(Vector3(1.0f, 0.0f, 0.0f)) : nullptr;
}

Selectable* Selectable::BaseFindUp(Selectable* self)
{
    const NavigationSettings& nav = self->m_NavSettings;
    if (nav.get_mode() == NavigationMode::Explicit)
        return nav.m_UpNeighbour;
    return nav.SearchesVertically() ? self->SearchAlong(Vector3(0.0f, 1.0f, 0.0f)) : nullptr;
}

Selectable* Selectable::BaseFindDown(Selectable* self)
{
    const NavigationSettings& nav = self->m_NavSettings;
    if (nav.get_mode() == NavigationMode::Explicit)
        return nav.m_DownNeighbour;
    return nav.SearchesVertically() ? self->SearchAlong(Vector3(0.0f, -1.0f, 0.0f)) : nullptr;
}

Selectable* Selectable::FindNeighbourInDirection(Vector3 direction)
{
    const float length = Vector3::LengthOf(direction);
    // A direction too short to normalise becomes zero. Each dot product below is then zero, no
    // candidate passes, and the result is null.
    const Vector3 dir = length > 1e-5f ? direction * (1.0f / length) : Vector3(0.0f, 0.0f, 0.0f);
    Transform* own = get_transform();
    // EdgePointTowards works in the rectangle's local space, so the world direction is turned back
    // before the call and the point is transformed to world space after it.
    const Vector3 localDir = Quaternion::Inverse(own->get_rotation()) * dir;
    const Vector3 pos =
        own->TransformPoint(EdgePointTowards(ScriptCasts::TestCast<RectTransform>(own), Vector2(localDir.x, localDir.y)));
    float bestScore = -std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    SelectableList* list = get_enabledControls();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Selectable* candidate = (*list)[i];
        // The list contains this control too, which must not be its own neighbour.
        if (candidate == this || candidate == nullptr)
            continue;
        if (!candidate->CanInteract() || candidate->m_NavSettings.get_mode() == NavigationMode::None)
            continue;
        Transform* other = candidate->get_transform();
        // A candidate without a RectTransform is measured from its transform's origin.
        Vector3 centre(0.0f, 0.0f, 0.0f);
        if (auto* rect = ScriptCasts::TestCast<RectTransform>(other))
        {
            // Uses the rectangle's middle because the origin sits at the pivot, which may be at a
            // corner or an edge.
            const Vector2 middle = rect->get_rect().get_midPoint();
            centre = Vector3(middle.x, middle.y, 0.0f);
        }
        const Vector3 v = other->TransformPoint(centre) - pos;
        const float dot = Vector3::DotProduct(dir, v);
        // Drops candidates beside or behind the starting edge. It also drops a zero offset, so the
        // division below has a nonzero divisor, and the negated form rejects NaN.
        if (!(dot > 0.0f))
            continue;
        // This is the cosine of the angle divided by the distance, so it favours near and
        // well-aligned controls. Searching along (1, 0), an offset of (100, 0) scores 100 / 10000
        // = 0.01, (50, 50) scores 50 / 5000 = 0.01 and (40, 80) only 40 / 8000 = 0.005. The strict
        // comparison keeps the earlier of the two that tie.
        const float score = dot / Vector3::LengthSquaredOf(v);
        if (score > bestScore)
        {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

Vector3 Selectable::EdgePointTowards(RectTransform* rect, Vector2 direction)
{
    if (!Object::op_Implicit(rect))
        return Vector3(0.0f, 0.0f, 0.0f);
    Vector2 dir = direction;
    // Scales by the larger component, not the length, so the point lands on the rectangle's
    // border. For a 100 by 40 rectangle centred on the origin, (0.6, 0.8) becomes (0.75, 1) and
    // gives (37.5, 20) on the top edge. A near-zero direction skips the division and stays
    // practically at the centre.
    if (Vector2::LengthSquaredOf(dir) >= 9.9999994e-11f)
        dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    const Rect area = rect->get_rect();
    const Vector2 centre = area.get_midPoint();
    return Vector3(centre.x + area.get_width() * dir.x * 0.5f, centre.y + area.get_height() * dir.y * 0.5f, 0.0f);
}

void Selectable::MoveSelectionTo(UIEventData* eventData, Selectable* target)
{
    // An explicit neighbour may be missing or inactive; the selection then stays where it is. The
    // change goes through the event record rather than a direct call to the event system.
    if (Object::op_Implicit(target) && target->IsEnabledInHierarchy())
        eventData->set_selection(target->get_gameObject());
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::TooltipAttribute;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::NavigationMode);
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::SelectableTransition);
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::SelectionState);

// The former names let data saved under the older field names still load; removing one would lose
// those values in assets not saved since.
ORVANE_SCRIPT_STRUCT(
    OrvaneEngine::CanvasUI::NavigationSettings, CLASS_ATTRIBUTE(System::SerializableAttribute),
    FIELD(m_NavigationMode, ATTRIBUTE(FormerlySerializedAsAttribute, "mode")),
    FIELD(m_UpNeighbour, ATTRIBUTE(FormerlySerializedAsAttribute, "selectOnUp")),
    FIELD(m_DownNeighbour, ATTRIBUTE(FormerlySerializedAsAttribute, "selectOnDown")),
    FIELD(m_LeftNeighbour, ATTRIBUTE(FormerlySerializedAsAttribute, "selectOnLeft")),
    FIELD(m_RightNeighbour, ATTRIBUTE(FormerlySerializedAsAttribute, "selectOnRight")), METHOD(get_mode),
    METHOD(set_mode), METHOD(get_selectOnUp), METHOD(set_selectOnUp), METHOD(get_selectOnDown),
    METHOD(set_selectOnDown), METHOD(get_selectOnLeft), METHOD(set_selectOnLeft), METHOD(get_selectOnRight),
    METHOD(set_selectOnRight));

// The highlighted sprite carries two former names, so data saved under either one still loads.
ORVANE_SCRIPT_STRUCT(
    OrvaneEngine::CanvasUI::StateSpriteSet, CLASS_ATTRIBUTE(System::SerializableAttribute),
    FIELD(m_SpriteHighlighted, ATTRIBUTE(FormerlySerializedAsAttribute, "m_SelectedSprite"),
          ATTRIBUTE(FormerlySerializedAsAttribute, "highlightedSprite")),
    FIELD(m_SpritePressed, ATTRIBUTE(FormerlySerializedAsAttribute, "pressedSprite")),
    FIELD(m_SpriteDisabled, ATTRIBUTE(FormerlySerializedAsAttribute, "disabledSprite")),
    METHOD(get_highlightedSprite), METHOD(set_highlightedSprite), METHOD(get_pressedSprite),
    METHOD(set_pressedSprite), METHOD(get_disabledSprite), METHOD(set_disabledSprite));

// Registers the class with the script runtime. Fields marked SerializeField are the ones saved
// with the component, while flags such as pointerInside are listed as private state. A new handler
// needs both its METHOD entry and the matching IMPLEMENTS entry here. m_Operations is not listed:
// it is a plain pointer to a table, not script data.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::Selectable, OrvaneEngine::CanvasUI::CanvasBehaviour,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Selectable"),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerEnterReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerLeaveReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerPressReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerReleaseReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::ISelectedReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDeselectedReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::INavigateReceiver),
    FIELD(m_NavSettings, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "navigation")),
    FIELD(m_TransitionKind, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "transition")),
    FIELD(m_StateColors, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "colors")),
    FIELD(m_StateSprites, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "spriteState")),
    FIELD(m_StateTriggers, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "animationTriggers")),
    FIELD(m_IsInteractable, SerializeField, ATTRIBUTE(TooltipAttribute, "Can the Selectable be interacted with?")),
    FIELD(m_TargetVisual, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "highlightGraphic"),
          ATTRIBUTE(FormerlySerializedAsAttribute, "m_HighlightGraphic")),
    PRIVATE_FIELD(m_GroupsPermitInteraction), PRIVATE_FIELD(m_VisualState), PRIVATE_FIELD(m_GroupScratchList),
    PRIVATE_FIELD(pointerInside), PRIVATE_FIELD(pointerHeld), PRIVATE_FIELD(isSelected),
    STATIC_FIELD(s_EnabledControls), METHOD(get_enabledControls), METHOD(get_navigation), METHOD(set_navigation),
    METHOD(get_transition), METHOD(set_transition), METHOD(get_colors), METHOD(set_colors), METHOD(get_spriteState),
    METHOD(set_spriteState), METHOD(get_animationTriggers), METHOD(set_animationTriggers),
    METHOD(get_targetGraphic), METHOD(set_targetGraphic), METHOD(get_interactable), METHOD(set_interactable),
    METHOD(get_targetImage), METHOD(set_targetImage), METHOD(get_stateAnimator), METHOD(CanInteract),
    METHOD(ShouldHighlight), METHOD(MakeSelected), METHOD(ApplyVisualState), METHOD(ResetVisualStateNow),
    METHOD(FindLeftNeighbour), METHOD(FindRightNeighbour), METHOD(FindUpNeighbour), METHOD(FindDownNeighbour),
    METHOD(FindNeighbourInDirection), METHOD(EdgePointTowards), METHOD(MoveSelectionTo), METHOD(OnNavigate),
    METHOD(OnPointerPress), METHOD(OnPointerRelease), METHOD(OnPointerEnter), METHOD(OnPointerLeave),
    METHOD(OnSelected), METHOD(OnDeselected), METHOD(Awake), METHOD(OnEnable), METHOD(OnDisable),
    METHOD(OnCanvasGroupChanged), METHOD(OnDidApplyAnimationProperties));
