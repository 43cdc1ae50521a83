/*
 * Lets code that knows only the ScriptComponentFacts interface put questions about script
 * components, classes and assets to the running script host. The class adds no data members, so an
 * answer depends on the arguments and on state held elsewhere. Components and script assets travel
 * as plain Object pointers and classes as ScriptClass pointers, which keeps the concrete component
 * and asset types out of this header.
 */
#pragma once

#include "Runtime/scripthost/ScriptComponentFacts.h"

// The script host's answers about script components and their scripts, from
// the script components themselves, their script assets and the script
// manager. The script manager installs one while it runs.
class ScriptHostComponentFacts : public ScriptComponentFacts {
public:
    int32_t ExecutionOrder(Object* scriptComponent) override;
    ScriptClass* ScriptClassOf(Object* scriptComponent) override;
    ScriptClass* ScriptClassForClassID(ClassID classID) override;
    ScriptClass* ScriptBehaviourClass() override;
    ScriptClass* ScriptClassFromTypeObject(ScriptObject* type) override;
    bool ClassIsSubclassOf(ScriptClass* klass, ScriptClass* base) override;
    const char* ClassName(ScriptClass* klass) override;
    const char* ClassNamespace(ScriptClass* klass) override;
    Object* FindScriptAssetByClass(ScriptClass* klass) override;
    Object* FindScriptAssetByClassName(const char* name) override;
    Object* CreateScriptAssetForClass(ScriptClass* klass) override;
    ScriptClass* ScriptAssetClass(Object* asset) override;
    int32_t ScriptAssetClassStatus(Object* asset) override;
    bool ScriptAssetIsEditorScript(Object* asset) override;
    const char* ScriptAssetClassName(Object* asset) override;
    ScriptClass* ParentClassDisallowingMultipleInclusion(ScriptClass* klass) override;
    // The classes come back through out, an array the caller supplies along with its allocator.
    void RequiredComponentClasses(ScriptClass* klass, LabeledArray<ScriptClass*>& out) override;
    void AssignScript(Object* scriptComponent, Object* asset, ScriptClass* klass) override;
    bool IsBeingDestroyed(Object* scriptComponent) override;
    void CopyScriptFrom(Object* newComponent, Object* source) override;
};
