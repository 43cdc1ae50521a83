/*
 * Lets a few children stand for a long list by moving those that fall behind the clip area to its
 * other end. Start finds the panel and scroll view, sorts and places the children, runs one
 * WrapContent pass and then hooks OnMove to the panel, so later passes follow its clip moves. A
 * pass works in the coordinates of this object: it finds the clip corners there, shifts children
 * by the whole span in WrapChild and switches them on or off in Cull. Filling goes through
 * CallUpdateItem, so that an override is reached.
 */
#include "Scripts/UIToolkit/Controls/PelkWrapContent.h"

#include <string>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/UIToolkit/Controls/PelkGrid.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk {

using OrvaneEngine::Mathf;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

namespace PelkWrapContentSupport {

ScriptClass* WrapContentClass() { return ScriptClassOf<PelkWrapContent*>(); }

// The order must match enum Slot below, whose values index this table, and the count passed in
// Slots must match its length.
constexpr const char* kSlotNames[] = {"OnMove", "UpdateItem"};
enum Slot { kOnMove, kUpdateItem };

PelkVirtualSlots& Slots()
{
    static PelkVirtualSlots slots(&WrapContentClass, kSlotNames, 2);
    return slots;
}

float Axis(Vector2 v, bool horizontal) { return horizontal ? v.x : v.y; }

// Exact comparison is enough: a transform that misses by a hair merely takes the general matrix
// path in ClipCornersIn.
bool IsUnturnedAndUnscaled(OrvaneEngine::Transform* t)
{
    const OrvaneEngine::Quaternion q = t->get_localRotation();
    const Vector3 s = t->get_localScale();
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f && s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

// The panel's bottom-left and top-right corners in the coordinates of space
// (whose local position is spacePlace). A clipping panel's come from its
// clip rectangle: moved by spacePlace when space sits right under the panel
// unturned and unscaled, else through one matrix (space's world-to-local
// times the panel's local-to-world). Any other panel's come through the world.
void ClipCornersIn(UIPanel* panel, OrvaneEngine::Transform* space, Vector3 spacePlace, Vector3& low, Vector3& high)
{
    if (panel->get_clipMode() != ClipMode::None)
    {
        Array<Vector3>& local = *panel->GetLocalCorners();
        OrvaneEngine::Transform* panelTransform = panel->GetTransformCached();
        if (space->get_parent() == panelTransform && IsUnturnedAndUnscaled(space))
        {
            // With no rotation or scale, going into space's coordinates is a plain subtraction: a
            // corner at x = -200 with space at x = 50 becomes -250.
            low = local[0] - spacePlace;
            high = local[2] - spacePlace;
            return;
        }
        const Matrix4x4 m = space->get_worldToLocalMatrix() * panelTransform->get_localToWorldMatrix();
        low = m.MultiplyPointAffine(local[0]);
        high = m.MultiplyPointAffine(local[2]);
        return;
    }
    Array<Vector3>& corners = *panel->GetWorldCorners();
    low = space->InverseTransformPoint(corners[0]);
    high = space->InverseTransformPoint(corners[2]);
}

}  // namespace PelkWrapContentSupport

// Order matters from the sort onwards. SortByScrollAxis sets horizontal and fills children, which
// WrapContent reads, and firstPass may drop only after that pass, since it makes children already
// in range get filled too.
void PelkWrapContent::Start()
{
    ownTransform = get_transform();
    panel = PelkTools::FindUpward<UIPanel>(get_gameObject());
    scrollView = Object::op_Implicit(panel) ? panel->get_gameObject()->GetComponent<PelkScrollView>() : nullptr;
    if (!Object::op_Implicit(scrollView))
    {
        const std::string text = ScriptString::ToUtf8(get_gameObject()->get_name()) + kNoScrollViewError;
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
        set_enabled(false);
        return;
    }
    SortByScrollAxis();
    WrapContent();
    // Looked up on the object's own class, so a derived class's OnMove is the one bound.
    ScriptMethod* onMove = GetClass()->FindMethod("OnMove", 1, kSearchInstanceOnly);
    // This assignment replaces whatever handler the panel held, so a panel drives one wrap content
    // at a time.
    panel->onClipShifted = UIPanel::ClipMovedHandler::New(this, onMove);
    firstPass = false;
}

// A raised maximum equals the minimum, which WrapChild reads as no limit: 5 and 2 become 5 and 5.
void PelkWrapContent::OnValidate()
{
    if (maxIndex < minIndex)
        maxIndex = minIndex;
}

void PelkWrapContent::OnMove(UIPanel*) { WrapContent(); }

void PelkWrapContent::UpdateItem(Transform* item, int32_t index)
{
    if (itemInitialised == nullptr)
        return;
    // Reads the movement from the scroll view, not the cached horizontal. With itemSize 100, an
    // item at y = -300 in a vertical list gets real index -3. itemSize must not be 0.
    const bool vertical =
        Object::op_Implicit(scrollView) && scrollView->movement == PelkScrollView::Movement::Vertical;
    const Vector3 p = item->get_localPosition();
    const int32_t realIndex = Mathf::RoundAsInt((vertical ? p.y : p.x) / static_cast<float>(itemSize));
    itemInitialised->Invoke(item->get_gameObject(), index, realIndex);
}

// Looks everything up afresh, so the sort methods also work before Start has run. On a false
// return panel and scrollView may already be set, while horizontal keeps its old value.
bool PelkWrapContent::CacheScrollView()
{
    ownTransform = get_transform();
    panel = PelkTools::FindUpward<UIPanel>(get_gameObject());
    scrollView = Object::op_Implicit(panel) ? panel->get_gameObject()->GetComponent<PelkScrollView>() : nullptr;
    if (!Object::op_Implicit(scrollView))
        return false;
    const PelkScrollView::Movement movement = scrollView->movement;
    if (movement != PelkScrollView::Movement::Horizontal && movement != PelkScrollView::Movement::Vertical)
        return false;
    horizontal = movement == PelkScrollView::Movement::Horizontal;
    return true;
}

void PelkWrapContent::SortByScrollAxis()
{
    if (CacheScrollView())
        Collect(horizontal ? &PelkGrid::SortHorizontal : &PelkGrid::SortVertical);
}

void PelkWrapContent::SortByName()
{
    if (CacheScrollView())
        Collect(&PelkGrid::SortByName);
}

void PelkWrapContent::Collect(int32_t (*compare)(Transform*, Transform*))
{
    children = PelkGrid::ListChildren(ownTransform, false);
    PelkGrid::SortList(children, compare);
    const int32_t count = children->get_Count();
    // Built after the sort, so that one index addresses the same child in both lists; WrapContent
    // relies on this when it culls.
    childObjects = Array<OrvaneEngine::GameObject*>::New(static_cast<uintptr_t>(count));
    for (int32_t i = 0; i < count; ++i)
        (*childObjects)[static_cast<uintptr_t>(i)] = (*children)[i]->get_gameObject();
    ResetChildPositions();
}

void PelkWrapContent::ResetChildPositions()
{
    const int32_t count = children == nullptr ? 0 : children->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* t = (*children)[i];
        if (!Object::op_Implicit(t))
            continue;
        // With itemSize 100 the third child lands at x = 200, or at y = -200 in a vertical list. A
        // destroyed child is skipped but its place stays empty, because positions come from the
        // index.
        const float along = static_cast<float>(i) * static_cast<float>(itemSize);
        t->set_localPosition(horizontal ? Vector3(along, 0.0f, 0.0f) : Vector3(0.0f, -along, 0.0f));
        CallUpdateItem(this, t, i);
    }
}

