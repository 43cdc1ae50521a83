#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// The objects GUI controls keep between GUI passes, one per control id: a
// control asks for its object by type on every pass and gets the same one
// back while it keeps asking for the same type. Control ids are stable from
// pass to pass, so the entries stay few; they live for the run. Main thread.
class GuiStateObjectCache : public System::Object {
public:
    // The object stored for the control when its runtime type is exactly
    // type; otherwise a new instance of type (its parameterless constructor
    // run) replaces it under that id. A null type raises
    // "System"."ArgumentNullException".
    static ScriptObject* GetStateObject(System::Type* type, int32_t controlId);

    // The map: the object of s_ControlIds[i] is s_StateObjects[i].
    static System::Collections::Generic::List<int32_t>* s_ControlIds;
    static System::Collections::Generic::List<ScriptObject*>* s_StateObjects;

private:
    // The static constructor: the empty map.
    static void EnsureClassInitialised();
};

}  // namespace OrvaneEngine
