/*
 * Gathers a transform's direct children into a list, orders it, gives each child a cell position
 * and finally shifts the children so that the chosen pivot of the block lands on the origin. The
 * overridable steps go through the Call* functions and one slot table, so a layout started by
 * Start, Update, AddChild or RemoveChild also reaches an override. A layout request only sets a
 * flag and enables the component; Update then does the work and disables it again. The panel
 * constraint depends on Init, which finds the panel.
 */
#include "Scripts/UIToolkit/Controls/PelkGrid.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"

namespace Pelk {

using OrvaneEngine::Mathf;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

namespace PelkGridSupport {

ScriptClass* GridClass() { return ScriptClassOf<PelkGrid*>(); }

// The names must stand in the order of the Slot values, because a Call* function picks its
// operation by index: kReposition is 2 and entry 2 is "Reposition".
constexpr const char* kSlotNames[] = {"Init", "Sort", "Reposition", "ResetPosition"};
enum Slot { kInit, kSort, kReposition, kResetPosition };

PelkVirtualSlots& Slots()
{
    static PelkVirtualSlots slots(&GridClass, kSlotNames, 4);
    return slots;
}

// A cell pitch that is not finite counts as 0: no NaN reaches a transform.
float Pitch(float size) { return std::isfinite(size) ? size : 0.0f; }

// v rounded to the nearest multiple of cell (halves to even); unchanged
// for a cell of 0 or less.
float SnapToCell(float v, float cell)
{
    // The negated test also catches a NaN cell, so the division below has a divisor above 0.
    if (!(cell > 0.0f))
        return v;
    // With a cell of 200, v = 290 gives 1.45, rounds to 1 and lands on 200; v = 310 gives 1.55,
    // rounds to 2 and lands on 400.
    return static_cast<float>(Mathf::RoundAsInt(v / cell)) * cell;
}

// A NaN on either side fails both tests and counts as equal (0).
int32_t CompareFloats(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace PelkGridSupport

void PelkGrid::set_repositionNow(bool value)
{
    // False does not withdraw an earlier request.
    if (!value)
        return;
    repositionPending = true;
    set_enabled(true);
}

// Each call builds a new list, so a caller may edit the result, as RemoveChild does, without
// changing the hierarchy.
PelkGrid::TransformList* PelkGrid::GetChildList()
{
    TransformList* list = ListChildren(get_transform(), hideInactive);
    // CellSnap derives a child's position from where the child already is, not from its place in
    // the list, so sorting would change nothing.
    if (sorting == Sorting::None || arrangement == Arrangement::CellSnap)
        return list;
    // A standard sorting wins even when onCustomSort is set. For the remaining values the function
    // pointer comes first, and the Sort slot is asked only when there is none.
    if (Comparison standard = StandardComparison(sorting))
        SortList(list, standard);
    else if (onCustomSort != nullptr)
        SortList(list, onCustomSort);
    else
        CallSort(this, list);
    return list;
}

PelkGrid::TransformList* PelkGrid::ListChildren(Transform* parent, bool skipInactive)
{
    auto* list = NewScriptObject<TransformList>();
    RefillChildren(parent, skipInactive, list);
    return list;
}

void PelkGrid::RefillChildren(Transform* parent, bool skipInactive, TransformList* list)
{
    const int32_t count = parent->get_childCount();
    // Room for every child at once: filling it never regrows the storage.
    if (count > 0 && (list->_items == nullptr || list->_items->Count() < count))
        list->_items = Array<Transform*>::New(count);
    // Drops the references to the former children. This stays in range after the storage was
    // replaced too: the old size was at most the old capacity, which was below count.
    for (int32_t i = 0; i < list->_size; ++i)
        (*list)[i] = nullptr;
    list->_size = 0;
    // Tells enumerators already running over the list that it has changed.
    ++list->_version;
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = parent->GetChild(i);
        if (!Object::op_Implicit(child))
            continue;
        if (!skipInactive || PelkTools::GetActive(child->get_gameObject()))
            list->Add(child);
    }
}

PelkGrid::Comparison PelkGrid::StandardComparison(Sorting order)
{
    switch (order)
    {
    case Sorting::Alphabetic: return &SortByName;
    case Sorting::Horizontal: return &SortHorizontal;
    case Sorting::Vertical: return &SortVertical;
    default: return nullptr;
    }
}

PelkGrid::Transform* PelkGrid::GetChild(int32_t index)
{
    // The children are gathered and sorted anew for this one lookup, so the index refers to the
    // order at this moment, not to that of an earlier list.
    TransformList* list = GetChildList();
    return index >= 0 && index < list->get_Count() ? (*list)[index] : nullptr;
}

int32_t PelkGrid::GetIndex(Transform* trans)
{
    TransformList* list = GetChildList();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if ((*list)[i] == trans)
            return i;
    // A child that is inactive while hideInactive is set also ends here, since the list leaves it
    // out.
    return -1;
}

void PelkGrid::AddChild(Transform* trans) { AddChild(trans, true); }

void PelkGrid::AddChild(Transform* trans, bool)
{
    if (!Object::op_Implicit(trans))
        return;
    // Parenting comes before the list is gathered, so the new child is in it and gets a cell. Only
    // the positions are laid out here: the panel constraint and the onReposition callback belong
    // to Reposition.
    trans->set_parent(get_transform());
    CallResetPosition(this, GetChildList());
}

bool PelkGrid::RemoveChild(Transform* trans)
{
    TransformList* list = GetChildList();
    const int32_t count = list->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        if ((*list)[i] != trans)
            continue;
        // Closes the gap by moving the later entries down: without index 1, [a, b, c] becomes [a,
        // c, c], and the smaller size then hides the last entry.
        for (int32_t j = i + 1; j < count; ++j)
            (*list)[j - 1] = (*list)[j];
        --list->_size;
        ++list->_version;
        CallResetPosition(this, list);
        return true;
    }
    return false;
}

int32_t PelkGrid::SortByName(Transform* a, Transform* b)
{
    return PelkTools::CompareNames(a->get_gameObject()->get_name(), b->get_gameObject()->get_name());
}

int32_t PelkGrid::SortHorizontal(Transform* a, Transform* b)
{
    return PelkGridSupport::CompareFloats(a->get_localPosition().x, b->get_localPosition().x);
}

int32_t PelkGrid::SortVertical(Transform* a, Transform* b)
{
    // The arguments are swapped to put the higher child first: for y = 0 and y = -200 the
    // comparison sees (-200, 0) and returns -1. This matches the layout, which places later rows
    // at smaller y.
    return PelkGridSupport::CompareFloats(b->get_localPosition().y, a->get_localPosition().y);
}

void PelkGrid::SortList(TransformList* list, Comparison compare)
{
    // The size check has to come before _items is read, because a list filled from a childless
    // parent may have no storage array.
    if (list == nullptr || compare == nullptr || list->get_Count() < 2)
        return;
    Transform** first = list->_items->Elements();
    // The merging sort stays inside the range even for an inconsistent
    // comparison (NaN positions, a careless custom order).
    std::stable_sort(first, first + list->get_Count(), [compare](Transform* a, Transform* b) { return compare(a, b) < 0; });
    ++list->_version;
}

void PelkGrid::ShiftChildren(Transform* parent, float fx, float fy)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = parent->GetChild(i);
        PelkSpringPosition* spring = child->GetComponent<PelkSpringPosition>();
        if (Object::op_Implicit(spring))
        {
            // ResetPosition may just have started this spring, and a moved transform would still
            // be drawn to the unshifted target. The target therefore takes the shift.
            spring->target.x -= fx;
            spring->target.y -= fy;
            continue;
        }
        Vector3 p = child->get_localPosition();
        p.x -= fx;
        p.y -= fy;
        child->set_localPosition(p);
    }
}

