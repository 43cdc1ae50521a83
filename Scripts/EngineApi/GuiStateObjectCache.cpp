/*
 * Keeps one state object per control id in two parallel lists, found by a linear search. A lookup
 * returns the stored object if its class matches, and otherwise builds a new one and stores it
 * under that id.
 */
#include "Scripts/EngineApi/GuiStateObjectCache.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine {

System::Collections::Generic::List<int32_t>* GuiStateObjectCache::s_ControlIds = nullptr;
System::Collections::Generic::List<ScriptObject*>* GuiStateObjectCache::s_StateObjects = nullptr;

void GuiStateObjectCache::EnsureClassInitialised()
{
    // The id list alone tells whether both lists exist, so they must be created together.
    if (s_ControlIds != nullptr)
        return;
    s_ControlIds = NewScriptObject<System::Collections::Generic::List<int32_t>>();
    s_StateObjects = NewScriptObject<System::Collections::Generic::List<ScriptObject*>>();
}

ScriptObject* GuiStateObjectCache::GetStateObject(System::Type* type, int32_t controlId)
{
    EnsureClassInitialised();
    if (type == nullptr)
        ScriptApi::RaiseException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: type");
    ScriptClass* klass = ScriptRuntime::ClassFromTypeObject(type);
    int32_t entry = 0;
    while (entry < s_ControlIds->get_Count() && (*s_ControlIds)[entry] != controlId)
        ++entry;
    const bool known = entry < s_ControlIds->get_Count();
    // Classes are compared for identity, so an object of a derived class is replaced too.
    if (known && ScriptApi::ObjectClass((*s_StateObjects)[entry]) == klass)
        return (*s_StateObjects)[entry];

    ScriptObject* object = ScriptRuntime::Get().NewObject(klass);
    // Construction finishes before the object is stored.
    ScriptRuntime::Get().RunDefaultConstructor(object);
    if (known) {
        (*s_StateObjects)[entry] = object;
    } else {
        // Both lists grow together, which keeps their indexes paired.
        s_ControlIds->Add(controlId);
        s_StateObjects->Add(object);
    }
    return object;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GuiStateObjectCache, System::Object, STATIC_FIELD(s_ControlIds),
                    STATIC_FIELD(s_StateObjects), METHOD(GetStateObject));
