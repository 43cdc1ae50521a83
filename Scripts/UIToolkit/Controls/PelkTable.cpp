#include "Scripts/UIToolkit/Controls/PelkTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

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

// The child's widget bounds in its own space, scaled by its local scale.
Bounds CellBounds(OrvaneEngine::Transform* child, bool considerInactive)
{
    Bounds b = PelkMathUtil::RelativeWidgetBounds(child, child, considerInactive, true);
    const Vector3 scale = child->get_localScale();
    b.SetCorners(Vector3::ComponentProduct(b.get_min(), scale), Vector3::ComponentProduct(b.get_max(), scale));
    return b;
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
    if (sorting == Sorting::None)
        return list;
    if (PelkGrid::Comparison standard = PelkGrid::StandardComparison(static_cast<PelkGrid::Sorting>(sorting)))
        PelkGrid::SortList(list, standard);
    else if (customSort != nullptr)
        PelkGrid::SortList(list, customSort);
    else
        CallSortChildren(this, list);
    return list;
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
    TransformList* children = GetChildList();
    if (children->get_Count() > 0)
        LayOut(children);
    if (keepWithinPanel && Object::op_Implicit(panel))
        PelkGrid::KeepInsidePanel(panel, get_transform());
    if (repositioned != nullptr)
        repositioned->Invoke();
}

void PelkTable::LayOut(TransformList* children)
{
    const int32_t n = children->get_Count();
    // Columns beyond the children and the always-empty extra row hold
    // nothing: the storage follows the children.
    const int32_t usedColumns = columns > 0 ? std::min(columns, n) : n;
    const int32_t rows = columns > 0 ? n / columns + 1 : 1;
    std::vector<Bounds> cells(static_cast<size_t>(n)), columnBounds(static_cast<size_t>(usedColumns)),
        rowBounds(static_cast<size_t>(rows));
    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const Bounds b = PelkTableSupport::CellBounds((*children)[i], !hideInactive);
        cells[static_cast<size_t>(i)] = b;
        columnBounds[static_cast<size_t>(x)].Encapsulate(b);
        rowBounds[static_cast<size_t>(y)].Encapsulate(b);
        if (++x >= usedColumns && columns > 0)
        {
            x = 0;
            ++y;
        }
    }
    const Vector2 a = PelkMathUtil::PivotOffset(cellAlignment);
    const float padX = PelkTableSupport::Finite(cellPadding.x), padY = PelkTableSupport::Finite(cellPadding.y);
    float xOff = 0.0f, yOff = 0.0f;
    x = y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const Bounds& b = cells[static_cast<size_t>(i)];
        const Vector3 bs = b.get_size(), be = b.get_extent(), bc = b.get_center();
        const Vector3 cs = columnBounds[static_cast<size_t>(x)].get_size();
        const Vector3 rs = rowBounds[static_cast<size_t>(y)].get_size();
        Transform* child = (*children)[i];
        Vector3 p = child->get_localPosition();
        p.x = xOff + be.x - bc.x - (Mathf::Interpolate(0.0f, bs.x - cs.x, a.x) - padX);
        if (direction == Direction::Up)
            p.y = yOff + be.y - bc.y - (Mathf::Interpolate(0.0f, bs.y - rs.y, a.y) - padY);
        else
            p.y = -yOff - be.y - bc.y + (Mathf::Interpolate(bs.y - rs.y, 0.0f, a.y) - padY);
        child->set_localPosition(p);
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
    const Vector3 size = PelkMathUtil::RelativeWidgetBounds(get_transform()).get_size();
    PelkGrid::ShiftChildren(get_transform(), Mathf::Interpolate(0.0f, size.x, po.x),
                            Mathf::Interpolate(-size.y, 0.0f, po.y));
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
                    METHOD(set_repositionNow), METHOD(GetChildList), VIRTUAL_METHOD(SortChildren),
                    VIRTUAL_METHOD(Start), VIRTUAL_METHOD(Init), VIRTUAL_METHOD(LateUpdate),
                    VIRTUAL_METHOD(Reposition), METHOD(OnValidate));
PELK_NATIVE_BODY(Pelk::PelkTable, SortChildren);
PELK_NATIVE_BODY(Pelk::PelkTable, Init);
PELK_NATIVE_BODY(Pelk::PelkTable, Reposition);
