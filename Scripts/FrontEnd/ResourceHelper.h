#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Resource and lookup helpers of the scripts: a reader over a text asset,
// the first or all loaded objects of a type, a prefab named after a type,
// and a coroutine started after a delay.
class ResourceHelper {
public:
    // The enumerator of DelayedStart: waits `seconds` of game time, then
    // starts `routine` on `host` and finishes. state: 0 not started,
    // 1 waiting, -1 finished.
    class DelayedStart : public System::Collections::IEnumerator {
    public:
        float seconds;
        System::Collections::IEnumerator* routine;
        OrvaneEngine::ScriptBehaviour* host;
        int32_t state;
        ScriptObject* current;

        bool MoveNext();
        ScriptObject* get_Current() { return current; }
        // Raises "System"."NotSupportedException".
        void Reset();
        void Dispose() { state = -1; }
    };

    // A reader over the text of the text asset at the resource path: a
    // missing asset raises "System"."NullReferenceException", another kind
    // of asset "System"."InvalidCastException".
    static std::istringstream OpenTextReader(ScriptString* path);

    // The first loaded object of T, or null.
    template <class T>
    static T* FindFirst()
    {
        return OrvaneEngine::Object::FindFirstObjectOfType<T>();
    }

    // The T component of a new instance of the prefab whose resource path is
    // T's full type name (null when the instance has none).
    template <class T>
    static T* InstantiateNamedAfter()
    {
        return ScriptCasts::TestCast<T>(
            ComponentOfNewInstance(ScriptClassOf<T*>()->FullName(), ScriptCasts::TypeOf<T>()));
    }

    // Every component of every loaded game object that is a T (a class or an
    // interface), objects in the engine's order, components in theirs.
    template <class T>
    static Array<T*>* FindAllImplementing()
    {
        auto* found = NewScriptObject<System::Collections::Generic::List<T*>>();
        Array<OrvaneEngine::GameObject*>* objects = OrvaneEngine::Object::FindObjectsOfType<OrvaneEngine::GameObject>();
        for (int32_t i = 0; i < objects->Count(); ++i)
        {
            Array<OrvaneEngine::Component*>* components =
                (*objects)[static_cast<uintptr_t>(i)]->GetComponents<OrvaneEngine::Component>();
            for (int32_t c = 0; c < components->Count(); ++c)
                if (T* match = ScriptCasts::TestCast<T>((*components)[static_cast<uintptr_t>(c)]))
                    found->Add(match);
        }
        Array<T*>* result = Array<T*>::New(found->get_Count());
        for (int32_t i = 0; i < found->get_Count(); ++i)
            (*result)[static_cast<uintptr_t>(i)] = (*found)[i];
        return result;
    }

    // A coroutine for host to run: after `seconds` it starts `routine` on host.
    static OrvaneEngine::IEnumerator StartAfter(float seconds, System::Collections::IEnumerator* routine,
                                                OrvaneEngine::ScriptBehaviour* host);

private:
    static OrvaneEngine::Component* ComponentOfNewInstance(const std::string& path, System::Type* type);
};

}  // namespace FrontEnd
