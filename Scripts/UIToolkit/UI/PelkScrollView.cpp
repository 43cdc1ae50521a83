#include "Scripts/UIToolkit/UI/PelkScrollView.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace Pelk {

namespace PelkScrollViewSupport {

ScriptClass* ScrollViewClass() { return ScriptClassOf<PelkScrollView*>(); }

constexpr const char* kSlotNames[] = {"get_contentBounds", "get_overflowsHorizontally", "get_overflowsVertically",
                                      "get_needsMove",     "RefreshBars",               "SetScrollPosition",
                                      "MoveLocal"};
enum Slot : int { kContentBounds, kOverflowsHorizontally, kOverflowsVertically, kNeedsMove, kRefreshBars,
                  kSetScrollPosition, kMoveLocal };

constinit PelkVirtualSlots s_ScrollViewSlots(&ScrollViewClass, kSlotNames, 7);

}  // namespace PelkScrollViewSupport

using PelkScrollViewSupport::s_ScrollViewSlots;

BufferList<PelkScrollView*>* PelkScrollView::activeViews = nullptr;

BufferList<PelkScrollView*>* PelkScrollView::GetActiveViews()
{
    if (activeViews == nullptr)
        activeViews = BufferList<PelkScrollView*>::New();
    return activeViews;
}

PelkScrollView::Bounds PelkScrollView::get_contentBounds() { return contentBounds; }
bool PelkScrollView::get_movesHorizontally() { return false; }
bool PelkScrollView::get_movesVertically() { return false; }
bool PelkScrollView::get_overflowsHorizontally() { return false; }
bool PelkScrollView::get_overflowsVertically() { return false; }
bool PelkScrollView::get_needsMove() { return true; }
void PelkScrollView::set_momentum(Vector3 value) { momentum = value; shouldMove = true; }
void PelkScrollView::HandlePress(bool) {}
void PelkScrollView::HandleDrag() {}
void PelkScrollView::HandleWheel(float) {}
void PelkScrollView::MoveLocal(Vector3) {}
void PelkScrollView::MoveWorld(Vector3) {}
void PelkScrollView::SetScrollPosition(float, float, bool) {}
void PelkScrollView::ResetToContentPivot() {}
void PelkScrollView::ApplyBarValues() {}
void PelkScrollView::OnBarChanged() {}
bool PelkScrollView::ClampToBounds(bool instant) { return ClampToBounds(instant, true, true); }
bool PelkScrollView::ClampToBounds(bool, bool, bool) { return false; }
void PelkScrollView::StopSpring() {}
void PelkScrollView::RefreshBars(bool) {}
void PelkScrollView::RefreshBar(PelkProgressBar*, float, float, float, float, bool) {}
void PelkScrollView::Awake() {}
void PelkScrollView::OnEnable() {}
void PelkScrollView::Start() {}
void PelkScrollView::OnDisable() {}
void PelkScrollView::LateUpdate() {}
void PelkScrollView::AttachBars() {}
void PelkScrollView::FadeBars(float) {}
PelkScrollView::Vector3 PelkScrollView::KeepPermittedAxes(Vector3 local) { return local; }
OrvaneEngine::ScriptBehaviour* PelkScrollView::LiveCentreOnChild() { return nullptr; }
void PelkScrollView::Fire(Notification* notification)
{
    if (notification != nullptr)
        notification->Invoke();
}

PelkScrollView::Bounds PelkScrollView::CallContentBounds(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<Bounds>(view, PelkScrollViewSupport::kContentBounds);
}
bool PelkScrollView::CallOverflowsHorizontally(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<bool>(view, PelkScrollViewSupport::kOverflowsHorizontally);
}
bool PelkScrollView::CallOverflowsVertically(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<bool>(view, PelkScrollViewSupport::kOverflowsVertically);
}
bool PelkScrollView::CallNeedsMove(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<bool>(view, PelkScrollViewSupport::kNeedsMove);
}
void PelkScrollView::CallRefreshBars(PelkScrollView* view, bool recalculate)
{
    s_ScrollViewSlots.CallTyped<void>(view, PelkScrollViewSupport::kRefreshBars, recalculate);
}
void PelkScrollView::CallSetScrollPosition(PelkScrollView* view, float x, float y, bool updateBars)
{
    s_ScrollViewSlots.CallTyped<void>(view, PelkScrollViewSupport::kSetScrollPosition, x, y, updateBars);
}
void PelkScrollView::CallMoveLocal(PelkScrollView* view, Vector3 offset)
{
    s_ScrollViewSlots.CallTyped<void>(view, PelkScrollViewSupport::kMoveLocal, offset);
}

}  // namespace Pelk