void PelkGrid::Init()
{
    // An override that does not run this body leaves initDone false, so Start and later Reposition
    // calls would dispatch Init again.
    initDone = true;
    panel = PelkTools::FindUpward<UIPanel>(get_gameObject());
}

void PelkGrid::Reposition()
{
    // Reposition can be called before Start, so Init is made up for here. Outside play or on an
    // inactive object it is not, and panel keeps its present value.
    if (OrvaneEngine::Application::get_isPlaying() && !initDone && PelkTools::GetActive(get_gameObject()))
        CallInit(this);
    if (sorted)
    {
        // Clearing the flag makes the conversion happen once. A sorting already chosen, such as
        // Vertical, is kept; only None becomes Alphabetic.
        sorted = false;
        if (sorting == Sorting::None)
            sorting = Sorting::Alphabetic;
        PelkTools::MarkDirty(this);
    }
    // The list is gathered after the conversion, so the new sorting already applies to this
    // layout.
    CallResetPosition(this, GetChildList());
    if (keepWithinPanel)
        ConstrainWithinPanel();
    // The callback runs last, when the positions or spring targets and the constraint are in
    // place. Nothing of the grid may be touched after it, since a handler can destroy the object.
    if (onReposition != nullptr)
        onReposition->Invoke();
}

void PelkGrid::ResetPosition(TransformList* list)
{
    repositionPending = false;
    const float width = PelkGridSupport::Pitch(cellWidth), height = PelkGridSupport::Pitch(cellHeight);
    const bool spring = animateSmoothly && OrvaneEngine::Application::get_isPlaying();
    // x is the place along the current line and y the number of the line, in either arrangement:
    // Horizontal runs its lines to the right, Vertical runs them downwards. The maxima later give
    // the size of the block.
    int32_t x = 0, y = 0, maxX = 0, maxY = 0;
    const int32_t count = list == nullptr ? 0 : list->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* t = (*list)[i];
        // Starting from the current position keeps the child's own z.
        Vector3 p = t->get_localPosition();
        if (arrangement == Arrangement::CellSnap)
        {
            p.x = PelkGridSupport::SnapToCell(p.x, width);
            p.y = PelkGridSupport::SnapToCell(p.y, height);
        }
        else
        {
            const float along = static_cast<float>(x), across = static_cast<float>(y);
            // With maxPerLine 3 and cells of 200 by 100, the child at index 5 has x = 2 and y = 1.
            // Horizontal puts it at (400, -100), Vertical at (200, -200).
            p.x = arrangement == Arrangement::Horizontal ? along * width : across * width;
            p.y = arrangement == Arrangement::Horizontal ? -across * height : -along * height;
        }
        if (spring)
        {
            PelkSpringPosition* sp = PelkSpringPosition::Begin(t->get_gameObject(), p, kSpringStrength);
            sp->ignoreTimeScale = true;
            sp->refreshScrollView = true;
        }
        else
        {
            t->set_localPosition(p);
        }
        // Taken before x advances, so the maxima hold the last index used: three cells in one row
        // give maxX = 2.
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        if (maxPerLine > 0 && x + 1 >= maxPerLine)
        {
            x = 0;
            ++y;
        }
        else
        {
            ++x;
        }
    }
    // The first cell already lies at the origin, so this pivot needs no shift.
    if (pivot == PivotPoint::TopLeft)
        return;
    const Vector2 po = PelkMathUtil::PivotOffset(pivot);
    // The block is measured between the positions of the first and last cells, not their outer
    // edges: three columns of 200 give 400. In a Vertical arrangement y counts the columns, so the
    // two maxima change places.
    const float lineX = static_cast<float>(arrangement == Arrangement::Horizontal ? maxX : maxY) * width;
    const float lineY = static_cast<float>(arrangement == Arrangement::Horizontal ? maxY : maxX) * height;
    // For an offset of (0.5, 0.5) with lineX = 400 and lineY = 100 the shifts are 200 and -50.
    // ShiftChildren subtracts them, which takes the first cell from (0, 0) to (-200, 50).
    ShiftChildren(get_transform(), Mathf::Interpolate(0.0f, lineX, po.x), Mathf::Interpolate(-lineY, 0.0f, po.y));
}

