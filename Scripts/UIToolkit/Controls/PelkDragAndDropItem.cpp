/*
 * Runs a drag from press to drop as a chain of overridable steps. A press records the touch; a
 * drag start or an elapsed hold leads to StartDragging, which either lifts the item itself or
 * makes a clone that takes over the touch. Moves and the release then go through the slot table,
 * so that derived items can replace a step. The dragging flag gates both, while homeParent, grid
 * and table carry the layout to refresh from one step to the next.
 */
#include "Scripts/UIToolkit/Controls/PelkDragAndDropItem.h"

#include <cmath>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkButtonColor.h"
#include "Scripts/UIToolkit/Controls/PelkDragAndDropContainer.h"
#include "Scripts/UIToolkit/Controls/PelkDragAndDropRoot.h"
#include "Scripts/UIToolkit/Controls/PelkDragScrollView.h"
#include "Scripts/UIToolkit/Controls/PelkGrid.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweenPosition.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkDragAndDropItemSupport {

// The values index kItemSlotNames, so both lists must keep the same order. A name left out there
// would still compile and leave a null entry at the end.
enum Slot : int {
    kStart,
    kOnPress,
    kUpdate,
    kOnDragStart,
    kStartDragging,
    kOnDrag,
    kOnDragEnd,
    kOnDragDropStart,
    kOnDragDropMove,
    kOnDragDropRelease,
    kOnDragDropEnd,
    kItemSlotCount
};
constexpr const char* kItemSlotNames[kItemSlotCount] = {
    "Start",  "OnPress",   "Update",          "OnDragStart",    "StartDragging",    "OnDrag",
    "OnDragEnd", "OnDragDropStart", "OnDragDropMove", "OnDragDropRelease", "OnDragDropEnd"};

ScriptClass* ItemClass() { return ScriptClassOf<PelkDragAndDropItem*>(); }

// Constant-initialized, so it does not depend on the order of static initializers; the class
// lookup is handed over as a function and not called here.
constinit PelkVirtualSlots s_ItemSlots(&ItemClass, kItemSlotNames, kItemSlotCount);

void SetLocalZ(Transform* t, float z)
{
    Vector3 local = t->get_localPosition();
    local.z = z;
    t->set_localPosition(local);
}

template <class T>
void Disable(GameObject* go)
{
    T* component = go->GetComponent<T>();
    if (IsAlive(component))
        component->set_enabled(false);
}

}  // namespace PelkDragAndDropItemSupport

using namespace PelkDragAndDropItemSupport;

// Without the null test an item that has no touch would match whenever no pointer is current.
bool PelkDragAndDropItem::IsOwnTouch() { return touch != nullptr && touch == UICamera::currentPointer; }

// Caches the components that the drag steps switch on and off. StartCloneDrag also calls it on a
// new clone, whose drag begins at once.
void PelkDragAndDropItem::Start()
{
    ownTransform = get_transform();
    collider = GetComponent<Collider>();
    collider2D = GetComponent<Collider2D>();
    button = GetComponent<PelkButton>();
    dragScrollView = GetComponent<PelkDragScrollView>();
}

void PelkDragAndDropItem::OnPress(bool isPressed)
{
    if (!interactable)
        return;
    if (isPressed)
    {
        touch = UICamera::currentPointer;
        // The deadline of the hold, on the clock that Update reads. With a holdDelay of 1, a press
        // at 10.0 can lift the item once the clock is past 11.0.
        dragStartTime = PelkRealClock::get_time() + holdDelay;
        pressed = true;
    }
    else
    {
        pressed = false;
        touch = nullptr;
    }
}

void PelkDragAndDropItem::Update()
{
    // Both outcomes of StartDragging end this condition: a direct drag sets dragging, a clone drag
    // clears pressed. The hold therefore does not start again on the next frame.
    if (dragRestriction == Restriction::PressAndHold && pressed && !dragging &&
        dragStartTime < PelkRealClock::get_time())
        CallStartDragging(this);
}

void PelkDragAndDropItem::OnDragStart()
{
    if (!interactable || !get_enabled() || !IsOwnTouch())
        return;
    const Vector2 moved = touch->moveSincePress;
    switch (dragRestriction)
    {
    // The hold is timed in Update, so pointer movement alone does not lift the item.
    case Restriction::PressAndHold: return;
    case Restriction::Horizontal:
        // A movement of (30, 10) passes and (10, 30) does not; equal amounts pass here and in the
        // vertical case. The negated comparison also turns away NaN.
        if (!(std::fabs(moved.x) >= std::fabs(moved.y)))
            return;
        break;
    case Restriction::Vertical:
        if (!(std::fabs(moved.x) <= std::fabs(moved.y)))
            return;
        break;
    case Restriction::None: break;
    }
    CallStartDragging(this);
}

void PelkDragAndDropItem::StartDragging()
{
    if (!interactable || dragging)
        return;
    if (!cloneOnDrag)
    {
        // Set before the call, because OnDrag and StopDragging ignore the item without it and a
        // second StartDragging must return early.
        dragging = true;
        CallOnDragDropStart(this);
        return;
    }
    StartCloneDrag();
}

