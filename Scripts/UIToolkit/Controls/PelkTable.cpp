#include "Scripts/UIToolkit/Controls/PelkTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"

namespace Pelk {

using OrvaneEngine::Bounds;
using OrvaneEngine::Mathf;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

namespace PelkTableSupport {

ScriptClass* TableClass() { return ScriptClassOf<PelkTable*>(); }

constexpr const char* kSlotNames[] = {"SortChildren", "Start", "Init", "LateUpdate", "Reposition"};
enum Slot { kSortChildren, kStart, kInit, kLateUpdate, kReposition };

PelkVirtualSlots& Slots()
{
    static PelkVirtualSlots slots(&TableClass, kSlotNames, 5);
    return slots;
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

constexpr float kFloatMax = 3.4028235e38f;

// Bounds::SetCorners and Bounds::Encapsulate spelt out here, axis by axis
// with the same operations in the same order, for the loops over every cell.
void SetCorners(Bounds& b, Vector3 min, Vector3 max)
{
    const Vector3 extent((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f);
    b.set_extent(extent);
    b.set_center(Vector3(min.x + extent.x, min.y + extent.y, min.z + extent.z));
}

// One axis of Encapsulate: centre c and extent e grown to hold p.
inline void EncapsulateAxis(float& c, float& e, float p)
{
    const float lo = c - e, hi = c + e;
    const float min = lo < p ? lo : p, max = hi > p ? hi : p;
    e = (max - min) * 0.5f;
    c = min + e;
}

void Encapsulate(Bounds& b, Vector3 p)
{
    Vector3 c = b.get_center(), e = b.get_extent();
    EncapsulateAxis(c.x, e.x, p.x);
    EncapsulateAxis(c.y, e.y, p.y);
    EncapsulateAxis(c.z, e.z, p.z);
    b.set_center(c);
    b.set_extent(e);
}

void Encapsulate(Bounds& b, const Bounds& other)
{
    Encapsulate(b, other.get_min());
    Encapsulate(b, other.get_max());
}

Vector3 Min(Vector3 a, Vector3 b) { return Vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)); }
Vector3 Max(Vector3 a, Vector3 b) { return Vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)); }

bool IsUnturned(OrvaneEngine::Transform* t)
{
    OrvaneEngine::Quaternion q;
    t->INTERNAL_get_localRotation(&q);
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

bool HasEnabledWidget(OrvaneEngine::GameObject* go)
{
    PelkWidget* widget = go->GetComponent<PelkWidget>();
    return widget != nullptr && widget->get_enabled();
}

// The listed children written at their places moved back by (fx, fy), as
// PelkGrid::ShiftChildren moves laid-out children: a child with a spring is
// written where it was laid out and its spring's target moved instead.
void WriteShifted(PelkTable::TransformList* children, const Vector3* places, float fx, float fy)
{
    const int32_t n = children->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        OrvaneEngine::Transform* child = (*children)[i];
        Vector3 p = places[i];
        PelkSpringPosition* spring = child->GetComponent<PelkSpringPosition>();
        if (Object::op_Implicit(spring))
        {
            child->set_localPosition(p);
            spring->target.x -= fx;
            spring->target.y -= fy;
            continue;
        }
        p.x -= fx;
        p.y -= fy;
        child->set_localPosition(p);
    }
}

// Room for count elements in the scratch array, grown (never shrunk) when
// short; a fresh array of its own for a layout entered again while one runs
// (a widget's own corners are script code that may reposition the table).
template <class T>
T* Scratch(Array<T>*& array, int32_t count, bool nested)
{
    if (nested)
        return Array<T>::New(static_cast<uintptr_t>(count))->Elements();
    if (array == nullptr || array->Length() < static_cast<uintptr_t>(count))
        array = Array<T>::New(static_cast<uintptr_t>(count));
    return array->Elements();
}

}  // namespace PelkTableSupport

void PelkTable::set_repositionNow(bool value)
{
    if (!value)
        return;
    repositionPending = true;
    set_enabled(true);
}

PelkTable::TransformList* PelkTable::GetChildList()
{
    TransformList* list = PelkGrid::ListChildren(get_transform(), hideInactive);
    SortChildList(list);
    return list;
}

void PelkTable::SortChildList(TransformList* list)
{
    if (sorting == Sorting::None)
        return;
    if (PelkGrid::Comparison standard = PelkGrid::StandardComparison(static_cast<PelkGrid::Sorting>(sorting)))
        PelkGrid::SortList(list, standard);
    else if (customSort != nullptr)
        PelkGrid::SortList(list, customSort);
    else
        CallSortChildren(this, list);
}

void PelkTable::SortChildren(TransformList* list) { PelkGrid::SortList(list, &PelkGrid::SortByName); }

void PelkTable::Start()
{
    CallInit(this);
    CallReposition(this);
    // The reposition callback may have destroyed the object.
    if (Object::op_Implicit(this))
        set_enabled(false);
}

void PelkTable::Init()
{
    initDone = true;
    panel = PelkTools::FindUpward<UIPanel>(get_gameObject());
}

