#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Pelk {

class PelkScrollView;
class UIPanel;

// Recycles a fixed set of equally spaced children (`itemSize` apart) inside
// a horizontal or vertical scroll view: on every clip move of the panel a
// child that left the span of all children on one side moves to the other
// side and is filled again through `itemInitialised` with its real index
// (its position over `itemSize`, rounded halves to even; vertical lists
// count 0, -1, -2 … downwards). `minIndex` = `maxIndex` means no limit;
// otherwise a child whose new index would leave [minIndex, maxIndex] stays,
// and the scroll view keeps its content inside only then. With
// `cullContent`, children outside the visible range (plus one item) are
// deactivated, except one the event camera reports as pressed.
//
// It must sit under a panel whose object carries a scroll view: without
// one, Start logs an error naming the object and disables the component.
// Overridable: OnMove(UIPanel) and UpdateItem(Transform, int)
// (VIRTUAL_METHOD entries). A clip move allocates nothing. Main thread only.
class PelkWrapContent : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using TransformList = System::Collections::Generic::List<Transform*>;

    class OnInitializeItem
        : public DelegateType<OnInitializeItem, OrvaneEngine::GameObject*, int32_t, int32_t> {};

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Wrap Content";
    // The context-menu entries of SortByScrollAxis and SortByName.
    static constexpr const char* kSortByScrollMenu = "Sort Based on Scroll Movement";
    static constexpr const char* kSortByNameMenu = "Sort Alphabetically";
    // Logged, after the object's name, by a Start that finds no panel or no scroll view.
    static constexpr const char* kNoScrollViewError =
        ": the wrap content needs a panel with a scroll view on it above it; the component is disabled";

    // ---- Fields, in scene-data order ----
    int32_t itemSize = 100;
    bool cullContent = true;
    int32_t minIndex = 0;
    // Equal to minIndex: unlimited.
    int32_t maxIndex = 0;
    // (item, wrap index, real index).
    OnInitializeItem* itemInitialised = nullptr;

    void Start();
    // maxIndex raised to minIndex when below it.
    void OnValidate();

    // ---- Overridable ----
    // Runs WrapContent.
    void OnMove(UIPanel* panel);
    // itemInitialised with the item's object, index and real index.
    void UpdateItem(Transform* item, int32_t index);
    static void CallOnMove(PelkWrapContent* wrap, UIPanel* panel);
    static void CallUpdateItem(PelkWrapContent* wrap, Transform* item, int32_t index);

    // Every child (active or not) in order along the scroll axis (x
    // ascending, y descending), then ResetChildPositions.
    void SortByScrollAxis();
    // The same in name order.
    void SortByName();
    // Moves the children that left the span to the other side (see above).
    void WrapContent();
    // Child i at i × itemSize along the axis (downwards when vertical), then UpdateItem.
    void ResetChildPositions();
    // Finds the panel and its scroll view; false without them or when the
    // view moves neither horizontally nor vertically.
    bool CacheScrollView();

private:
    ORVANE_SCRIPT_ACCESS;

    // children (and childObjects) refilled from ownTransform's, sorted, then placed.
    void Collect(int32_t (*compare)(Transform*, Transform*));
    // The child moved by the span when it left it and its new index is
    // allowed; returns its distance from the centre along the axis, from
    // the place it was to move to even when it stayed.
    float WrapChild(Transform* child, int32_t index, float centre, float extents, bool& allInRange);
    void Cull(OrvaneEngine::GameObject* go, float distance, float low, float high);

    Transform* ownTransform = nullptr;
    UIPanel* panel = nullptr;
    PelkScrollView* scrollView = nullptr;
    bool horizontal = false;
    bool firstPass = true;
    TransformList* children = nullptr;
    // The objects of children, at the same places (an object never changes
    // for its transform): the clip move asks for none of them.
    Array<OrvaneEngine::GameObject*>* childObjects = nullptr;
};

}  // namespace Pelk
