/*
 * Dresses a badge for the store selected in ExternalLinks and opens the app page on a click.
 * Refresh, also run at start, uses storeIndex to look up an icon and a button name, puts the badge
 * prefix before each and sets them on the object's sprite and button. Refresh and clicks act only
 * while storePlatform is 1; otherwise Refresh leaves the badge as it was.
 */
#include "Scripts/FrontEnd/StoreBadge.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ExternalLinks.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/StoreConfig.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

namespace FrontEnd {

namespace {

ScriptString* BadgeSprite(ScriptString* name)
{
    return ScriptString::NewUtf8((std::string(FrontEndTexts::kBadgeSpritePrefix) + ScriptString::ToUtf8(name)).c_str());
}

}  // namespace

void StoreBadge::Start() { Refresh(); }

void StoreBadge::Refresh()
{
    if (StoreConfig::get_Instance()->storePlatform != 1)
        return;
    const int32_t index = ExternalLinks::get_Instance()->storeIndex;
    ScriptString* icon = ExternalLinks::Entry(ExternalLinks::BadgeIcons(), index);
    auto* sprite = Racing::Required(GetComponent<Pelk::PelkSprite>());
    // A store without an icon hides the sprite and returns before the button name is required, so
    // such a store needs no button entry either.
    if (icon == nullptr || icon->Length() == 0)
    {
        sprite->set_enabled(false);
        return;
    }
    sprite->set_enabled(true);
    sprite->SetSpriteByName(BadgeSprite(icon));
    ScriptString* button = ExternalLinks::Entry(ExternalLinks::BadgeButtons(), index);
    Racing::Required(GetComponent<Pelk::PelkButton>())->SetNormalSprite(BadgeSprite(Racing::Required(button)));
}

void StoreBadge::OnClick()
{
    // Tested here because a direct call also reaches a disabled component.
    if (get_enabled() && StoreConfig::get_Instance()->storePlatform == 1)
        ExternalLinks::get_Instance()->OpenAppPage();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::StoreBadge, OrvaneEngine::ScriptBehaviour, METHOD(Start), METHOD(Refresh),
                    METHOD(OnClick));
