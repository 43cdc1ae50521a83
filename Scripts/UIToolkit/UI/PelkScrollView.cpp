#include "Scripts/UIToolkit/UI/PelkScrollView.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

namespace Pelk {

namespace PelkScrollViewSupport {

ScriptClass* ScrollViewClass() { return ScriptClassOf<PelkScrollView*>(); }

constexpr const char* kSlotNames[] = {"RefreshBars"};

PelkVirtualSlots& Slots()
{
    static PelkVirtualSlots slots(&ScrollViewClass, kSlotNames, 1);
    return slots;
}

}  // namespace PelkScrollViewSupport

// Without bars of its own (they come with the controls) there is nothing
// to update or follow.
void PelkScrollView::RefreshBars(bool) {}

void PelkScrollView::ApplyBarValues() {}

void PelkScrollView::CallRefreshBars(PelkScrollView* view, bool recalculate)
{
    PelkScrollViewSupport::Slots().CallTyped<void>(view, 0, recalculate);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkScrollView, OrvaneEngine::ScriptBehaviour, VIRTUAL_METHOD(RefreshBars),
                    METHOD(ApplyBarValues));
PELK_NATIVE_BODY(Pelk::PelkScrollView, RefreshBars);
