#pragma once

#include <cstdint>

class Object;

// What engine code needs to know about script components (objects of classes
// derived from ScriptBehaviour) and their scripts. The script host installs its
// implementation when it starts; until then there is none and callers treat
// every script component as having no script: execution order 0, no class.
// Operations have neutral defaults so that an implementation overrides only
// what it knows.
class ScriptComponentFacts {
public:
    virtual ~ScriptComponentFacts() = default;

    // The execution order stored with the component's script; 0 without one.
    virtual int32_t ExecutionOrder(Object* /*scriptComponent*/) { return 0; }
};

// The installed implementation, null before the script host starts.
ScriptComponentFacts* ScriptComponentFactsInstance();
// Installs the implementation (null removes it); the caller keeps ownership.
void SetScriptComponentFacts(ScriptComponentFacts* facts);