void PelkGrid::ConstrainWithinPanel() { KeepInsidePanel(panel, get_transform()); }

void PelkGrid::KeepInsidePanel(UIPanel* panel, Transform* t)
{
    // The panel field is null until Init has run, so a constraint asked for earlier leaves the
    // grid where it is.
    if (!Object::op_Implicit(panel))
        return;
    panel->KeepTargetInsideClip(t, true);
    PelkScrollView* view = panel->get_gameObject()->GetComponent<PelkScrollView>();
    if (Object::op_Implicit(view))
        PelkScrollView::CallRefreshBars(view, true);
}

void PelkGrid::Start()
{
    if (!initDone)
        CallInit(this);
    // The first layout jumps into place: ResetPosition reads animateSmoothly, so it is switched
    // off for this call and then put back.
    const bool smooth = animateSmoothly;
    animateSmoothly = false;
    CallReposition(this);
    animateSmoothly = smooth;
    // The reposition callback may have destroyed the object.
    if (Object::op_Implicit(this))
        set_enabled(false);
}

void PelkGrid::Update()
{
    // The update call that follows Start in the same frame finds the grid
    // disabled by it: the layout is done.
    if (!get_enabled())
        return;
    // The pending flag is not consulted: enabling the component by whatever means brings a layout
    // at its next Update.
    CallReposition(this);
    // The reposition callback may have destroyed the object.
    if (Object::op_Implicit(this))
        set_enabled(false);
}

