// The script-callable functions behind the script-side TextAsset.
#include <cstring>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"

// Gives scripts copies of a text asset's content, either as a string decoded from UTF-8 or as raw
// bytes; both getters convert the wrapper with a type check and read the same stored text, passing
// its length on explicitly.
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

// Every byte of the text, its stored length included (NULs too).
ScriptArray* TextAsset_get_bytes(ScriptObject* self)
{
    const CoreString& text = ScriptWrapperToObjectChecked<TextAsset>(self)->GetScriptText();
    const CommonScriptClasses* classes = FindCommonScriptClasses();
    // One check covers both a missing class table and a table without a byte class, so NewArray is
    // reached with a real class.
    ScriptClass* byteClass = ScriptApi::CheckNotNull(classes != nullptr ? classes->byte : nullptr);
    ScriptArray* bytes = ScriptApi::NewArray(byteClass, 1, static_cast<intptr_t>(text.size()));
    // An empty text yields a zero-length array, not null, and has nothing to copy.
    if (!text.empty())
        std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextAsset::get_text", &TextAsset_get_text);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextAsset::get_bytes", &TextAsset_get_bytes);
