/*
 * Picks one of three links by the build's store number on a click and hands it to ExternalLinks.
 * The constructor fills in default links.
 */
#include "Scripts/FrontEnd/StoreLinkButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ExternalLinks.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/StorePlatform.h"

namespace FrontEnd {

StoreLinkButton::StoreLinkButton()
    : linkStore0(ScriptString::NewUtf8(FrontEndTexts::kStoreLinkStore0)),
      linkStore1(ScriptString::NewUtf8(FrontEndTexts::kStoreLinkStore1)),
      linkOther(ScriptString::NewUtf8(FrontEndTexts::kStoreLinkOther))
{
}

ScriptString* StoreLinkButton::LinkFor(int32_t store)
{
    // Any value but 0 and 1 ends at linkOther, including the -1 of a build with no store
    // configured.
    return store == 0 ? linkStore0 : store == 1 ? linkStore1 : linkOther;
}

void StoreLinkButton::OnClick()
{
    if (get_enabled())
        ExternalLinks::OpenURL(LinkFor(kStorePlatform));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::StoreLinkButton, OrvaneEngine::ScriptBehaviour, FIELD(linkStore0), FIELD(linkStore1),
                    FIELD(linkOther), METHOD(OnClick));