// RefreshBars and ClampToBounds have two forms each; the script side sees
// both, the virtual one first so that slot lookups by name find it.
#define PELK_SCROLL_VIEW_METHOD(name, sig, isVirtual) \
    ::ScriptReflection::MakeMethod<static_cast<::ScriptReflection::MemberFunction<T, sig>>(&T::name)>(#name, isVirtual)

ORVANE_SCRIPT_ENUM(Pelk::PelkScrollView::Movement);
ORVANE_SCRIPT_ENUM(Pelk::PelkScrollView::DragEffect);
ORVANE_SCRIPT_ENUM(Pelk::PelkScrollView::BarVisibility);
ORVANE_SCRIPT_CLASS(Pelk::PelkScrollView::Notification, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(
    Pelk::PelkScrollView, OrvaneEngine::ScriptBehaviour,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkScrollView::kComponentMenu), FIELD(movement),
    FIELD(dragEffect), FIELD(keepContentInside), FIELD(dragOnlyIfOverflowing), FIELD(smoothStart), FIELD(rubberBand),
    FIELD(wheelFactor), FIELD(momentumAmount), FIELD(horizontalBar), FIELD(verticalBar), FIELD(barVisibility),
    FIELD(customAxes), FIELD(contentPivot), FIELD(dragStarted), FIELD(dragEnded), FIELD(momentumMoved),
    FIELD(stoppedMoving), FIELD(legacyAxes), FIELD(legacyResetOffset),
    FIELD(ownTransform, System::NonSerializedAttribute), FIELD(panel, System::NonSerializedAttribute),
    FIELD(dragPlane, System::NonSerializedAttribute), FIELD(lastWorldPosition, System::NonSerializedAttribute),
    FIELD(pressed, System::NonSerializedAttribute), FIELD(momentum, System::NonSerializedAttribute),
    FIELD(pendingWheel, System::NonSerializedAttribute), FIELD(contentBounds, System::NonSerializedAttribute),
    FIELD(boundsValid, System::NonSerializedAttribute), FIELD(shouldMove, System::NonSerializedAttribute),
    FIELD(ignoreBarCallbacks, System::NonSerializedAttribute), FIELD(dragTouchId, System::NonSerializedAttribute),
    FIELD(dragStartOffset, System::NonSerializedAttribute), FIELD(dragHasStarted, System::NonSerializedAttribute),
    FIELD(started, System::NonSerializedAttribute), FIELD(centreOnChild, System::NonSerializedAttribute),
    STATIC_FIELD(activeViews), METHOD(get_panel), METHOD(get_isDragging), VIRTUAL_METHOD(get_contentBounds),
    METHOD(get_movesHorizontally), METHOD(get_movesVertically), VIRTUAL_METHOD(get_overflowsHorizontally),
    VIRTUAL_METHOD(get_overflowsVertically), VIRTUAL_METHOD(get_needsMove), METHOD(get_momentum),
    METHOD(set_momentum), METHOD(HandlePress), METHOD(HandleDrag), METHOD(HandleWheel), VIRTUAL_METHOD(MoveLocal),
    METHOD(MoveWorld), VIRTUAL_METHOD(SetScrollPosition), METHOD(ResetToContentPivot), METHOD(ApplyBarValues),
    METHOD(OnBarChanged), METHOD(InvalidateBounds), PELK_SCROLL_VIEW_METHOD(ClampToBounds, bool(bool, bool, bool), false),
    PELK_SCROLL_VIEW_METHOD(ClampToBounds, bool(bool), false), METHOD(StopSpring),
    PELK_SCROLL_VIEW_METHOD(RefreshBars, void(bool), true), PELK_SCROLL_VIEW_METHOD(RefreshBars, void(), false),
    METHOD(RefreshBar), METHOD(Awake), METHOD(OnEnable), METHOD(Start), METHOD(OnDisable), METHOD(LateUpdate));
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_contentBounds);
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_overflowsHorizontally);
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_overflowsVertically);
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_needsMove);
PELK_NATIVE_BODY(Pelk::PelkScrollView, SetScrollPosition);
PELK_NATIVE_BODY(Pelk::PelkScrollView, MoveLocal);
static const ::Pelk::PelkNativeBody<static_cast<void (Pelk::PelkScrollView::*)(bool)>(&Pelk::PelkScrollView::RefreshBars)>
    s_PelkScrollViewRefreshBarsBody;