void PelkWrapContent::WrapContent()
{
    if (!Object::op_Implicit(panel) || !Object::op_Implicit(ownTransform))
        return;
    const int32_t count = children == nullptr ? 0 : children->get_Count();
    // Half the span of all children: five of size 100 give 250, so a child may be up to 250 from
    // the centre before it wraps.
    const float extents = static_cast<float>(itemSize) * static_cast<float>(count) * 0.5f;
    const Vector3 ownPlace = ownTransform->get_localPosition();
    Vector3 low, high;
    PelkWrapContentSupport::ClipCornersIn(panel, ownTransform, ownPlace, low, high);
    const float centre = horizontal ? (low.x + high.x) * 0.5f : (low.y + high.y) * 0.5f;
    const float lowEdge = horizontal ? low.x : low.y, highEdge = horizontal ? high.x : high.y;
    // Turns a distance from the centre back into a coordinate that Cull can compare with the clip
    // edges. For a clip rectangle centred on its offset, with that offset at 300 and this object
    // at 0, the centre is 300 and a child at 350 has distance 50; adding 300 gives 350 again.
    const float clipShift =
        PelkWrapContentSupport::Axis(panel->GetClipOffset(), horizontal) - (horizontal ? ownPlace.x : ownPlace.y);
    bool allInRange = true;
    for (int32_t j = 0; j < count; ++j)
    {
        Transform* child = (*children)[j];
        if (!Object::op_Implicit(child))
            continue;
        const float d = WrapChild(child, j, centre, extents, allInRange);
        if (cullContent)
            Cull((*childObjects)[static_cast<uintptr_t>(j)], d + clipShift, lowEdge, highEdge);
    }
    // One child held back by the index limits is enough to make the scroll view keep its content
    // inside; if none was, it may scroll on freely.
    if (Object::op_Implicit(scrollView))
        scrollView->keepContentInside = !allInRange;
}

