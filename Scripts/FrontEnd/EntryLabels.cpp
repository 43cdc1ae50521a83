/*
 * Fills one list entry: the value is replaced on each call, the labels only by non-empty texts.
 */
#include "Scripts/FrontEnd/EntryLabels.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

void EntryLabels::Set(int32_t newValue, ScriptString* title, ScriptString* text)
{
    value = newValue;
    // The label is checked only when there is text for it, so an entry without a title label works
    // while its title stays empty.
    if (title != nullptr && title->Length() > 0)
        Racing::Required(titleLabel)->set_text(title);
    if (text != nullptr && text->Length() > 0)
        Racing::Required(textLabel)->set_text(text);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::EntryLabels, OrvaneEngine::ScriptBehaviour, FIELD(titleLabel), FIELD(textLabel),
                    FIELD(value), METHOD(Set));
