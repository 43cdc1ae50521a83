#pragma once

#include <iterator>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Pelk {

// Names the open definition "StaticSingleton`1".
struct StaticSingletonDefinition {
    static constexpr const char* kFullName = "Pelk.StaticSingleton`1";
};

// The base of plain (non-component) singletons: a script class T deriving
// from StaticSingleton<T> (and registered with it as its base) has exactly
// one instance, made by T's parameterless constructor on the first
// get_Instance and kept for the life of the program. Each T has its own.
// Instance is a static field of the class, so the collector keeps it.
// Main thread only.
template <class T>
class StaticSingleton : public ScriptObject {
public:
    // Set once, by the first get_Instance; never replaced or cleared.
    inline static T* Instance = nullptr;

    static T* get_Instance()
    {
        if (!s_Constructed)
            ConstructStatics();
        return Instance;
    }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return runtime.GenericInstanceClass(typeid(StaticSingletonDefinition),
                                            {ScriptReflection::Resolve<T*>(runtime)}, &Describe);
    }

protected:
    StaticSingleton() = default;

private:
    // The class's static constructor: runs once, before Instance is read.
    static void ConstructStatics()
    {
        s_Constructed = true;
        T* made = NewScriptObject<T>();
        ScriptRuntime::Get().RunDefaultConstructor(made);
        Instance = made;
    }
    static const ScriptClassDescription& Describe()
    {
        using Self = StaticSingleton<T>;
        static const ScriptMemberDescription members[] = {
            ScriptReflection::MakeStaticField<Self>("Instance", &Self::Instance, kFieldPublic)};
        static const ScriptClassDescription description = ScriptReflection::Describe<Self>(
            StaticSingletonDefinition::kFullName, &ScriptReflection::ResolveBase<ScriptObject>,
            ScriptClassShape::Class, members, std::size(members));
        return description;
    }

    inline static bool s_Constructed = false;
};

}  // namespace Pelk