float PelkWrapContent::WrapChild(Transform* child, int32_t index, float centre, float extents, bool& allInRange)
{
    // Read straight into p (the by-value getter hands the vector through
    // registers, which this loop would store and reload field by field).
    Vector3 p;
    child->INTERNAL_get_localPosition(&p);
    float coordinate = horizontal ? p.x : p.y;
    const float d = coordinate - centre;
    // A child exactly on the edge stays. In-range children are filled only on the first pass and
    // afterwards keep their content, because their real index hasn't changed.
    if (!(d < -extents) && !(d > extents))
    {
        if (firstPass)
            CallUpdateItem(this, child, index);
        return d;
    }
    // Moves by one full span, which keeps the spacing even. With centre 300 and extents 250, a
    // child at 0 has distance -300, goes to 0 + 500 = 500, gets real index 5 at itemSize 100, and
    // 200 is returned.
    coordinate += d < -extents ? extents * 2.0f : -extents * 2.0f;
    const int32_t realIndex = Mathf::RoundAsInt(coordinate / static_cast<float>(itemSize));
    // The limits are tested on the new place before anything is written. Vertical lists count
    // downwards, so ten rows need minIndex -9 and maxIndex 0.
    if (minIndex == maxIndex || (minIndex <= realIndex && realIndex <= maxIndex))
    {
        (horizontal ? p.x : p.y) = coordinate;
        child->set_localPosition(p);
        CallUpdateItem(this, child, index);
    }
    else
    {
        allInRange = false;
    }
    return coordinate - centre;
}

void PelkWrapContent::Cull(OrvaneEngine::GameObject* go, float distance, float low, float high)
{
    // One item of slack on both sides switches a child on before it scrolls into view. With edges
    // 0 and 400 and itemSize 100, a child at -80 is active and one at -120 is not.
    const float margin = static_cast<float>(itemSize);
    const bool visible = distance > low - margin && distance < high + margin;
    // Only a change of state is applied (activation walks the widgets
    // below), and only then does a press matter.
    if (go->get_activeSelf() != visible && !UICamera::IsHeldDown(go))
        PelkTools::SetActiveTree(go, visible, false);
}

void PelkWrapContent::CallOnMove(PelkWrapContent* wrap, UIPanel* panel)
{
    PelkWrapContentSupport::Slots().CallTyped<void>(wrap, PelkWrapContentSupport::kOnMove, panel);
}

// Placement and wrapping both fill items through here, never by calling UpdateItem directly, which
// would bypass an override.
void PelkWrapContent::CallUpdateItem(PelkWrapContent* wrap, Transform* item, int32_t index)
{
    PelkWrapContentSupport::Slots().CallTyped<void>(wrap, PelkWrapContentSupport::kUpdateItem, item, index);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkWrapContent::OnInitializeItem, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkWrapContent, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkWrapContent::kComponentMenu),
                    FIELD(itemSize), FIELD(cullContent), FIELD(minIndex), FIELD(maxIndex), FIELD(itemInitialised),
                    PRIVATE_FIELD(ownTransform), PRIVATE_FIELD(panel), PRIVATE_FIELD(scrollView),
                    PRIVATE_FIELD(horizontal), PRIVATE_FIELD(firstPass), PRIVATE_FIELD(children),
                    PRIVATE_FIELD(childObjects), METHOD(Start),
                    METHOD(OnValidate), VIRTUAL_METHOD(OnMove), VIRTUAL_METHOD(UpdateItem),
                    METHOD(SortByScrollAxis), METHOD(SortByName), METHOD(WrapContent),
                    METHOD(ResetChildPositions), METHOD(CacheScrollView));
// Names the same two methods as kSlotNames and the VIRTUAL_METHOD entries; a new overridable
// method belongs in all three.
PELK_NATIVE_BODY(Pelk::PelkWrapContent, OnMove);
PELK_NATIVE_BODY(Pelk::PelkWrapContent, UpdateItem);
