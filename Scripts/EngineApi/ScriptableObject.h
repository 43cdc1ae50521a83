#pragma once

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// The base of script data objects that live outside game objects (settings,
// tables) and are saved as assets. Make them with CreateInstance: an object
// made with `new` still gets its engine object, but with a warning.
class ScriptableObject : public Object {
public:
    // Binds an object that has no engine object yet (one made with `new`),
    // logging that CreateInstance should have been used; an object the engine
    // made is bound already and nothing happens.
    ScriptableObject();

    // A new object of the script class of that name, or null (with an error
    // logged) when there is no usable scriptable script of that name.
    static ScriptableObject* CreateInstance(ScriptString* className);
    // A new object of the type; null for a null type.
    static ScriptableObject* CreateInstance(System::Type* type);
    // A new object of T's class; raises "System"."InvalidCastException" when
    // the object made is no T.
    template <class T>
    static T* CreateInstance()
    {
        return ScriptCasts::StrictCast<T>(CreateInstance(ScriptCasts::TypeOf<T>()));
    }

    // ---- Engine calls ----
    static void Internal_CreateScriptableObject(ScriptableObject* self);
    static ScriptableObject* CreateInstanceFromType(System::Type* type);
};

}  // namespace OrvaneEngine
