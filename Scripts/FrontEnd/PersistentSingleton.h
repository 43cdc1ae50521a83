#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Base of the components of which the whole run has one: found in the scene
// or created on first use on a hidden, nameless object, and kept across level
// loads. A later copy (say, in a scene loaded after the instance exists)
// destroys its whole object at its Awake without initialising. T derives from
// PersistentSingleton<T> and registers Awake and OnDestroy with its own script
// class; it may hide Initialize, which runs once on the object that becomes
// the instance.
template <class T>
class PersistentSingleton : public OrvaneEngine::ScriptBehaviour {
public:
    // Hidden in the hierarchy, not saved, not editable.
    static constexpr int32_t kHiddenHolderFlags = 13;

    // The run's instance, found or created; never null.
    static T* get_Instance()
    {
        if (OrvaneEngine::Object::op_Implicit(s_Instance))
            return s_Instance;
        T* found = OrvaneEngine::Object::FindFirstObjectOfType<T>();
        if (found == nullptr)
        {
            OrvaneEngine::GameObject* holder = OrvaneEngine::GameObject::New(ScriptString::NewUtf8(""));
            holder->set_hideFlags(kHiddenHolderFlags);
            found = holder->template AddComponent<T>();
        }
        // A scene object found before its own Awake registers and initialises
        // here; its later Awake recognises itself and does nothing more.
        found->Awake();
        return s_Instance;
    }

    void Awake()
    {
        OrvaneEngine::Object::DontDestroyOnLoad(get_gameObject());
        if (OrvaneEngine::Object::op_Implicit(s_Instance) && s_Instance != this)
        {
            OrvaneEngine::Object::DestroyImmediate(get_gameObject());
            return;
        }
        if (s_Instance == this)
            return;
        s_Instance = static_cast<T*>(this);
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