void PelkGrid::OnValidate()
{
    // Outside play an edited field is laid out at once; while playing, the change waits for the
    // next layout.
    if (!OrvaneEngine::Application::get_isPlaying() && PelkTools::GetActive(this))
        CallReposition(this);
}

// Callers use this instead of Init(), which would run this class's body even when a derived class
// overrides it.
void PelkGrid::CallInit(PelkGrid* grid) { PelkGridSupport::Slots().CallTyped<void>(grid, PelkGridSupport::kInit); }

void PelkGrid::CallSort(PelkGrid* grid, TransformList* list)
{
    PelkGridSupport::Slots().CallTyped<void>(grid, PelkGridSupport::kSort, list);
}

void PelkGrid::CallReposition(PelkGrid* grid)
{
    PelkGridSupport::Slots().CallTyped<void>(grid, PelkGridSupport::kReposition);
}

void PelkGrid::CallResetPosition(PelkGrid* grid, TransformList* list)
{
    PelkGridSupport::Slots().CallTyped<void>(grid, PelkGridSupport::kResetPosition, list);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkGrid::Arrangement);
ORVANE_SCRIPT_ENUM(Pelk::PelkGrid::Sorting);
ORVANE_SCRIPT_CLASS(Pelk::PelkGrid::OnReposition, System::MulticastDelegate);
// The FIELD entries follow the header's scene-data order and must keep it. AddChild needs
// METHOD_SIG with a full signature, because its name alone does not say which overload is meant.
ORVANE_SCRIPT_CLASS(Pelk::PelkGrid, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkGrid::kComponentMenu),
                    FIELD(arrangement), FIELD(sorting), FIELD(pivot), FIELD(maxPerLine), FIELD(cellWidth),
                    FIELD(cellHeight), FIELD(animateSmoothly), FIELD(hideInactive), FIELD(keepWithinPanel),
                    FIELD(onReposition), FIELD(sorted), PRIVATE_FIELD(repositionPending), PRIVATE_FIELD(panel),
                    PRIVATE_FIELD(initDone), METHOD(set_repositionNow), METHOD(GetChildList), METHOD(GetChild),
                    METHOD(GetIndex), METHOD_SIG(AddChild, void(OrvaneEngine::Transform*)),
                    METHOD_SIG(AddChild, void(OrvaneEngine::Transform*, bool)), METHOD(RemoveChild),
                    METHOD(SortByName), METHOD(SortHorizontal), METHOD(SortVertical), METHOD(ConstrainWithinPanel),
                    VIRTUAL_METHOD(Init), VIRTUAL_METHOD(Sort), VIRTUAL_METHOD(Reposition),
                    VIRTUAL_METHOD(ResetPosition), METHOD(Start), METHOD(Update), METHOD(OnValidate));
// One entry for each name in kSlotNames; a new overridable operation needs its place in both, and
// among the VIRTUAL_METHOD entries.
PELK_NATIVE_BODY(Pelk::PelkGrid, Init);
PELK_NATIVE_BODY(Pelk::PelkGrid, Sort);
PELK_NATIVE_BODY(Pelk::PelkGrid, Reposition);
PELK_NATIVE_BODY(Pelk::PelkGrid, ResetPosition);