void PelkDragAndDropItem::StartCloneDrag()
{
    // Ends the hold on the source; otherwise Update would make another clone on the next frame.
    pressed = false;
    GameObject* own = get_gameObject();
    Transform* t = get_transform();
    GameObject* clone = PelkTools::InstantiateChild(t->get_parent() != nullptr ? t->get_parent()->get_gameObject() : nullptr, own);
    Transform* ct = clone->get_transform();
    // Same parent and same local placement, so the clone starts exactly over its source.
    ct->set_localPosition(t->get_localPosition());
    ct->set_localRotation(t->get_localRotation());
    ct->set_localScale(t->get_localScale());
    PelkButtonColor* cloneColor = clone->GetComponent<PelkButtonColor>();
    PelkButtonColor* ownColor = GetComponent<PelkButtonColor>();
    if (IsAlive(cloneColor) && IsAlive(ownColor))
        cloneColor->set_defaultColor(ownColor->get_defaultColor());
    // The pointer's references to the source are replaced by the clone, which carries on the rest
    // of the drag.
    if (touch != nullptr && touch->pressedObject == own)
    {
        touch->overObject = clone;
        touch->pressedObject = clone;
        touch->draggedObject = clone;
        touch->prevOverObject = clone;
    }
    PelkDragAndDropItem* item = clone->GetComponent<PelkDragAndDropItem>();
    if (IsAlive(item))
    {
        // Puts the clone in the state that a press and a direct drag would have reached. Start has
        // to run before OnDragDropStart, which needs the cached button, colliders and drag scroll
        // view.
        item->touch = touch;
        item->pressed = true;
        item->dragging = true;
        CallStart(item);
        CallOnDragDropStart(item);
    }
    // A hold starts from Update, where there may be no current pointer, so the stored touch stands
    // in for the events below.
    if (UICamera::currentPointer == nullptr)
        UICamera::currentPointer = touch;
    // From here IsOwnTouch is false for the source, so it no longer reacts to this touch's drag
    // events.
    touch = nullptr;
    // The source's press and hover are ended by hand, since the pointer now refers to the clone.
    UICamera::SendUIEvent(own, "OnPress", ScriptRuntime::Get().BoxedBoolean(false));
    UICamera::SendUIEvent(own, "OnHover", ScriptRuntime::Get().BoxedBoolean(false));
}

void PelkDragAndDropItem::OnDrag(Vector2 delta)
{
    if (!interactable || !dragging || !get_enabled() || !IsOwnTouch())
        return;
    // A NaN added to the position would stay there through every later move.
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y))
        return;
    // Scales the pointer delta to the root's units: with a factor of 2, a delta of (5, 0) moves
    // the item by 10.
    const float factor = IsAlive(root) ? root->GetPixelSizeFactor() : 1.0f;
    CallOnDragDropMove(this, delta * factor);
}

void PelkDragAndDropItem::OnDragEnd()
{
    if (interactable && get_enabled() && IsOwnTouch())
        StopDragging(UICamera::hoverTarget);
}

void PelkDragAndDropItem::StopDragging(GameObject* surface)
{
    if (!dragging)
        return;
    // Cleared before the release step, so a repeated or nested call returns early and a drag is
    // released once.
    dragging = false;
    CallOnDragDropRelease(this, surface);
}

void PelkDragAndDropItem::SetHittable(bool on)
{
    if (IsAlive(button))
        PelkButtonColor::CallSetIsEnabled(button, on);
    else if (IsAlive(collider))
        collider->set_enabled(on);
    else if (IsAlive(collider2D))
        collider2D->set_enabled(on);
}

// Both results derive from homeParent, so this must run again after each change to it.
void PelkDragAndDropItem::LookUpLayout()
{
    grid = PelkTools::FindUpward<PelkGrid>(homeParent);
    table = PelkTools::FindUpward<PelkTable>(homeParent);
}

void PelkDragAndDropItem::RepositionLayout()
{
    if (IsAlive(table))
        table->set_repositionNow(true);
    if (IsAlive(grid))
        grid->set_repositionNow(true);
}

void PelkDragAndDropItem::OnDragDropStart()
{
    if (IsAlive(dragScrollView))
        dragScrollView->set_enabled(false);
    // With its own hit area off, the item does not hide the surface beneath it, which the release
    // needs as its drop target.
    SetHittable(false);
    Transform* t = get_transform();
    // The parent, root and layout have to be read before the reparenting below, while the item is
    // still in its old place.
    homeParent = t->get_parent();
    root = PelkTools::FindUpward<PelkRoot>(homeParent);
    LookUpLayout();
    if (IsAlive(PelkDragAndDropRoot::root))
        t->set_parent(PelkDragAndDropRoot::root);
    SetLocalZ(t, 0.0f);
    // A position tween or spring still running would compete with the drag for the item's
    // position.
    Disable<PelkTweenPosition>(get_gameObject());
    Disable<PelkSpringPosition>(get_gameObject());
    PelkTools::NotifyParentChanged(get_gameObject());
    // grid and table still belong to the parent the item has left, so that layout is the one
    // refreshed.
    RepositionLayout();
}

