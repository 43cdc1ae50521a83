/*
 * Helpers that let the value types talk to the script runtime: raising an index error, boxing and
 * unboxing by C++ type, and building text. The three text builders share one path, which fills an
 * object array in argument order and hands it to the composite formatter. They differ in what goes
 * into the array: boxed floats, finished strings or the caller's own objects.
 */
#include "Scripts/EngineApi/ValueTypeSupport.h"

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptFormat.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine::ValueTypeSupport {

namespace {

Array<ScriptObject*>* NewObjectArray(size_t count)
{
    return Array<ScriptObject*>::New(static_cast<intptr_t>(count));
}

}  // namespace

void RaiseIndexOutOfRange(const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "IndexOutOfRangeException", message);
}

const void* UnboxedExactly(ScriptObject* boxed, const std::type_info& valueType)
{
    // The class must match exactly, so a boxed Vector3 offered where a Vector2 is wanted gives
    // null; a null object is sorted out before its class is read.
    if (boxed == nullptr || boxed->GetClass() != ScriptRuntime::Get().ClassForCppType(valueType))
        return nullptr;
    return ScriptRuntime::Unbox(boxed);
}

ScriptObject* BoxValue(const std::type_info& valueType, const void* value)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    return runtime.Box(runtime.ClassForCppType(valueType), value);
}

ScriptString* FormatBoxedFloats(const char* text, std::initializer_list<float> values)
{
    // The floats stay numbers here, so a specifier in the text, such as F1 in {0:F1}, still
    // decides their decimals.
    Array<ScriptObject*>* args = NewObjectArray(values.size());
    uintptr_t i = 0;
    for (float value : values)
        (*args)[i++] = BoxValue(typeid(float), &value);
    return ScriptFormat::Composite(text, args);
}

ScriptString* FormatEachFloat(const char* text, ScriptString* format, std::initializer_list<float> values)
{
    const std::string numericFormat = ScriptFormat::FormatOf(format);
    Array<ScriptObject*>* args = NewObjectArray(values.size());
    uintptr_t i = 0;
    for (float value : values)
    {
        // Each number becomes a string under the caller's format before it is placed, which is why
        // the texts used with this method carry bare placeholders such as {0}.
        const std::string part = ScriptFormat::FormatNumber(value, numericFormat);
        (*args)[i++] = ScriptString::NewUtf8(part.c_str(), part.size());
    }
    return ScriptFormat::Composite(text, args);
}

ScriptString* FormatObjects(const char* text, std::initializer_list<ScriptObject*> values)
{
    Array<ScriptObject*>* args = NewObjectArray(values.size());
    uintptr_t i = 0;
    for (ScriptObject* value : values)
        (*args)[i++] = value;
    return ScriptFormat::Composite(text, args);
}

}  // namespace OrvaneEngine::ValueTypeSupport
