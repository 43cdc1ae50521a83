/*
 * Opens the component's url on a click while the component is enabled; otherwise the click does
 * nothing.
 */
#include "Scripts/FrontEnd/WebLinkButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ExternalLinks.h"

namespace FrontEnd {

void WebLinkButton::OnClick()
{
    if (get_enabled())
        ExternalLinks::OpenURL(url);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::WebLinkButton, OrvaneEngine::ScriptBehaviour, FIELD(url), METHOD(OnClick));