void PelkDragAndDropItem::OnDragDropMove(Vector2 delta)
{
    Transform* t = get_transform();
    t->set_localPosition(t->get_localPosition() + Vector3(delta.x, delta.y, 0.0f));
}

void PelkDragAndDropItem::OnDragDropRelease(GameObject* surface)
{
    // Returns before OnDragDropEnd, so an override of that step does not run for a clone.
    if (cloneOnDrag)
    {
        PelkTools::Destroy(get_gameObject());
        return;
    }
    SetHittable(true);
    PelkDragAndDropContainer* container =
        IsAlive(surface) ? PelkTools::FindUpward<PelkDragAndDropContainer>(surface) : nullptr;
    Transform* t = get_transform();
    if (IsAlive(container))
    {
        t->set_parent(IsAlive(container->dropParent) ? container->dropParent : container->get_transform());
        SetLocalZ(t, 0.0f);
    }
    else
        t->set_parent(homeParent);
    // Read back from the transform, which covers both branches. The layout refreshed below is thus
    // the one the item has joined, not the one it left at the drag's start.
    homeParent = t->get_parent();
    LookUpLayout();
    // Left to a coroutine so that the drag scroll view stays off for the rest of the frame in
    // which the item is dropped.
    if (IsAlive(dragScrollView))
        StartCoroutine(EnableDragScrollView());
    PelkTools::NotifyParentChanged(get_gameObject());
    RepositionLayout();
    CallOnDragDropEnd(this);
}

void PelkDragAndDropItem::OnDragDropEnd() {}

IEnumerator PelkDragAndDropItem::EnableDragScrollView()
{
    co_yield WaitForEndOfFrame::New();
    // Tested again, because the component may have been destroyed during the wait.
    if (IsAlive(dragScrollView))
        dragScrollView->set_enabled(true);
}

// ---- Dispatch ----

void PelkDragAndDropItem::CallStart(PelkDragAndDropItem* item) { s_ItemSlots.CallTyped<void>(item, kStart); }
// Goes through the slot table; a direct member call would bypass a derived item's override.
void PelkDragAndDropItem::CallStartDragging(PelkDragAndDropItem* item)
{
    s_ItemSlots.CallTyped<void>(item, kStartDragging);
}
void PelkDragAndDropItem::CallOnDragDropStart(PelkDragAndDropItem* item)
{
    s_ItemSlots.CallTyped<void>(item, kOnDragDropStart);
}
void PelkDragAndDropItem::CallOnDragDropMove(PelkDragAndDropItem* item, Vector2 delta)
{
    s_ItemSlots.CallTyped<void>(item, kOnDragDropMove, delta);
}
void PelkDragAndDropItem::CallOnDragDropRelease(PelkDragAndDropItem* item, GameObject* surface)
{
    s_ItemSlots.CallTyped<void>(item, kOnDragDropRelease, surface);
}
void PelkDragAndDropItem::CallOnDragDropEnd(PelkDragAndDropItem* item)
{
    s_ItemSlots.CallTyped<void>(item, kOnDragDropEnd);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkDragAndDropItem::Restriction);
// The run-time drag state is registered as non-serialized, which keeps it out of the scene data.
ORVANE_SCRIPT_CLASS(Pelk::PelkDragAndDropItem, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDragAndDropItem::kComponentMenu),
                    FIELD(dragRestriction), FIELD(cloneOnDrag), FIELD(holdDelay), FIELD(interactable),
                    PRIVATE_FIELD(ownTransform, System::NonSerializedAttribute),
                    PRIVATE_FIELD(homeParent, System::NonSerializedAttribute),
                    PRIVATE_FIELD(collider, System::NonSerializedAttribute),
                    PRIVATE_FIELD(collider2D, System::NonSerializedAttribute),
                    PRIVATE_FIELD(button, System::NonSerializedAttribute),
                    PRIVATE_FIELD(root, System::NonSerializedAttribute),
                    PRIVATE_FIELD(grid, System::NonSerializedAttribute),
                    PRIVATE_FIELD(table, System::NonSerializedAttribute),
                    PRIVATE_FIELD(dragStartTime, System::NonSerializedAttribute),
                    PRIVATE_FIELD(dragScrollView, System::NonSerializedAttribute),
                    PRIVATE_FIELD(pressed, System::NonSerializedAttribute),
                    PRIVATE_FIELD(dragging, System::NonSerializedAttribute),
                    PRIVATE_FIELD(touch, System::NonSerializedAttribute), METHOD(StopDragging),
                    METHOD(EnableDragScrollView),
                    // The overridable operations, in slot order
                    VIRTUAL_METHOD(Start), VIRTUAL_METHOD(OnPress), VIRTUAL_METHOD(Update),
                    VIRTUAL_METHOD(OnDragStart), VIRTUAL_METHOD(StartDragging), VIRTUAL_METHOD(OnDrag),
                    VIRTUAL_METHOD(OnDragEnd), VIRTUAL_METHOD(OnDragDropStart), VIRTUAL_METHOD(OnDragDropMove),
                    VIRTUAL_METHOD(OnDragDropRelease), VIRTUAL_METHOD(OnDragDropEnd));
