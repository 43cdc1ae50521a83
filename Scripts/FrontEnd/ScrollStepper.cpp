/*
 * Turns button calls into wheel input on the scroll view found on the same object: Awake looks the
 * view up, and the two scroll methods hand it the same step with opposite signs.
 */
#include "Scripts/FrontEnd/ScrollStepper.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"

namespace FrontEnd {

void ScrollStepper::Awake() { scrollView = GetComponent<Pelk::PelkScrollView>(); }

void ScrollStepper::ScrollForward() { Racing::Required(scrollView)->HandleWheel(step); }

void ScrollStepper::ScrollBack() { Racing::Required(scrollView)->HandleWheel(-step); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ScrollStepper, OrvaneEngine::ScriptBehaviour, FIELD(step), FIELD(scrollView),
                    METHOD(Awake), METHOD(ScrollForward), METHOD(ScrollBack));
