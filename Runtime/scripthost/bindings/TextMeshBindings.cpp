// The script-callable functions behind the script-side TextMesh: its text.
#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/text/TextMesh.h"

// Reads and replaces a text mesh's text for scripts, converting between script strings and the
// UTF-8 that the mesh stores.
template <>
struct ScriptBindingClassID<TextMesh> {
    static constexpr ClassID value = ClassIDs::TextMesh;
};

namespace {

ScriptString* TextMesh_get_text(ScriptObject* self)
{
    const CoreString& text = ScriptWrapperToObjectChecked<TextMesh>(self)->GetText();
    return ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
}

// A null string sets the empty text.
void TextMesh_set_text(ScriptObject* self, ScriptString* text)
{
    // The wrapper is checked before the text is converted, so a bad self is refused first.
    TextMesh* textMesh = ScriptWrapperToObjectChecked<TextMesh>(self);
    const std::string utf8 = ScriptStringToUtf8(text);
    // Built from pointer and length, so characters after an embedded NUL are kept.
    textMesh->SetText(CoreString(utf8.data(), utf8.size()));
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextMesh::get_text", &TextMesh_get_text);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextMesh::set_text", &TextMesh_set_text);
