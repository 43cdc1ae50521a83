#include "Scripts/UIToolkit/Controls/Localization.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"

namespace Pelk {

ScriptString* Localization::languageName = nullptr;

void Localization::set_language(ScriptString* value)
{
    if (PelkTools::SameText(value, languageName))
        return;
    languageName = value;
    PelkRoot::BroadcastToRoots(ScriptString::NewUtf8(kLanguageChangedMessage));
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::Localization, ScriptObject, STATIC_FIELD(languageName), METHOD(Get),
                    METHOD(get_language), METHOD(set_language));
