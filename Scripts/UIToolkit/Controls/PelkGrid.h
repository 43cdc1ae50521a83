#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

class UIPanel;

// Lays the child transforms of its object out in rows or columns of fixed
// cells (`cellWidth` × `cellHeight`), or rounds them to the cell grid
// (CellSnap), optionally sorted, aligned on a pivot of the laid-out block
// and eased by springs (`animateSmoothly`, while playing). It repositions
// once after it starts and on the frame after `set_repositionNow(true)`,
// and keeps itself disabled in between.
//
// The overridable operations, in slot order: Init, Sort, Reposition,
// ResetPosition (VIRTUAL_METHOD entries; the Call* functions dispatch
// them). A cell size that is not finite is read as 0, so no NaN reaches a
// transform. Main thread only.
class PelkGrid : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using TransformList = System::Collections::Generic::List<Transform*>;
    // Below 0: a before b; above 0: a after b.
    using Comparison = int32_t (*)(Transform* a, Transform* b);

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Grid";
    // The spring strength of animated moves.
    static constexpr float kSpringStrength = 15.0f;

    enum class Arrangement : int32_t { Horizontal = 0, Vertical = 1, CellSnap = 2 };
    // Any value above Vertical sorts as Custom.
    enum class Sorting : int32_t { None = 0, Alphabetic = 1, Horizontal = 2, Vertical = 3, Custom = 4 };

    class OnReposition : public DelegateType<OnReposition> {};

    // ---- Fields, in scene-data order ----
    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    PivotPoint pivot = PivotPoint::TopLeft;
    // Cells per row (Horizontal) or column (Vertical); 0 or less: unlimited.
    int32_t maxPerLine = 0;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    bool animateSmoothly = false;
    bool hideInactive = false;
    bool keepWithinPanel = false;
    OnReposition* onReposition = nullptr;
    // Set from code only (not scene data): the order of Custom sorting.
    Comparison onCustomSort = nullptr;
    // Older data's flag: converted (to Alphabetic sorting) by the next Reposition.
    bool sorted = false;

    // True: a reposition is due next frame (the component enables itself).
    void set_repositionNow(bool value);

    // The direct children in child order (inactive ones skipped with
    // hideInactive), sorted unless sorting is None or the arrangement CellSnap.
    TransformList* GetChildList();
    // The ordered list's element, null for an index outside it.
    Transform* GetChild(int32_t index);
    // Place in the ordered list, -1 when absent.
    int32_t GetIndex(Transform* trans);
    // Parents t to the grid and lays the list out; null does nothing.
    void AddChild(Transform* trans);
    void AddChild(Transform* trans, bool sort);
    // Lays out the list without t (which stays a child); false when t is not in it.
    bool RemoveChild(Transform* trans);

    static int32_t SortByName(Transform* a, Transform* b);
    // Local x ascending.
    static int32_t SortHorizontal(Transform* a, Transform* b);
    // Local y descending.
    static int32_t SortVertical(Transform* a, Transform* b);

    // Shared with the table: parent's direct children in child order,
    // without destroyed ones and those not active in the hierarchy when
    // skipInactive is set.
    static TransformList* ListChildren(Transform* parent, bool skipInactive);
    // The same into list, which is emptied first and keeps its storage.
    static void RefillChildren(Transform* parent, bool skipInactive, TransformList* list);
    // SortByName, SortHorizontal or SortVertical for Alphabetic, Horizontal
    // and Vertical; null for None and custom values.
    static Comparison StandardComparison(Sorting order);
    // The list sorted by the comparison (equal
    // elements keep no promised order); a null list or comparison does nothing.
    static void SortList(TransformList* list, Comparison compare);
    // Every child of parent moved by (-fx, -fy): a child with a spring has
    // its spring's target moved instead (the transform stays).
    static void ShiftChildren(Transform* parent, float fx, float fy);
    // t moved inside the panel's clip area at once, then the bars of the
    // scroll view on the panel's object refreshed; no panel does nothing.
    static void KeepInsidePanel(UIPanel* panel, Transform* t);

    // ---- Overridable ----
    void Init();
    // Custom order when no onCustomSort is set: none here.
    void Sort(TransformList*) {}
    void Reposition();
    void ResetPosition(TransformList* list);
    static void CallInit(PelkGrid* grid);
    static void CallSort(PelkGrid* grid, TransformList* list);
    static void CallReposition(PelkGrid* grid);
    static void CallResetPosition(PelkGrid* grid, TransformList* list);

    // Moves the grid inside its panel's clip area at once and refreshes the
    // scroll view of the panel's object.
    void ConstrainWithinPanel();

    // ---- Engine messages ----
    void Start();
    void Update();
    void OnValidate();

private:
    ORVANE_SCRIPT_ACCESS;

    bool repositionPending = false;
    UIPanel* panel = nullptr;
    bool initDone = false;
};

}  // namespace Pelk
