/*
 * Forwards the text property to the engine; each accessor builds its callable from the signature
 * string on its first call and reuses it, and no copy of the text is kept here.
 */
#include "Scripts/EngineApi/TextMesh.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

ScriptString* TextMesh::get_text()
{
    static ScriptCallable<ScriptString*(TextMesh*)> call("OrvaneEngine.TextMesh::get_text()");
    return call(this);
}

void TextMesh::set_text(ScriptString* value)
{
    static ScriptCallable<void(TextMesh*, ScriptString*)> call("OrvaneEngine.TextMesh::set_text(System.String)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::TextMesh, OrvaneEngine::Component, METHOD(get_text), METHOD(set_text));
