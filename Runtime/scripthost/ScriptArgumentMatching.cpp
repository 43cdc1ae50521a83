/*
 * Tests one boxed script argument against the first parameter of a method and gives the call's
 * argument list either the object itself or the address of the data inside its box.
 * AddMatchedArgument reads the kinds of both sides, leaves primitive parameters to AddPrimitive
 * and settles strings, objects, value types and classes itself. A primitive of the parameter's own
 * kind passes straight through, while a differing Double, Single or Int32 is read as a double and
 * boxed anew. The list is touched last on every path, so a refusal leaves it unchanged.
 */
#include "Runtime/scripthost/ScriptArgumentMatching.h"

#include <cstdint>
#include <cstring>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallArgs.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptType.h"

namespace {

// Boxed values keep their data right after the 16-byte object header.
constexpr int kBoxedDataOffset = 16;

void* BoxedData(ScriptObject* boxed)
{
    return reinterpret_cast<char*>(boxed) + kBoxedDataOffset;
}

bool IsPrimitiveKind(int kind)
{
    // Relies on the order of the kind codes: whatever is numbered from Boolean up to Double takes
    // the by-value route.
    return kind >= kTypeBoolean && kind <= kTypeDouble;
}

// The argument's boxed Double, Single or Int32 read as a double.
double NumericValue(ScriptObject* argument, int kind)
{
    const void* data = BoxedData(argument);
    switch (kind) {
    case kTypeDouble: {
        double value;
        std::memcpy(&value, data, sizeof value);
        return value;
    }
    case kTypeSingle: {
        float value;
        std::memcpy(&value, data, sizeof value);
        return value;
    }
    // Callers let just three kinds through, so what is left here is Int32, which a double holds
    // exactly.
    default: {
        int32_t value;
        std::memcpy(&value, data, sizeof value);
        return value;
    }
    }
}

bool IsConvertibleNumber(int kind)
{
    return kind == kTypeDouble || kind == kTypeSingle || kind == kTypeInt32;
}

// A double converted to Int32: truncated toward zero, saturated at the ends
// of the range (NaN gives 0) so that no out-of-range cast happens.
int32_t TruncateToInt32(double value)
{
    // NaN is the one value unequal to itself. It has to leave first, because both range tests
    // would be false for it and the cast below would be undefined.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    // Within the range the cast drops the fraction: 2.7 gives 2 and -2.7 gives -2, while 3e9 has
    // already left as 2147483647.
    return static_cast<int32_t>(value);
}

// A new boxed Double, Single or Int32 holding the value; null when the common
// class is unknown.
ScriptObject* BoxConverted(int kind, double value)
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    ScriptClass* klass = kind == kTypeDouble ? common.floatDouble : kind == kTypeSingle ? common.floatSingle : common.int32;
    ScriptObject* boxed = klass == nullptr ? nullptr : ScriptApi::NewObject(klass);
    if (boxed == nullptr)
        return nullptr;
    if (kind == kTypeDouble) {
        std::memcpy(BoxedData(boxed), &value, sizeof value);
    } else if (kind == kTypeSingle) {
        const float single = static_cast<float>(value);
        std::memcpy(BoxedData(boxed), &single, sizeof single);
    } else {
        const int32_t integer = TruncateToInt32(value);
        std::memcpy(BoxedData(boxed), &integer, sizeof integer);
    }
    return boxed;
}

bool AddPrimitive(ScriptCallArgs& arguments, int parameterKind, ScriptObject* argument, int argumentKind)
{
    // Equal kinds go first because most have no conversion: a Boolean fits a Boolean parameter
    // here, but a Boolean for an Int32 parameter is refused below.
    if (argumentKind == parameterKind) {
        arguments.AddValuePointer(BoxedData(argument));
        return true;
    }
    if (!IsConvertibleNumber(parameterKind) || !IsConvertibleNumber(argumentKind))
        return false;
    ScriptObject* converted = BoxConverted(parameterKind, NumericValue(argument, argumentKind));
    if (converted == nullptr)
        return false;
    arguments.AddValuePointer(BoxedData(converted));
    return true;
}

}  // namespace

bool AddMatchedArgument(ScriptCallArgs& arguments, ScriptMethod* method, ScriptObject* argument)
{
    ScriptType* parameterType = ScriptApi::MethodParamType(method, 0);
    if (parameterType == nullptr || argument == nullptr)
        return false;
    const int parameterKind = ScriptApi::TypeKind(parameterType);
    ScriptClass* parameterClass = ScriptApi::TypeToClass(parameterType);
    ScriptClass* argumentClass = ScriptApi::ObjectClass(argument);
    const int argumentKind = ScriptApi::TypeKind(ScriptApi::ClassType(argumentClass));

    if (IsPrimitiveKind(parameterKind))
        return AddPrimitive(arguments, parameterKind, argument, argumentKind);
    switch (parameterKind) {
    case kTypeString:
        if (argumentKind != kTypeString)
            return false;
        arguments.AddObject(argument);
        return true;
    case kTypeObject:
        arguments.AddObject(argument);
        return true;
    case kTypeValueType:
        // The called method reads the raw data in its own layout, so nothing but the identical
        // class will do.
        if (argumentClass != parameterClass)
            return false;
        arguments.AddValuePointer(BoxedData(argument));
        return true;
    case kTypeClass:
        if (!ScriptApi::ClassIsSubclassOf(argumentClass, parameterClass))
            return false;
        arguments.AddObject(argument);
        return true;
    default:
        // Kinds without a case are refused even when both classes are the same.
        return false;
    }
}
