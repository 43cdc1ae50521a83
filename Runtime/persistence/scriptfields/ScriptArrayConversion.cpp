/*
 * Copies script arrays to temporary native vectors and back, along three routes: plain values as
 * one block of bytes, curves and similar objects through a copy function per slot, and strings and
 * object references through loops of their own. Towards native, the vector is sized from CountOf
 * and then filled. Towards script, ResizeScriptArrayTo must succeed before a slot is touched, and
 * it may put a new array into the caller's value. The two macros stamp the shared templates out as
 * the overloads the header declares.
 */
#include "Runtime/persistence/scriptfields/ScriptArrayConversion.h"

#include <cstring>

#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

// A null array or a count of -1 reads as 0, so a result above 0 also proves that the array is not
// null; the callers rely on this before they touch it.
int32_t CountOf(const ScriptArrayValue& value) { return value.array == nullptr || value.count < 0 ? 0 : value.count; }

// Whether the script array's elements are as wide as the native ones; a
// script struct laid out otherwise is never copied as bytes.
bool HasElementWidth(ScriptArray* array, size_t width)
{
    // The width is asked of the array's own class, not of the caller's elementClass, because an
    // array whose count already fits is kept without elementClass being looked at. The array must
    // not be null.
    return static_cast<size_t>(ScriptApi::ArrayClassElementSize(ScriptApi::ObjectClass(
               reinterpret_cast<ScriptObject*>(array)))) == width;
}

template <class T>
void CopyValuesToNative(TempVector<T>& vector, const ScriptArrayValue& value)
{
    const int32_t n = CountOf(value);
    vector.resize(static_cast<size_t>(n));
    // The count is tested first, since an empty result may come with a null array. With 3 int32_t
    // elements and a script width of 4, one copy moves 12 bytes; with any other width nothing is
    // copied and the vector still has 3 elements.
    if (n > 0 && HasElementWidth(value.array, sizeof(T)))
        std::memcpy(vector.data(), ScriptApi::ArrayElementAddress(value.array, 0, sizeof(T)), n * sizeof(T));
}

template <class T>
void CopyValuesToScript(ScriptArrayValue& value, const TempVector<T>& vector, ScriptClass* elementClass)
{
    const int32_t n = static_cast<int32_t>(vector.size());
    if (!ResizeScriptArrayTo(value, elementClass, n))
        return;
    if (n > 0 && HasElementWidth(value.array, sizeof(T)))
        std::memcpy(ScriptApi::ArrayElementAddress(value.array, 0, sizeof(T)), vector.data(), n * sizeof(T));
}

// The text of a script string up to its first NUL; null gives "".
void AssignUpToNul(ScratchString& native, ScriptString* string)
{
    // The assignment from c_str() is what cuts the text: it stops at the first NUL, so "ab", NUL,
    // "cd" becomes "ab". Assigning the std::string by its length would keep the rest.
    const std::string text = ScriptStringToUtf8(string);
    native.assign(text.c_str());
}

// Special elements: each slot's wrapped value is copied out (a null slot
// gives the default value) ...
template <class Native>
void CopySpecialToNative(TempVector<Native>& vector, const ScriptArrayValue& value,
                         void (*copyOut)(ScriptObject*, Native&))
{
    const int32_t n = CountOf(value);
    vector.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        copyOut(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(value.array, i)), vector[i]);
}

// ... or copied into the object in the slot, a new one stored into a null slot.
template <class Native>
void CopySpecialToScript(ScriptArrayValue& value, const TempVector<Native>& vector, ScriptClass* elementClass,
                         ScriptObject* (*copyBack)(const Native&, ScriptObject*, ScriptClass*))
{
    const int32_t n = static_cast<int32_t>(vector.size());
    if (!ResizeScriptArrayTo(value, elementClass, n))
        return;
    for (int32_t i = 0; i < n; ++i) {
        auto* slot = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(value.array, i));
        ScriptObject* filled = copyBack(vector[i], slot, elementClass);
        // The slot is written only when copyBack returned another object than the one it was
        // given; an object filled in place is already in the array.
        if (filled != slot)
            ScriptApi::SetArrayElementObject(value.array, i, filled);
    }
}

}  // namespace

// Both tests are needed: a null array with count 0 matches n = 0 and is left as it is, yet there
// is no array to fill, so the answer is false. A null class with a differing count also ends here
// as false.
bool ResizeScriptArrayTo(ScriptArrayValue& value, ScriptClass* elementClass, int32_t n)
{
    ResizeScriptArray(value, elementClass, n);
    return value.array != nullptr && value.count == n;
}

void ResizeScriptArray(ScriptArrayValue& value, ScriptClass* elementClass, int32_t n)
{
    // A matching count returns before the class matters, so refilling in place works even with a
    // null elementClass. A count of -1 never matches a real size: -1 with n = 0 still makes an
    // empty array.
    if (value.count == n || elementClass == nullptr || n < 0)
        return;
    // The old elements are not carried over; callers write the slots afterwards.
    value.array = ScriptApi::NewArray(elementClass, ScriptApi::ClassArrayElementSize(elementClass), n);
    // After a failed allocation the count goes back to -1, so it cannot pass for n, and a later
    // call with a valid size tries again.
    value.count = value.array == nullptr ? -1 : n;
}

