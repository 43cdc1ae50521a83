#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/Controls/PelkGrid.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

class PelkRect;
class UIPanel;

// Lays the children of its object out in rows and columns whose sizes
// follow the widgets inside each child: a column is as wide as its widest
// cell, a row as tall as its tallest, plus `cellPadding` on every side.
// Each child sits in its cell by `cellAlignment`; the whole table is then
// aligned around its origin by `pivot` (children with a spring have their
// spring's target moved instead). It lays out at Start and afterwards only
// in the LateUpdate after `set_repositionNow(true)`, disabling itself after
// each pass.
//
// Overridable operations, in slot order: SortChildren, Start, Init,
// LateUpdate, Reposition (VIRTUAL_METHOD entries). Cell storage grows with
// the children, never with `columns`, so a huge column count costs
// nothing. Main thread only.
class PelkTable : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using TransformList = PelkGrid::TransformList;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Table";
    // The context-menu entry of Reposition.
    static constexpr const char* kRepositionMenu = "Execute";

    enum class Direction : int32_t { Down = 0, Up = 1 };
    // Any value above Vertical is custom sorting.
    enum class Sorting : int32_t { None = 0, Alphabetic = 1, Horizontal = 2, Vertical = 3, Custom = 4 };

    class OnReposition : public DelegateType<OnReposition> {};

    // ---- Fields, in scene-data order ----
    // Cells per row; 0 or less puts every child in one row.
    int32_t columns = 0;
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    PivotPoint pivot = PivotPoint::TopLeft;
    PivotPoint cellAlignment = PivotPoint::TopLeft;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    OrvaneEngine::Vector2 cellPadding{0.0f, 0.0f};
    OnReposition* repositioned = nullptr;
    // Set from code only (not scene data): the order of custom sorting.
    PelkGrid::Comparison customSort = nullptr;

    // True: a reposition is due in LateUpdate (the component enables itself).
    void set_repositionNow(bool value);
    // The children to lay out, in order.
    TransformList* GetChildList();

    // ---- Overridable ----
    // Custom order without customSort: by name.
    void SortChildren(TransformList* list);
    void Start();
    void Init();
    void LateUpdate();
    void Reposition();
    static void CallSortChildren(PelkTable* table, TransformList* list);
    static void CallInit(PelkTable* table);
    static void CallReposition(PelkTable* table);

    void OnValidate();

protected:
    // Kept by subclasses that replace Reposition.
    UIPanel* panel = nullptr;
    bool initDone = false;
    bool repositionPending = false;

private:
    ORVANE_SCRIPT_ACCESS;

    // The variable-size layout of the listed children.
    void LayOut(TransformList* children);
    // Its body; a nested one (entered again while a layout runs) keeps its
    // working storage to itself.
    void LayOut(TransformList* children, bool nested);
    // Custom sorting without customSort goes through SortChildren.
    void SortChildList(TransformList* list);
    // Whether the order comes from SortChildren (which is handed the list).
    bool SortsInScript() const;
    // GetChildList's children, in a list of the table's own refilled each
    // time when no script is to see it.
    TransformList* ChildListForLayout();
    // Whether the list of children holds every active child (then the
    // cells' walks have met every widget a walk of the table would).
    bool ListsEveryActiveChild() const;

    // A reposition's working storage, kept for the next: the cells' bounds,
    // the columns' and rows', each cell's corner box (two corners a cell).
    Array<OrvaneEngine::Bounds>* cellScratch = nullptr;
    Array<OrvaneEngine::Bounds>* columnScratch = nullptr;
    Array<OrvaneEngine::Bounds>* rowScratch = nullptr;
    Array<OrvaneEngine::Vector3>* cellBoxScratch = nullptr;
    // The children's places when they are written once, after the pivot.
    Array<OrvaneEngine::Vector3>* placeScratch = nullptr;
    // The children laid out, when no script sees the list.
    TransformList* childScratch = nullptr;
    // A layout is running (one entered again works on arrays of its own).
    bool layingOut = false;
    // The rects of one object at a time, for the cells' walks.
    System::Collections::Generic::List<PelkRect*>* rectScratch = nullptr;
};

}  // namespace Pelk
