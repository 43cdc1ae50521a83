#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"

namespace OrvaneEngine {

// Loading assets by path and fetching the built-in resources. (Started here
// with the array cast of the generic members; the resources issue adds the
// rest.)
class Resources : public ScriptObject {
public:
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
