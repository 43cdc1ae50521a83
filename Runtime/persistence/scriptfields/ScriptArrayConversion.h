#pragma once

#include <cstdint>

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/curves/Gradient.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/BitField.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/persistence/scriptfields/ScratchString.h"
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"
#include "Runtime/persistence/scriptfields/TempVector.h"

class ScriptClass;

// Conversions between a script array (as a ScriptArrayValue) and its
// temporary native copy, one pair per element kind:
//
//   script element                          native element
//   bool, byte, enum over byte              uint8_t
//   sbyte                                   int8_t
//   short / char, ushort (List elements)    int16_t / uint16_t
//   int, enum over int / uint               int32_t / uint32_t
//   long / ulong (List elements)            int64_t / uint64_t
//   float, double                           float, double
//   Vector2, Vector3, Vector4, Rect,        Vector2f, Vector3f, Vector4f, Rectf,
//   Quaternion, Matrix4x4, Bounds,          Quaternionf, Matrix4x4f, AABB,
//   Color, Color32, LayerMask               ColorRGBA, ColorRGBA32, BitField
//   string                                  ScratchString (UTF-8)
//   AnimationCurve, Gradient,               AnimationCurve, Gradient,
//   RectOffset, GUIStyle                    RectOffset, GUIStyle
//   classes deriving from the engine's      PPtr<Object> (the instance id)
//   Object
//
// Value elements are copied as bytes; the script array holds them with the
// native element's width.
//
// CopyScriptArrayToNative makes the vector hold one native element per script
// element; the array value's count must not be -1 (pass an empty array
// instead). Null references become the default element: empty text, a
// default curve, gradient, offsets or style, instance id 0. The script array is not touched.
//
// CopyNativeToScriptArray makes the script array hold the vector's elements.
// When the value's count differs from the vector's size (always so for -1) a
// new array of elementClass replaces it in the value; otherwise the array is
// refilled in place. Strings are new script strings in every slot; curves,
// gradients, offsets and styles are copied into the objects already in the
// slots (a null slot gets a new constructed object first); references become the wrapper of
// their instance id under the transfer's options word (null for 0 and for
// ids that resolve to no object). The caller stores the value with SetArray.

#define ORVANE_SCRIPT_ARRAY_CONVERSION(Native)                                                 \
    void CopyScriptArrayToNative(TempVector<Native>& vector, const ScriptArrayValue& value); \
    void CopyNativeToScriptArray(ScriptArrayValue& value, const TempVector<Native>& vector, ScriptClass* elementClass);

ORVANE_SCRIPT_ARRAY_CONVERSION(uint8_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(int8_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(int16_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(uint16_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(int32_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(uint32_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(int64_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(uint64_t)
ORVANE_SCRIPT_ARRAY_CONVERSION(float)
ORVANE_SCRIPT_ARRAY_CONVERSION(double)
ORVANE_SCRIPT_ARRAY_CONVERSION(Vector2f)
ORVANE_SCRIPT_ARRAY_CONVERSION(Vector3f)
ORVANE_SCRIPT_ARRAY_CONVERSION(Vector4f)
ORVANE_SCRIPT_ARRAY_CONVERSION(Rectf)
ORVANE_SCRIPT_ARRAY_CONVERSION(Quaternionf)
ORVANE_SCRIPT_ARRAY_CONVERSION(Matrix4x4f)
ORVANE_SCRIPT_ARRAY_CONVERSION(AABB)
ORVANE_SCRIPT_ARRAY_CONVERSION(ColorRGBA)
ORVANE_SCRIPT_ARRAY_CONVERSION(ColorRGBA32)
ORVANE_SCRIPT_ARRAY_CONVERSION(BitField)
ORVANE_SCRIPT_ARRAY_CONVERSION(ScratchString)
ORVANE_SCRIPT_ARRAY_CONVERSION(AnimationCurve)
ORVANE_SCRIPT_ARRAY_CONVERSION(Gradient)
ORVANE_SCRIPT_ARRAY_CONVERSION(RectOffset)
ORVANE_SCRIPT_ARRAY_CONVERSION(GUIStyle)

#undef ORVANE_SCRIPT_ARRAY_CONVERSION

void CopyScriptArrayToNative(TempVector<PPtr<Object>>& vector, const ScriptArrayValue& value);
void CopyNativeToScriptArray(ScriptArrayValue& value, const TempVector<PPtr<Object>>& vector, ScriptClass* elementClass,
                             uint32_t transferOptions);

// A new script array of n elements of the class (zeroed) replaces the value's
// array when its count is not n; otherwise nothing changes.
void ResizeScriptArray(ScriptArrayValue& value, ScriptClass* elementClass, int32_t n);
// ResizeScriptArray, then whether the value holds an array of n elements
// (false when no array of the class could be made).
bool ResizeScriptArrayTo(ScriptArrayValue& value, ScriptClass* elementClass, int32_t n);