void PelkTable::LateUpdate()
{
    if (repositionPending)
        CallReposition(this);
    // The reposition callback may have destroyed the object.
    if (Object::op_Implicit(this))
        set_enabled(false);
}

void PelkTable::Reposition()
{
    if (OrvaneEngine::Application::get_isPlaying() && !initDone && PelkTools::GetActive(this))
        CallInit(this);
    repositionPending = false;
    TransformList* children = ChildListForLayout();
    if (children->get_Count() > 0)
        LayOut(children);
    if (keepWithinPanel && Object::op_Implicit(panel))
        PelkGrid::KeepInsidePanel(panel, get_transform());
    if (repositioned != nullptr)
        repositioned->Invoke();
}

void PelkTable::LayOut(TransformList* children)
{
    // (A script error out of a widget's own corners leaves the flag set: the
    // layouts after it then work on new arrays, as nested ones do.)
    const bool nested = std::exchange(layingOut, true);
    LayOut(children, nested);
    layingOut = nested;
}

void PelkTable::LayOut(TransformList* children, bool nested)
{
    const int32_t n = children->get_Count();
    // Columns beyond the children and the always-empty extra row hold
    // nothing: the storage follows the children.
    const int32_t usedColumns = columns > 0 ? std::min(columns, n) : n;
    const int32_t rows = columns > 0 ? n / columns + 1 : 1;
    Bounds* cells = PelkTableSupport::Scratch(cellScratch, n, nested);
    Bounds* columnBounds = PelkTableSupport::Scratch(columnScratch, usedColumns, nested);
    Bounds* rowBounds = PelkTableSupport::Scratch(rowScratch, rows, nested);
    // Each cell's corner box (smallest, largest), scaled: moved to the child's
    // new place, it is the child's part of the table's box.
    Vector3* cellBoxes = PelkTableSupport::Scratch(cellBoxScratch, 2 * n, nested);
    if (rectScratch == nullptr)
        rectScratch = NewScriptObject<PelkMathUtil::RectList>();
    std::fill(columnBounds, columnBounds + usedColumns, Bounds());
    std::fill(rowBounds, rowBounds + rows, Bounds());
    // The cells give the table's box for its pivot when a walk of the table
    // would meet the same widgets: every active child listed, no enabled
    // widget on the table's own object, no child cut by a panel of its own,
    // and every child unrotated. Otherwise the table is walked afterwards.
    bool cellsGiveBox = pivot != PivotPoint::TopLeft && ListsEveryActiveChild() &&
                        !PelkTableSupport::HasEnabledWidget(get_gameObject());
    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* child = (*children)[i];
        const PelkMathUtil::ChildBounds found = PelkMathUtil::ChildWidgetBounds(child, !hideInactive, rectScratch);
        Vector3 scale;
        child->INTERNAL_get_localScale(&scale);
        Bounds b = found.bounds;
        PelkTableSupport::SetCorners(b, Vector3::ComponentProduct(b.get_min(), scale),
                                     Vector3::ComponentProduct(b.get_max(), scale));
        cells[i] = b;
        if (cellsGiveBox)
        {
            cellsGiveBox = found.sameFromParent && PelkTableSupport::IsUnturned(child);
            const Vector3 a = Vector3::ComponentProduct(found.min, scale);
            const Vector3 c = Vector3::ComponentProduct(found.max, scale);
            cellBoxes[2 * i] = found.found ? PelkTableSupport::Min(a, c) : Vector3(1.0f, 1.0f, 1.0f);
            cellBoxes[2 * i + 1] = found.found ? PelkTableSupport::Max(a, c) : Vector3(-1.0f, -1.0f, -1.0f);
        }
        PelkTableSupport::Encapsulate(columnBounds[x], b);
        PelkTableSupport::Encapsulate(rowBounds[y], b);
        if (++x >= usedColumns && columns > 0)
        {
            x = 0;
            ++y;
        }
    }
    // With the box from the cells and every child listed, each child's
    // place is written once, already moved for the pivot; otherwise it is
    // written now and the children are shifted afterwards.
    const bool writeOnce = cellsGiveBox && n == get_transform()->get_childCount();
    Vector3* places = writeOnce ? PelkTableSupport::Scratch(placeScratch, n, nested) : nullptr;
    const Vector2 a = PelkMathUtil::PivotOffset(cellAlignment);
    const float padX = PelkTableSupport::Finite(cellPadding.x), padY = PelkTableSupport::Finite(cellPadding.y);
    Vector3 boxMin(PelkTableSupport::kFloatMax, PelkTableSupport::kFloatMax, PelkTableSupport::kFloatMax);
    Vector3 boxMax = boxMin * -1.0f;
    bool boxFound = false;
    float xOff = 0.0f, yOff = 0.0f;
    x = y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const Bounds& b = cells[i];
        const Vector3 bs = b.get_size(), be = b.get_extent(), bc = b.get_center();
        const Vector3 cs = columnBounds[x].get_size();
        const Vector3 rs = rowBounds[y].get_size();
        Transform* child = (*children)[i];
        Vector3 p;
        child->INTERNAL_get_localPosition(&p);
        p.x = xOff + be.x - bc.x - (Mathf::Interpolate(0.0f, bs.x - cs.x, a.x) - padX);
        if (direction == Direction::Up)
            p.y = yOff + be.y - bc.y - (Mathf::Interpolate(0.0f, bs.y - rs.y, a.y) - padY);
        else
            p.y = -yOff - be.y - bc.y + (Mathf::Interpolate(bs.y - rs.y, 0.0f, a.y) - padY);
        if (writeOnce)
            places[i] = p;
        else
            child->set_localPosition(p);
        // A cell without widgets has its smallest corner above its largest.
        if (cellsGiveBox && cellBoxes[2 * i].x <= cellBoxes[2 * i + 1].x)
        {
            boxMin = PelkTableSupport::Min(boxMin, cellBoxes[2 * i] + p);
            boxMax = PelkTableSupport::Max(boxMax, cellBoxes[2 * i + 1] + p);
            boxFound = true;
        }
        xOff += cs.x + 2.0f * padX;
        if (++x >= usedColumns && columns > 0)
        {
            yOff += rs.y + 2.0f * padY;
            xOff = 0.0f;
            x = 0;
            ++y;
        }
    }
    if (pivot == PivotPoint::TopLeft)
        return;
    const Vector2 po = PelkMathUtil::PivotOffset(pivot);
    Vector3 size;
    if (!cellsGiveBox)
        size = PelkMathUtil::RelativeWidgetBounds(get_transform()).get_size();
    else if (boxFound)
    {
        // As the walk's bounds give it: half the span, doubled.
        const Vector3 extent = (boxMax - boxMin) * 0.5f;
        size = extent + extent;
    }
    const float fx = Mathf::Interpolate(0.0f, size.x, po.x), fy = Mathf::Interpolate(-size.y, 0.0f, po.y);
    if (writeOnce)
        PelkTableSupport::WriteShifted(children, places, fx, fy);
    else
        PelkGrid::ShiftChildren(get_transform(), fx, fy);
}

