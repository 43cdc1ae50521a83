#include "Scripts/EngineApi/TextAsset.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

ScriptString* TextAsset::get_text()
{
    static ScriptCallable<ScriptString*(TextAsset*)> call("OrvaneEngine.TextAsset::get_text()");
    return call(this);
}

Array<uint8_t>* TextAsset::get_bytes()
{
    static ScriptCallable<Array<uint8_t>*(TextAsset*)> call("OrvaneEngine.TextAsset::get_bytes()");
    return call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::TextAsset, OrvaneEngine::Object, METHOD(get_text), METHOD(get_bytes));
