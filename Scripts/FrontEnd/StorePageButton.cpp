/*
 * Turns a click into one of three page addresses chosen by the build's store, after logging the
 * button's kind. The constructor supplies default addresses, the same one for stores 0 and 1.
 */
#include "Scripts/FrontEnd/StorePageButton.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/ExternalLinks.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/StorePlatform.h"

namespace FrontEnd {

StorePageButton::StorePageButton()
    : firstURL(ScriptString::NewUtf8(FrontEndTexts::kStorePageURL)),
      secondURL(ScriptString::NewUtf8(FrontEndTexts::kStorePageURL)),
      thirdURL(ScriptString::NewUtf8(FrontEndTexts::kStorePageOtherURL))
{
}

ScriptString* StorePageButton::URLFor(int32_t store)
{
    // A build without a configured store has -1 and so gets thirdURL.
    return store == 0 ? firstURL : store == 1 ? secondURL : thirdURL;
}

void StorePageButton::OnClick()
{
    if (!get_enabled())
        return;
    // The kind is logged as its number, so RateApp gives "1"; it has no part in choosing the URL.
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(std::to_string(static_cast<int32_t>(kind)).c_str()));
    ExternalLinks::OpenURL(URLFor(kStorePlatform));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_ENUM(FrontEnd::StorePageKind);
ORVANE_SCRIPT_CLASS(FrontEnd::StorePageButton, OrvaneEngine::ScriptBehaviour, FIELD(firstURL), FIELD(secondURL),
                    FIELD(thirdURL), FIELD(kind), METHOD(OnClick));
