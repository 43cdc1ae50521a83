#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

namespace Pelk {

void PelkOrvane2DSprite::set_sprite(Sprite* value)
{
    if (sprite == value)
        return;
    DetachFromPanel();
    sprite = value;
    nextSprite = nullptr;
    CallMarkChanged(this);
}

void PelkOrvane2DSprite::PerFrame()
{
    if (nextSprite != nullptr)
    {
        if (OrvaneEngine::Object::op_Implicit(nextSprite) && nextSprite != sprite)
            set_sprite(nextSprite);
        nextSprite = nullptr;
    }
    PelkSpriteBase::PerFrame();
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkOrvane2DSprite, Pelk::PelkSpriteBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkOrvane2DSprite::kComponentMenu),
                    FIELD(sprite), FIELD(nextSprite), METHOD(get_sprite), METHOD(set_sprite), VIRTUAL_METHOD(PerFrame));
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, PerFrame);
