// The script-callable functions behind the script-side TextAsset.
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/TextAsset.h"
#include "ScriptRuntime/ScriptString.h"

template <>
struct ScriptBindingClassID<TextAsset> {
    static constexpr ClassID value = ClassIDs::TextAsset;
};

namespace {

ScriptString* TextAsset_get_text(ScriptObject* self)
{
    const CoreString& text = ScriptWrapperToObjectChecked<TextAsset>(self)->GetScriptText();
    return ScriptString::NewUtf8(text.data(), text.size());
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextAsset::get_text", &TextAsset_get_text);