// Only for types that may be copied as raw bytes, since both directions end in memcpy.
#define ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(Native)                                                     \
    void CopyScriptArrayToNative(TempVector<Native>& vector, const ScriptArrayValue& value)           \
    {                                                                                                 \
        CopyValuesToNative(vector, value);                                                            \
    }                                                                                                 \
    void CopyNativeToScriptArray(ScriptArrayValue& value, const TempVector<Native>& vector, ScriptClass* elementClass) \
    {                                                                                                 \
        CopyValuesToScript(value, vector, elementClass);                                              \
    }

// This list has to stay in step with the value types declared in the header: a type declared there
// but left out here fails at link time once it is used.
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(uint8_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(int8_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(int16_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(uint16_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(int32_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(uint32_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(int64_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(uint64_t)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(float)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(double)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(Vector2f)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(Vector3f)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(Vector4f)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(Rectf)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(Quaternionf)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(Matrix4x4f)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(AABB)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(ColorRGBA)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(ColorRGBA32)
ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION(BitField)

#undef ORVANE_SCRIPT_VALUE_ARRAY_CONVERSION

void CopyScriptArrayToNative(TempVector<ScratchString>& vector, const ScriptArrayValue& value)
{
    const int32_t n = CountOf(value);
    vector.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto* string = static_cast<ScriptString*>(ScriptApi::GetArrayElementObject(value.array, i));
        // Cleared explicitly, so a null slot gives empty text whatever the vector held before.
        if (string == nullptr)
            vector[i].clear();
        else
            AssignUpToNul(vector[i], string);
    }
}

void CopyNativeToScriptArray(ScriptArrayValue& value, const TempVector<ScratchString>& vector, ScriptClass* elementClass)
{
    const int32_t n = static_cast<int32_t>(vector.size());
    if (!ResizeScriptArrayTo(value, elementClass, n))
        return;
    // Only a pointer is passed, without a length, so text after an embedded NUL is dropped in this
    // direction too.
    for (int32_t i = 0; i < n; ++i)
        ScriptApi::SetArrayElementObject(value.array, i, ScriptApi::NewStringUtf8(vector[i].c_str()));
}

void CopyScriptArrayToNative(TempVector<PPtr<Object>>& vector, const ScriptArrayValue& value)
{
    const int32_t n = CountOf(value);
    vector.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto* wrapper = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(value.array, i));
        // Null slots take this path as well; no separate branch gives them their id.
        vector[i].SetInstanceID(ScriptApi::WrapperInstanceID(wrapper));
    }
}

void CopyNativeToScriptArray(ScriptArrayValue& value, const TempVector<PPtr<Object>>& vector, ScriptClass* elementClass,
                             uint32_t transferOptions)
{
    const int32_t n = static_cast<int32_t>(vector.size());
    if (!ResizeScriptArrayTo(value, elementClass, n))
        return;
    for (int32_t i = 0; i < n; ++i) {
        // elementClass may still be null here, when the count already matched and no array had to
        // be made; the class test below is then skipped.
        ScriptObject* wrapper = InstanceIDToScriptObject(vector[i].GetInstanceID(), transferOptions);
        // A wrapper of another class than the array's cannot be stored in it.
        if (wrapper != nullptr && elementClass != nullptr &&
            !ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(wrapper), elementClass))
            wrapper = nullptr;
        // Null is stored too, so an array refilled in place does not keep an old reference in that
        // slot.
        ScriptApi::SetArrayElementObject(value.array, i, wrapper);
    }
}

// CopyOut and CopyBack must match the function pointer types of the two templates; CopyBack
// returns the object that belongs in the slot, either the one passed in or a new one.
#define ORVANE_SPECIAL_ARRAY_CONVERSION(Native, CopyOut, CopyBack)                                \
    void CopyScriptArrayToNative(TempVector<Native>& vector, const ScriptArrayValue& value)    \
    {                                                                                          \
        CopySpecialToNative<Native>(vector, value, &CopyOut);                                  \
    }                                                                                          \
    void CopyNativeToScriptArray(ScriptArrayValue& value, const TempVector<Native>& vector, ScriptClass* elementClass) \
    {                                                                                          \
        CopySpecialToScript<Native>(value, vector, elementClass, &CopyBack);                   \
    }

ORVANE_SPECIAL_ARRAY_CONVERSION(AnimationCurve, CopyScriptAnimationCurveToNative, CopyNativeAnimationCurveToScript)
ORVANE_SPECIAL_ARRAY_CONVERSION(Gradient, CopyScriptGradientToNative, CopyNativeGradientToScript)
ORVANE_SPECIAL_ARRAY_CONVERSION(RectOffset, CopyScriptRectOffsetToNative, CopyNativeRectOffsetToScript)
ORVANE_SPECIAL_ARRAY_CONVERSION(GUIStyle, CopyScriptGUIStyleToNative, CopyNativeGUIStyleToScript)

#undef ORVANE_SPECIAL_ARRAY_CONVERSION
