/*
 * Turns a declared parameter type into its decoding record. The type kind decides simple values at
 * once; arrays and value types go on to a helper that compares class pointers with the common
 * script classes. Whatever matches nothing returns empty braces, which is the default kUnsupported
 * record.
 */
#include "Runtime/scripthost/RPCParameter.h"

#include "Runtime/scripthost/CommonScriptClasses.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptType.h"

namespace {

// The bytes an array element takes on the wire; 0 for an element type that cannot travel.
uint8_t ElementSize(const ScriptClass* element, const CommonScriptClasses& common)
{
    switch (element->Type()->Kind()) {
    case kTypeBoolean:
    case kTypeByte:
        return 1;
    case kTypeInt32:
    case kTypeSingle:
        return 4;
    default:
        break;
    }
    if (element == common.networkPlayer)
        return 4;
    // Three 4-byte parts make a vector's 12 bytes. A view id also has a fixed 12 bytes as an array
    // element, while a single one is read as kViewID.
    if (element == common.networkViewID || element == common.vector3)
        return 12;
    if (element == common.quaternion)
        return 16;
    return 0;
}

RPCParameter ResolveArray(const ScriptClass* klass, const CommonScriptClasses& common)
{
    ScriptClass* element = klass != nullptr ? klass->ElementClass() : nullptr;
    if (element == nullptr)
        return {};
    // Strings vary in length, so they get their own kind, and size 0 here does not mean an element
    // that cannot travel.
    if (element->Type()->Kind() == kTypeString)
        return {RPCParameter::kStringArray, 0, element};
    // An int array gives kArray with size 4. An unsupported element still gives kArray, so a
    // reader must test the size too.
    return {RPCParameter::kArray, ElementSize(element, common), element};
}

RPCParameter ResolveValue(const ScriptClass* klass, const CommonScriptClasses& common)
{
    // Without this test a null class would match any common class pointer that is itself null.
    if (klass == nullptr)
        return {};
    if (klass == common.networkPlayer)
        return {RPCParameter::kWords, 1, nullptr};
    if (klass == common.vector3)
        return {RPCParameter::kWords, 3, nullptr};
    if (klass == common.quaternion)
        return {RPCParameter::kWords, 4, nullptr};
    if (klass == common.networkViewID)
        return {RPCParameter::kViewID, 0, nullptr};
    if (klass == common.networkMessageInfo)
        return {RPCParameter::kMessageInfo, 0, nullptr};
    return {};
}

}  // namespace

RPCParameter RPCParameter::Resolve(const ScriptType* type, const CommonScriptClasses& common)
{
    if (type == nullptr)
        return {};
    switch (type->Kind()) {
    case kTypeBoolean:
        return {kBool, 0, nullptr};
    case kTypeInt32:
    case kTypeSingle:
        return {kWords, 1, nullptr};
    case kTypeString:
        return {kString, 0, nullptr};
    case kTypeSZArray:
        return ResolveArray(type->Class(), common);
    case kTypeValueType:
        return ResolveValue(type->Class(), common);
    default:
        return {};
    }
}
