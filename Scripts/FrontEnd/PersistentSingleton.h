#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Base of the components of which the whole run has one: found in the scene
// or created on first use, on an object of its own named T::kObjectName that
// survives level loads. T derives from PersistentSingleton<T> and registers
// Awake and OnDestroy with its own script class; it may hide Initialize,
// which runs once on the object that becomes the instance.
template <class T>
class PersistentSingleton : public OrvaneEngine::ScriptBehaviour {
public:
    // The run's instance, found or created; never null.
    static T* get_Instance()
    {
        if (OrvaneEngine::Object::op_Implicit(s_Instance))
            return s_Instance;
        T* found = OrvaneEngine::Object::FindFirstObjectOfType<T>();
        if (found == nullptr)
        {
            OrvaneEngine::GameObject* holder = OrvaneEngine::GameObject::New(ScriptString::NewUtf8(T::kObjectName));
            OrvaneEngine::Object::DontDestroyOnLoad(holder);
            found = holder->template AddComponent<T>();
        }
        found->Awake();
        return found;
    }

    void Awake()
    {
        if (OrvaneEngine::Object::op_Implicit(s_Instance) && s_Instance != this)
            return;
        const bool first = s_Instance != this;
        s_Instance = static_cast<T*>(this);
        if (first)
            static_cast<T*>(this)->Initialize();
    }
    void OnDestroy()
    {
        if (s_Instance == this)
            s_Instance = nullptr;
    }
    void Initialize() {}

private:
    // Not traced by the collector: the engine keeps a live component's
    // script object, and destroying it clears the slot.
    inline static T* s_Instance = nullptr;
};

}  // namespace FrontEnd
