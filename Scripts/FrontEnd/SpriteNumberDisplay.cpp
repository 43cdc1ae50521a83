/*
 * Shows an on/off state and numbers through objects and sprites set in the fields. SetOn switches
 * two objects in opposition, while SetNumber and SetIcon hand a prefix and a number to
 * FrontEndUtils. The on/off objects and the two number sprites are optional and skipped when
 * unset, but SetIcon requires its sprite.
 */
#include "Scripts/FrontEnd/SpriteNumberDisplay.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndUtils.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

namespace FrontEnd {

void SpriteNumberDisplay::SetOn(bool on)
{
    // Stored first and unconditionally, so get_isOn reports the last request even when neither
    // object is set.
    isOn = on;
    if (OrvaneEngine::Object::op_Implicit(onObject))
        onObject->SetActive(on);
    if (OrvaneEngine::Object::op_Implicit(offObject))
        offObject->SetActive(!on);
}

void SpriteNumberDisplay::SetNumber(int32_t number)
{
    if (OrvaneEngine::Object::op_Implicit(firstSprite))
        FrontEndUtils::SetNumberedSprite(firstSprite, firstPrefix, number);
    if (OrvaneEngine::Object::op_Implicit(secondSprite))
        FrontEndUtils::SetNumberedSprite(secondSprite, secondPrefix, number);
}

void SpriteNumberDisplay::SetIcon(int32_t number)
{
    Pelk::PelkSprite* icon = Racing::Required(iconSprite);
    // Set on every call, so a nonzero number after a 0 brings the icon back.
    icon->set_enabled(number != 0);
    if (number != 0)
        FrontEndUtils::SetNumberedSprite(icon, iconPrefix, number);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SpriteNumberDisplay, OrvaneEngine::ScriptBehaviour, FIELD(onObject), FIELD(offObject),
                    FIELD(firstSprite), FIELD(secondSprite), FIELD(firstPrefix), FIELD(secondPrefix),
                    FIELD(iconSprite), FIELD(iconPrefix), FIELD(isOn), METHOD(SetOn), METHOD(get_isOn),
                    METHOD(SetNumber), METHOD(SetIcon), METHOD(Refresh));
