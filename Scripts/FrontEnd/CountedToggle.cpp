/*
 * Passes a state and a count to two widgets and stores neither, so each Set overwrites what both
 * show. The count appears as plain decimal, with a minus sign when negative.
 */
#include "Scripts/FrontEnd/CountedToggle.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

void CountedToggle::Set(bool on, int32_t count)
{
    Required(toggle)->set_value(on);
    Required(countLabel)->set_text(ScriptString::NewUtf8(std::to_string(count).c_str()));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::CountedToggle, OrvaneEngine::ScriptBehaviour, FIELD(toggle), FIELD(countLabel),
                    METHOD(Set));
