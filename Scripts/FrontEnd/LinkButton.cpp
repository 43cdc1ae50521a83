/*
 * OnClick tests the enabled state itself, then passes url on as it stands, null included.
 */
#include "Scripts/FrontEnd/LinkButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ExternalLinks.h"

namespace FrontEnd {

void LinkButton::OnClick()
{
    if (get_enabled())
        ExternalLinks::OpenURL(url);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LinkButton, OrvaneEngine::ScriptBehaviour, FIELD(url), METHOD(OnClick));
