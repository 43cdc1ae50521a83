#pragma once

#include <cstdint>
#include <vector>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"

class ScriptClass;

namespace AudioToolkit {

class TrackedComponent;

// The live tracked components by class, so that callers find every object of
// a kind without searching the scene. Each registered component is held by a
// strong handle until it unregisters. Main thread only.
class ComponentRegistry {
public:
    // The components registered under the type, in registration order (an
    // empty array when none).
    static Array<TrackedComponent*>* ListOfType(System::Type* type);
    // The same as an array of T, and its length.
    template <class T>
    static Array<T*>* GetAll()
    {
        return ScriptCasts::CastArray<T>(ListOfType(ScriptCasts::TypeOf<T>()));
    }
    template <class T>
    static int32_t Count()
    {
        return CountOfType(ScriptCasts::TypeOf<T>());
    }
    static int32_t CountOfType(System::Type* type);
    // Copies the components registered under the type into `out` (cleared
    // first): a caller that keeps its vector lists them without allocating.
    static void CopyOfType(System::Type* type, std::vector<TrackedComponent*>& out);

    // Adds the component under the class; false (and nothing changes) when it
    // is already there.
    static bool Add(ScriptClass* klass, TrackedComponent* component);
    // Removes it; false when it was not there.
    static bool Remove(ScriptClass* klass, TrackedComponent* component);
};

}  // namespace AudioToolkit
