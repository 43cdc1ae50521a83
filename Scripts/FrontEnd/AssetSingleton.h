#pragma once

#include "Scripts/EngineApi/ScriptableObject.h"

namespace FrontEnd {

// Base of the data objects of which the run has one per type: a new, empty
// T made on the type's first get_Instance. T derives from AssetSingleton<T>
// and is registered as a scriptable object class.
template <class T>
class AssetSingleton : public OrvaneEngine::ScriptableObject {
public:
    static T* get_Instance()
    {
        if (!s_Made)
        {
            s_Made = true;
            s_Instance = OrvaneEngine::ScriptableObject::CreateInstance<T>();
        }
        return s_Instance;
    }

private:
    // Not traced by the collector: the engine keeps the object it made.
    inline static T* s_Instance = nullptr;
    inline static bool s_Made = false;
};

}  // namespace FrontEnd
