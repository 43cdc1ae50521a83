#include "Scripts/UIToolkit/Controls/PelkButton.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

using namespace OrvaneEngine;

namespace Pelk {

PelkButton* PelkButton::current = nullptr;

PelkButton::PelkButton() : onClick(NewScriptObject<EventDelegate::List>()) {}

void PelkButton::OnInit()
{
    PelkButtonColor::OnInit();
    targetSprite = ScriptCasts::TestCast<PelkSprite>(targetWidget);
    targetSprite2D = ScriptCasts::TestCast<PelkOrvane2DSprite>(targetWidget);
    if (Object::op_Implicit(targetSprite))
        normalSprite = targetSprite->GetSpriteName();
    if (Object::op_Implicit(targetSprite2D))
        normalSprite2D = targetSprite2D->get_sprite();
}

ScriptString* PelkButton::get_normalSprite()
{
    if (!initialized)
        OnInit();
    return normalSprite;
}

void PelkButton::SetNormalSprite(ScriptString* name)
{
    if (!initialized)
        OnInit();
    if (Object::op_Implicit(targetSprite) && !PelkTools::IsEmptyText(normalSprite) &&
        PelkTools::SameText(normalSprite, targetSprite->GetSpriteName())) {
        normalSprite = name;
        SetSprite(name);
        PelkTools::MarkDirty(targetSprite);
        return;
    }
    normalSprite = name;
    if (currentState == State::Normal)
        SetSprite(name);
}

void PelkButton::SetSprite(ScriptString* name)
{
    if (!Object::op_Implicit(targetSprite) || PelkTools::IsEmptyText(name) || PelkTools::SameText(name, targetSprite->GetSpriteName()))
        return;
    targetSprite->SetSpriteByName(name);
    if (pixelPerfectOnChange)
        PelkWidget::CallSnapToPixels(targetSprite);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkButton, Pelk::PelkButtonColor,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButton::kComponentMenu),
                    STATIC_FIELD(current), FIELD(highlightOnDragOver), FIELD(hoverSprite), FIELD(pressedSprite),
                    FIELD(disabledSprite), FIELD(hoverSprite2D), FIELD(pressedSprite2D), FIELD(disabledSprite2D),
                    FIELD(pixelPerfectOnChange), FIELD(onClick),
                    PRIVATE_FIELD(targetSprite, System::NonSerializedAttribute),
                    PRIVATE_FIELD(targetSprite2D, System::NonSerializedAttribute),
                    PRIVATE_FIELD(normalSprite, System::NonSerializedAttribute),
                    PRIVATE_FIELD(normalSprite2D, System::NonSerializedAttribute), METHOD(OnInit),
                    METHOD(get_normalSprite), METHOD(SetNormalSprite), METHOD(SetSprite));