PelkTable::TransformList* PelkTable::ChildListForLayout()
{
    // A list SortChildren is handed, or wanted while a layout reads the kept
    // one (a widget's own corners may reposition the table), is a new one.
    if (SortsInScript() || layingOut)
        return GetChildList();
    if (childScratch == nullptr)
        childScratch = NewScriptObject<TransformList>();
    PelkGrid::RefillChildren(get_transform(), hideInactive, childScratch);
    SortChildList(childScratch);
    return childScratch;
}

bool PelkTable::SortsInScript() const
{
    return sorting != Sorting::None && customSort == nullptr &&
           PelkGrid::StandardComparison(static_cast<PelkGrid::Sorting>(sorting)) == nullptr;
}

bool PelkTable::ListsEveryActiveChild() const
{
    // The list leaves out only the inactive children, and only a sort
    // through SortChildren may change it otherwise.
    return hideInactive && !SortsInScript();
}

void PelkTable::OnValidate()
{
    if (!OrvaneEngine::Application::get_isPlaying() && PelkTools::GetActive(this))
        CallReposition(this);
}

void PelkTable::CallSortChildren(PelkTable* table, TransformList* list)
{
    PelkTableSupport::Slots().CallTyped<void>(table, PelkTableSupport::kSortChildren, list);
}

void PelkTable::CallInit(PelkTable* table) { PelkTableSupport::Slots().CallTyped<void>(table, PelkTableSupport::kInit); }

void PelkTable::CallReposition(PelkTable* table)
{
    PelkTableSupport::Slots().CallTyped<void>(table, PelkTableSupport::kReposition);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkTable::Direction);
ORVANE_SCRIPT_ENUM(Pelk::PelkTable::Sorting);
ORVANE_SCRIPT_CLASS(Pelk::PelkTable::OnReposition, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkTable, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkTable::kComponentMenu),
                    FIELD(columns), FIELD(direction), FIELD(sorting), FIELD(pivot), FIELD(cellAlignment),
                    FIELD(hideInactive), FIELD(keepWithinPanel), FIELD(cellPadding), FIELD(repositioned),
                    PRIVATE_FIELD(panel), PRIVATE_FIELD(initDone), PRIVATE_FIELD(repositionPending),
                    PRIVATE_FIELD(cellScratch), PRIVATE_FIELD(columnScratch), PRIVATE_FIELD(rowScratch),
                    PRIVATE_FIELD(cellBoxScratch), PRIVATE_FIELD(rectScratch),
                    PRIVATE_FIELD(placeScratch), PRIVATE_FIELD(childScratch),
                    METHOD(set_repositionNow), METHOD(GetChildList), VIRTUAL_METHOD(SortChildren),
                    VIRTUAL_METHOD(Start), VIRTUAL_METHOD(Init), VIRTUAL_METHOD(LateUpdate),
                    VIRTUAL_METHOD(Reposition), METHOD(OnValidate));
PELK_NATIVE_BODY(Pelk::PelkTable, SortChildren);
PELK_NATIVE_BODY(Pelk::PelkTable, Init);
PELK_NATIVE_BODY(Pelk::PelkTable, Reposition);
