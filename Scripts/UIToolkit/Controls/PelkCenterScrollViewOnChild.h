#pragma once

#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/PelkSpringPanel.h"

namespace Pelk {

class PelkScrollView;

// Sits on the object whose children are a scroll view's items and, at the
// end of every drag of the view, springs the panel so that the child
// nearest the point where the motion would come to rest sits at the
// panel's centre. With a page threshold, a drag longer than it that starts
// on the centred child pages to the previous or next item of the sorted
// grid on this object instead (wrapping with a wrap content on it).
//
// The scroll view is found once, on this object or its nearest ancestor;
// without one the component warns once and disables itself. Inactive
// children are never chosen and not counted. The panel moves only through
// the spring panel. Main thread only.
class PelkCenterScrollViewOnChild : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using Transform = OrvaneEngine::Transform;
    using Vector3 = OrvaneEngine::Vector3;

    // Called after every centring with the centred object (or null).
    class CenteredCallback : public DelegateType<CenteredCallback, GameObject*> {};

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Center Scroll View on Child";
    static constexpr const char* kNoScrollViewText = " needs a ";
    static constexpr const char* kNoScrollViewEnd = " on a parent object to work";
    static constexpr const char* kNoSortedGridWarning =
        "Paging by a drag needs a grid on this object whose sorting is not None; centring the nearest child";
    // The pick point moves against the momentum by this share of its travel.
    static constexpr float kTravelShare = 0.01f;
    static constexpr float kMomentumDamping = 9.0f;
    static constexpr float kMomentumTime = 2.0f;

    // ---- Fields, in scene-data order ----
    float springStrength = 8.0f;
    // 0 or less: no paging.
    float pageThreshold = 0.0f;
    PelkSpringPanel::FinishedHandler* onSpringFinished = nullptr;
    CenteredCallback* onCentered = nullptr;

    GameObject* get_centeredObject() { return centeredObject; }

    // Picks the child to centre and centres it.
    void Recenter();
    // Centres the target at the panel's centre; null (or no scroll view or
    // panel): centeredObject becomes null. onCentered runs in every case.
    void CenterOn(Transform* target);
    void CenterOn(Transform* target, Vector3 panelCentre);

    // ---- Engine messages ----
    void Start();
    void OnEnable();
    void OnDisable();
    void OnValidate();
    // The scroll view's and its bars' drag-ended handler.
    void OnDragFinished();

private:
    ORVANE_SCRIPT_ACCESS;

    // Finds the scroll view and subscribes to its drags; false (warned,
    // disabled) when there is none.
    bool FindScrollView();
    // The child a page step leads to from the kept child at activeIndex, or
    // the kept child when no page step applies.
    Transform* PageFrom(Transform* kept, int32_t activeIndex);

    PelkScrollView* scrollView = nullptr;
    GameObject* centeredObject = nullptr;
};

}  // namespace Pelk
