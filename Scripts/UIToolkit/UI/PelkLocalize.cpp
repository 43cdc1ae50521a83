/*
 * Looks up a key in Localization and writes the result into the label or sprite on the same
 * object. Start, OnEnable and OnLanguageChanged all lead to Refresh, which settles the key and
 * passes the looked-up text to SetLocalizedValue; the last two do nothing until Start has set
 * hasStarted.
 */
#include "Scripts/UIToolkit/UI/PelkLocalize.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UIInput.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkLocalize::SetLocalizedValue(ScriptString* text)
{
    if (PelkTools::IsEmptyText(text))
        return;
    GameObject* go = get_gameObject();
    auto* w = go->GetComponent<PelkWidget>();
    if (auto* label = ScriptCasts::TestCast<UILabel>(w); IsAlive(label)) {
        auto* input = PelkTools::FindUpward<UIInput>(go);
        if (IsAlive(input) && input->textLabel == label)
            input->set_placeholderText(text);
        else
            label->set_text(text);
        return;
    }
    if (auto* sprite = ScriptCasts::TestCast<PelkSprite>(w); IsAlive(sprite)) {
        auto* button = PelkTools::FindUpward<PelkButton>(go);
        if (IsAlive(button) && button->tintTarget == go)
            button->SetNormalSprite(text);
        sprite->SetSpriteByName(text);
        // Runs after the new name is set, so it works on the new sprite.
        PelkWidget::CallSnapToPixels(sprite);
    }
}

void PelkLocalize::Refresh()
{
    // The adopted key must be kept: once the label shows a translation, its text is no longer the
    // key that the next language change has to look up.
    if (PelkTools::IsEmptyText(textKey)) {
        auto* label = get_gameObject()->GetComponent<UILabel>();
        if (IsAlive(label))
            textKey = label->get_text();
    }
    if (PelkTools::IsEmptyText(textKey))
        return;
    SetLocalizedValue(Localization::Get(textKey));
}

void PelkLocalize::Start()
{
    hasStarted = true;
    Refresh();
}

void PelkLocalize::OnEnable()
{
    if (hasStarted)
        Refresh();
}

void PelkLocalize::OnLanguageChanged()
{
    // A change before Start needs no work, since Start itself looks the key up.
    if (hasStarted)
        Refresh();
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkLocalize, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkLocalize::kComponentMenu),
                    FIELD(textKey), PRIVATE_FIELD(hasStarted, System::NonSerializedAttribute),
                    METHOD(SetLocalizedValue), METHOD(Start), METHOD(OnEnable), METHOD(OnLanguageChanged));
