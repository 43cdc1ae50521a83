#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// The scroll view of the toolkit's controls. Panels ask it to bring its
// scroll bars up to date after widgets joined (RefreshBars) and to follow
// its bars when their clip region changed (ApplyBarValues). The bars and
// the dragging come with the controls; this class holds the two operations
// the panels call.
class PelkScrollView : public OrvaneEngine::ScriptBehaviour {
public:
    // Virtual: updates the scroll bars, recomputing the content bounds when
    // recalculate is set.
    void RefreshBars(bool recalculate);
    // Re-derives the scroll position from the bars' values.
    void ApplyBarValues();

    // RefreshBars of the view's class.
    static void CallRefreshBars(PelkScrollView* view, bool recalculate);
};

}  // namespace Pelk
