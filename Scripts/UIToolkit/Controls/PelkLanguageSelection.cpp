/*
 * Copies the localisation table's languages into a popup list and writes the player's pick back to
 * the table. Awake fills the list first and Start adds the change handler afterwards, so the
 * initial value is set before this component listens.
 */
#include "Scripts/UIToolkit/Controls/PelkLanguageSelection.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/UIPopupList.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"

namespace Pelk {

void PelkLanguageSelection::Awake()
{
    list = get_gameObject()->GetComponent<UIPopupList>();
    Refresh();
}

void PelkLanguageSelection::Start()
{
    if (IsAlive(list))
        EventDelegate::Add(list->onChange, EventDelegate::Handler::New(&SelectCurrentLanguage));
}

void PelkLanguageSelection::SelectCurrentLanguage()
{
    // The handler is static and has no component to ask, so the changed list comes from
    // UIPopupList::current; without one the language stays as it is.
    if (UIPopupList::current != nullptr)
        Localization::set_language(UIPopupList::current->get_value());
}

void PelkLanguageSelection::Refresh()
{
    if (!IsAlive(list))
        return;
    Array<ScriptString*>* known = Localization::get_knownLanguages();
    if (known == nullptr)
        return;
    // Clearing first keeps a repeated Refresh from listing the languages twice.
    list->Clear();
    for (int32_t i = 0; i < known->Count(); ++i)
        list->AddItem((*known)[static_cast<uintptr_t>(i)]);
    list->set_value(Localization::get_language());
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkLanguageSelection, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkLanguageSelection::kComponentMenu),
                    PRIVATE_FIELD(list), METHOD(Awake), METHOD(Start), METHOD(Refresh));
