#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// The assets the build keeps under resources paths, loaded by path, the
// built-in resources, and every loaded object of a type. All static.
class Resources : public ScriptObject {
public:
    // The first asset stored under the path (letter case of A-Z ignored) that
    // is of the type or derives from it; for a game object stored there, its
    // first component of the type. Null when there is none. A null type
    // raises "System"."NullReferenceException" "(null)".
    static Object* Load(ScriptString* path, System::Type* type);
    // Load with the type of Object: the first asset stored under the path.
    static Object* Load(ScriptString* path);
    // Load with T's type; a found object that is no T raises
    // "System"."InvalidCastException".
    template <class T>
    static T* Load(ScriptString* path)
    {
        return ScriptCasts::StrictCast<T>(Load(path, ScriptCasts::TypeOf<T>()));
    }

    // Every live object of the type, assets, hidden objects and objects of
    // inactive game objects included, in a new array.
    static ScriptArray* FindObjectsOfTypeAll(System::Type* type);
    // A resource of the engine's built-in resources by class and name; null
    // when there is none of the type. An empty path raises
    // "System"."ArgumentException" "Invalid path".
    static Object* GetBuiltinResource(System::Type* type, ScriptString* path);
    // Takes a live asset out of memory; its next use loads it again from its
    // file. Null or destroyed objects are ignored; game objects, components
    // on them and asset bundles are refused with an error.
    static void UnloadAsset(Object* assetToUnload);

    // Null gives null; otherwise a new array of T of the same length holding
    // each element cast to T, in order. An element that is neither null nor a
    // T raises "System"."InvalidCastException".
    template <class T>
    static Array<T*>* CastArray(ScriptArray* objects)
    {
        return ScriptCasts::CastArray<T>(objects);
    }
};

}  // namespace OrvaneEngine
