#pragma once

// Generic script classes written as C++ templates. A family names its open
// definition with a tag type carrying the script name, registered once:
//
//   struct EventActionDefinition1 { static constexpr const char* kFullName = "OrvaneEngine.EventAction`1"; };
//   ORVANE_SCRIPT_GENERIC_DEFINITION(EventActionDefinition1);
//
// and each C++ instance answers its script class from the definition and its
// type arguments:
//
//   static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
//   {
//       return GenericInstanceClassOf<EventAction, EventActionDefinition1, System::MulticastDelegate, T0>(runtime);
//   }
//
// Instances declare no fields of their own: whatever they hold that the
// collector must trace lives in a registered non-generic base.

#include <typeinfo>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace ScriptReflection {

template <class Tag>
const ScriptClassDescription& DescribeGenericDefinition()
{
    static const ScriptClassDescription description = [] {
        ScriptClassDescription d;
        d.cppType = &typeid(Tag);
        d.fullName = Tag::kFullName;
        d.base = &ResolveBase<ScriptObject>;
        d.shape = ScriptClassShape::GenericDefinition;
        d.kind = kTypeClass;
        return d;
    }();
    return description;
}

template <class Self, class Tag, class Base>
const ScriptClassDescription& DescribeGenericInstance()
{
    static const ScriptMemberDescription none[1] = {};
    static const ScriptClassDescription description =
        Describe<Self>(Tag::kFullName, &ResolveBase<Base>, ScriptClassShape::Class, none, 0);
    return description;
}

}  // namespace ScriptReflection

// The script class of the C++ instance Self of the definition Tag, over the
// script classes of the type arguments (made on first use).
template <class Self, class Tag, class Base, class... Args>
ScriptClass* GenericInstanceClassOf(ScriptRuntime& runtime)
{
    return runtime.GenericInstanceClass(typeid(Tag), {ScriptReflection::Resolve<Args>(runtime)...},
                                        &ScriptReflection::DescribeGenericInstance<Self, Tag, Base>);
}

#define ORVANE_SCRIPT_GENERIC_DEFINITION(Tag)                                                          \
    static const ScriptClassRegistration ORVANE_SCRIPT_CONCAT(s_ScriptClassRegistration, __COUNTER__)( \
        &::ScriptReflection::DescribeGenericDefinition<Tag>)
