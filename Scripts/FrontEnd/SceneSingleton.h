#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Base of the components of which a scene has one: the first of type T to
// wake registers itself and destroying it clears the registration (destroying
// a later copy leaves it in place). The getter never searches or creates. T derives from SceneSingleton<T> and
// registers Awake and OnDestroy with its own script class; it may hide
// Initialize, which runs once on the object that becomes the instance.
template <class T>
class SceneSingleton : public OrvaneEngine::ScriptBehaviour {
public:
    // The scene's instance, or null before it has woken.
    static T* get_Instance() { return s_Instance; }

    void Awake()
    {
        if (OrvaneEngine::Object::op_Implicit(s_Instance))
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
    // Not traced by the collector: the engine keeps a live component's script
    // object, and destroying it clears the slot.
    inline static T* s_Instance = nullptr;
};

}  // namespace FrontEnd
