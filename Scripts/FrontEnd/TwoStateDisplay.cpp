/*
 * Resets its object to full alpha and activates it, then gives the two display objects opposite
 * active states.
 */
#include "Scripts/FrontEnd/TwoStateDisplay.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/FrontEnd/MaterialFader.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void TwoStateDisplay::Show(bool showFirst)
{
    // Set before activation, so the object does not become active with an alpha left by an earlier
    // fade.
    Racing::Required(GetComponent<MaterialFader>())->SetAlpha(1.0f);
    get_gameObject()->SetActive(true);
    Racing::Required(first)->SetActive(showFirst);
    Racing::Required(second)->SetActive(!showFirst);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TwoStateDisplay, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<FrontEnd::MaterialFader*>()),
                    FIELD(first), FIELD(second), METHOD(Show));
