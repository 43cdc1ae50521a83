/*
 * Registers the open two-parameter dictionary definition, which closed dictionaries refer to, and
 * the exception raised when a looked-up key is missing.
 */
#include "ScriptRuntime/Dictionary.h"

#include "ScriptRuntime/ScriptGenericClass.h"

namespace {

struct DictionaryDefinitionName {
    static constexpr const char* kFullName = "System.Collections.Generic.Dictionary`2";
};

const ScriptClassDescription& DescribeDictionaryDefinition()
{
    static const ScriptClassDescription description = [] {
        ScriptClassDescription d = ScriptReflection::DescribeGenericDefinition<DictionaryDefinitionName>();
        // Must match the type Dictionary<K, V>::ScriptGenericClass passes to GenericInstanceClass.
        d.cppType = &typeid(System::Collections::Generic::DictionaryDefinition);
        return d;
    }();
    return description;
}

const ScriptClassRegistration s_DictionaryDefinition(&DescribeDictionaryDefinition);

}  // namespace

ORVANE_SCRIPT_CLASS(System::Collections::Generic::KeyNotFoundException, System::SystemException);
