#pragma once

#include <cstdint>
#include <string>

#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"

namespace OrvaneEngine {
class Component;
class RectTransform;
}  // namespace OrvaneEngine

namespace System::Collections::Generic {
template <class E>
class List;
}  // namespace System::Collections::Generic

namespace OrvaneEngine::CanvasUI {

// Recomputes layout only where something changed. A component that affects
// layout calls RequestLayout with its rect: the request climbs to the
// topmost rect of the unbroken chain of parents carrying an enabled child
// arranger (a layout group) and queues one request for that root with the
// canvas rebuild registry. At the registry's layout stage the request runs
// the two passes over the root's subtree: sizes measured bottom-up
// (children first), then arranged top-down (self sizers before the other
// arrangers of a rect), width first, height second.
//
// Requests are equal when their roots are the same engine object; the
// registry queues a root once until it ran. The request objects are kept
// and reused, so after warm-up requesting a layout allocates nothing. Main
// thread only.
class LayoutRebuildRequest : public ICanvasRebuildable {
public:
    using ComponentList = System::Collections::Generic::List<Component*>;

    // Nothing for a null or destroyed rect, nor for a rect that has neither
    // an arranger itself nor a parent with an enabled child arranger.
    static void RequestLayout(RectTransform* rect);

    // The two passes, at the layout stage only.
    void RunStage(CanvasRebuildStage executing);

    RectTransform* ownerTransform() const { return m_Root; }
    // The root is null or destroyed.
    bool IsGone() const;

    bool Equals(const LayoutRebuildRequest& other) const;
    // The root's hash, taken when the request was made for it.
    int32_t GetHashCode() const { return m_RootHash; }
    std::string ToString() const;

    // Fills the list with the rect's components whose class has the flag
    // (LayoutOperations::ClassInfo), in component order. The classes'
    // answers are kept, so no class is asked twice.
    using ClassFlag = bool LayoutOperations::ClassInfo::*;
    static void CollectComponents(RectTransform* rect, ClassFlag flag, ComponentList* components);
    // Removes the behaviours that are disabled or not active and enabled;
    // other components stay.
    static void DropInactiveComponents(ComponentList* components);
    // A behaviour that is disabled or not active and enabled.
    static bool IsInactiveBehaviour(Component* component);

    // A layout action on a component, with its class's answers.
    using ComponentAction = void (*)(Component* component, const LayoutOperations::ClassInfo& info);

    LayoutRebuildRequest(const LayoutRebuildRequest&) = delete;
    LayoutRebuildRequest& operator=(const LayoutRebuildRequest&) = delete;

private:
    explicit LayoutRebuildRequest(RectTransform* root);
    ~LayoutRebuildRequest() = default;
    void SetRoot(RectTransform* root);

    static void InstallDrivenPropertiesHook();
    static bool HasActiveChildArranger(RectTransform* parent);
    static bool HasActiveLayoutArranger(RectTransform* root);
    static void QueueLayoutRoot(RectTransform* controller);

    static void MeasurePass(RectTransform* rect, ComponentAction action);
    static void ArrangePass(RectTransform* rect, ComponentAction action);

    static void RebuildRequest(ICanvasRebuildable* self, CanvasRebuildStage stage);
    static Transform* RequestTransform(ICanvasRebuildable* self);
    static bool RequestGone(ICanvasRebuildable* self);
    static const Operations kRequestOperations;

    RectTransform* m_Root = nullptr;
    int32_t m_RootHash = 0;
    // Keeps the root's script object while queued.
    uint32_t m_RootHandle = 0;
};

}  // namespace OrvaneEngine::CanvasUI
