/*
 * Answers three questions about component classes by turning a type object into its script class
 * and walking from there up the parents. The walks share one stopping rule, which ends them at a
 * null class or at ScriptBehaviour, and they keep no state between calls. They differ in what they
 * do on the way up: gather attribute slots, remember the classes for a second pass from the base
 * down, or stop at the first match.
 */
#include "Scripts/EngineApi/AttributeHelperEngine.h"

#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine {

namespace {
namespace AttributeWalk {

ScriptClass* BehaviourBase() { return ScriptClassOf<ScriptBehaviour*>(); }

// The class itself or one of its bases below ScriptBehaviour: the classes a
// walk examines.
bool Examined(const ScriptClass* klass) { return klass != nullptr && klass != BehaviourBase(); }

}  // namespace AttributeWalk
}  // namespace


Array<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* klass)
{
    ScriptClass* requireComponent = ScriptClassOf<RequireComponent*>();
    // Filled from the derived class towards the base; a type named twice is kept twice.
    std::vector<System::Type*> found;
    // Tells "no attribute found" (null result) from "attributes found whose slots are all null"
    // (an array of length 0).
    bool haveList = false;
    for (ScriptClass* each = ScriptRuntime::ClassFromTypeObject(klass); AttributeWalk::Examined(each); each = each->Parent())
    {
        std::vector<ScriptAttribute> declared;
        for (const ScriptAttribute& attribute : each->Attributes())
            if (attribute.klass->IsSubclassOf(requireComponent))
                declared.push_back(attribute);
        // A class without the attribute leaves haveList false, so a base above it can still take
        // the three-slot path.
        if (declared.empty())
            continue;
        // New instances, as the runtime's reflection hands them out.
        auto* attributes = static_cast<Array<RequireComponent*>*>(ScriptRuntime::Get().NewAttributeArray(declared));
        for (int32_t i = 0; i < attributes->Count(); ++i)
        {
            RequireComponent* attribute = (*attributes)[static_cast<uintptr_t>(i)];
            // Example: a class directly below ScriptBehaviour with the one attribute (A, null,
            // null) yields [A, null, null]. If a class derived from it was met first with (B,
            // null, null), haveList is already true and the result is [B, A].
            if (!haveList && attributes->Count() == 1 && each->Parent() == AttributeWalk::BehaviourBase())
            {
                Array<System::Type*>* slots = Array<System::Type*>::New(3);
                (*slots)[0] = attribute->m_Type0;
                (*slots)[1] = attribute->m_Type1;
                (*slots)[2] = attribute->m_Type2;
                // Nothing is missed by ending the walk here, since the parent is ScriptBehaviour.
                return slots;
            }
            haveList = true;
            for (System::Type* type : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
                if (type != nullptr)
                    found.push_back(type);
        }
    }
    if (!haveList)
        return nullptr;
    Array<System::Type*>* result = Array<System::Type*>::New(static_cast<intptr_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        (*result)[i] = found[i];
    return result;
}

System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    // Holds the derived class first, so the reverse pass meets the base-most class first: with C
    // below B below A, and both A and C marked, A is returned.
    std::vector<ScriptClass*> stack;
    for (ScriptClass* each = ScriptRuntime::ClassFromTypeObject(type); AttributeWalk::Examined(each); each = each->Parent())
        stack.push_back(each);
    ScriptClass* disallow = ScriptClassOf<DisallowMultipleComponent*>();
    for (auto each = stack.rbegin(); each != stack.rend(); ++each)
        if ((*each)->HasAttribute(disallow))
            return static_cast<System::Type*>((*each)->TypeObject());
    return nullptr;
}

bool AttributeHelperEngine::CheckIsEditorScript(System::Type* klass)
{
    ScriptClass* runInEditor = ScriptClassOf<ExecuteInEditMode*>();
    for (ScriptClass* each = ScriptRuntime::ClassFromTypeObject(klass); AttributeWalk::Examined(each); each = each->Parent())
        if (each->HasAttribute(runInEditor))
            return true;
    return false;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AttributeHelperEngine, System::Object, CLASS_FLAGS(kClassSealed),
                    METHOD(GetRequiredComponents), METHOD(GetParentTypeDisallowingMultipleInclusion),
                    METHOD(CheckIsEditorScript));
