#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"

class Object;
class ScriptClass;
class ScriptObject;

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

    // ---- Adding and removing script components (no script: null, 0, false, "") ----

    // The script class of a script component; null without one.
    virtual ScriptClass* ScriptClassOf(Object* /*scriptComponent*/) { return nullptr; }
    // The script-side class registered for an engine class.
    virtual ScriptClass* ScriptClassForClassID(ClassID /*classID*/) { return nullptr; }
    // The script-side class of ScriptBehaviour.
    virtual ScriptClass* ScriptBehaviourClass() { return nullptr; }
    // The class of a script-side type object.
    virtual ScriptClass* ScriptClassFromTypeObject(ScriptObject* /*type*/) { return nullptr; }
    // Whether klass is base or derives from it.
    virtual bool ClassIsSubclassOf(ScriptClass* /*klass*/, ScriptClass* /*base*/) { return false; }
    virtual const char* ClassName(ScriptClass* /*klass*/) { return ""; }
    virtual const char* ClassNamespace(ScriptClass* /*klass*/) { return ""; }
    // The script asset (ScriptAsset) registered for a class, or for a class name.
    virtual Object* FindScriptAssetByClass(ScriptClass* /*klass*/) { return nullptr; }
    virtual Object* FindScriptAssetByClassName(const char* /*name*/) { return nullptr; }
    // Creates a script asset for a class that has none; null when it cannot.
    virtual Object* CreateScriptAssetForClass(ScriptClass* /*klass*/) { return nullptr; }
    virtual ScriptClass* ScriptAssetClass(Object* /*asset*/) { return nullptr; }
    // 0 when the class can be added as a component (see the script asset).
    virtual int32_t ScriptAssetClassStatus(Object* /*asset*/) { return 0; }
    virtual bool ScriptAssetIsEditorScript(Object* /*asset*/) { return false; }
    // The asset's "m_ClassName".
    virtual const char* ScriptAssetClassName(Object* /*asset*/) { return ""; }
    // The class that forbids a second instance of klass on one game object.
    virtual ScriptClass* ParentClassDisallowingMultipleInclusion(ScriptClass* /*klass*/) { return nullptr; }
    // Appends the classes of the components that klass declares it requires
    // (an entry without a class is appended as null).
    virtual void RequiredComponentClasses(ScriptClass* /*klass*/, LabeledArray<ScriptClass*>& /*out*/) {}
    // Gives a new script component its script, by asset when one is given, else
    // by class; this creates its script-side object (its code may run).
    virtual void AssignScript(Object* /*scriptComponent*/, Object* /*asset*/, ScriptClass* /*klass*/) {}
    // Whether the script component's own destroying flag is set.
    virtual bool IsBeingDestroyed(Object* /*scriptComponent*/) { return false; }
    // Gives a freshly created script component the script of source: source's
    // script asset when that reference resolves, else source's script class.
    virtual void CopyScriptFrom(Object* /*newComponent*/, Object* /*source*/) {}
};

// The installed implementation, null before the script host starts.
ScriptComponentFacts* ScriptComponentFactsInstance();
// Installs the implementation (null removes it); the caller keeps ownership.
void SetScriptComponentFacts(ScriptComponentFacts* facts);
